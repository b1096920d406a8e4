// The exchange step against the element-by-element textbook order, bit for bit, on every
// instruction path, for every split of the sweep among threads, with the pricing done on the
// way checked against a fresh chkopt.
#include "lp/sweep.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "lp/kernels.h"
#include "lp/pricing.h"
#include "lp/team.h"

namespace dgsel {
namespace {

constexpr double kGap = 12345.0;  // fills the entries between nrow and ld: must stay untouched

struct Shape {
  int32_t nrow;
  int32_t ld;
  int32_t ntc;
};

// Step 1 skips the pivot row (amat(r,i) = o last), step 2-4 rewrite the pivot column.
void reference_pivot(const Shape& s, std::vector<double>& amat, std::vector<double>& dj, int32_t r,
                     int32_t k) {
  auto a = [&](int32_t i, int32_t c) -> double& { return amat[c * s.ld + i]; };
  const double p = a(r, k);
  for (int32_t c = 0; c < s.ntc; ++c) {
    if (c == k) continue;
    const double o = a(r, c) / p;
    dj[c] = dj[c] - o * dj[k];
    for (int32_t i = 0; i < s.nrow; ++i) {
      if (i != r) a(i, c) = a(i, c) - o * a(i, k);
    }
    a(r, c) = o;
  }
  dj[k] = -dj[k] / p;
  for (int32_t i = 0; i < s.nrow; ++i) {
    if (i != r) a(i, k) = -a(i, k) / p;
  }
  a(r, k) = 1.0 / p;
}

// Mostly ordinary values, with signed zeros, values below the normal range, values whose
// products overflow, infinities and NaNs of both signs (which operand a NaN result comes from
// shows in its sign).
double awkward_value(std::mt19937_64& rng) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_int_distribution<int> kind(0, 59);
  switch (kind(rng)) {
    case 0:
      return 0.0;
    case 1:
      return -0.0;
    case 2:
      return 1.0e-310 * unit(rng);
    case 3:
      return 1.0e300 * unit(rng);
    case 4:
      return kInf;
    case 5:
      return -kInf;
    case 6:
      return nan;
    case 7:
      return -nan;
    default:
      return 1.0e3 * unit(rng);
  }
}

// Empty when both hold the same bits, else where and how they first differ. With
// `any_nan_matches`, a NaN matches any NaN: which operand's NaN a multiplication passes on is
// the compiler's choice (it may swap the operands), so only the sweeps compiled from the same
// source can be held to the same NaN bits.
std::string bit_difference(const std::vector<double>& got, const std::vector<double>& expected,
                           bool any_nan_matches) {
  for (std::size_t i = 0; i < got.size(); ++i) {
    uint64_t g = 0;
    uint64_t e = 0;
    std::memcpy(&g, &got[i], sizeof g);
    std::memcpy(&e, &expected[i], sizeof e);
    if (g == e || (any_nan_matches && std::isnan(got[i]) && std::isnan(expected[i]))) continue;
    std::ostringstream out;
    out << "entry " << i << ": " << std::hexfloat << got[i] << " (0x" << std::hex << g
        << "), expected " << std::hexfloat << expected[i] << " (0x" << std::hex << e << ")";
    return out.str();
  }
  return "";
}

// The tableau of `amat` (columns s.ld apart, the gap rows held as rows too) in blocks.
struct Blocked {
  Blocked(const Shape& s, const std::vector<double>& amat, int32_t* iatub)
      : store(s.ld, s.ntc, 0),
        tab(store.load(s.ld, amat.data(), s.ld, nullptr, nullptr, nullptr, nullptr, nullptr,
                       iatub)) {
    tab.nrow = s.nrow;
  }
  // Every held entry by columns, ld apart.
  std::vector<double> columns(const Shape& s) const {
    Tableau all = tab;
    all.nrow = s.ld;
    std::vector<double> out(static_cast<std::size_t>(s.ld) * s.ntc);
    store_columns(all, out.data(), s.ld);
    return out;
  }

  TableauStore store;
  Tableau tab;
};

struct Configuration {
  std::string name;
  int32_t threads;  // 0: no team
  bool wide;
};

TEST(Sweep, EveryPathAndSplitGivesTheTextbookBitsAndChkoptsPick) {
  const std::vector<Configuration> configurations = {
      {"no team", 0, true},         {"1 thread, baseline", 1, false},  {"1 thread, wide", 1, true},
      {"2 threads, wide", 2, true}, {"3 threads, baseline", 3, false}, {"3 threads, wide", 3, true},
      {"8 threads, wide", 8, true},
  };
  // Row counts on both sides of every vector width, up to the largest fixed count (21) and
  // beyond it; column counts around the segment size.
  const std::vector<Shape> shapes = {{1, 1, 1},     {1, 1, 130},  {2, 3, 64},    {3, 3, 65},
                                     {4, 4, 200},   {5, 5, 129},  {7, 9, 300},   {8, 8, 63},
                                     {10, 10, 700}, {13, 16, 70}, {16, 16, 128}, {20, 20, 90},
                                     {21, 21, 641}, {21, 24, 70}, {22, 22, 150}, {25, 27, 257}};
  std::mt19937_64 rng(5);
  for (const Shape& s : shapes) {
    std::vector<double> amat(static_cast<std::size_t>(s.ld) * s.ntc, kGap);
    std::vector<double> dj(s.ntc);
    for (int32_t c = 0; c < s.ntc; ++c) {
      for (int32_t i = 0; i < s.nrow; ++i) amat[c * s.ld + i] = awkward_value(rng);
      dj[c] = awkward_value(rng);
    }
    std::bernoulli_distribution upper(0.4);
    std::vector<int32_t> iatub(s.ntc);
    for (int32_t& f : iatub) f = upper(rng) ? 1 : 0;
    std::uniform_int_distribution<int32_t> row(0, s.nrow - 1);
    std::uniform_int_distribution<int32_t> column(0, s.ntc - 1);
    const int32_t r = row(rng);
    const int32_t k = column(rng);
    amat[k * s.ld + r] = 0.75;  // an ordinary pivot entry

    std::vector<double> expected_amat = amat;
    std::vector<double> expected_dj = dj;
    reference_pivot(s, expected_amat, expected_dj, r, k);
    int32_t expected_iopt = -1;
    int32_t expected_kin = -1;
    chkopt(s.ntc, expected_dj.data(), iatub.data(), expected_iopt, expected_kin, kLpTol);

    std::vector<double> first_amat;
    std::vector<double> first_dj;
    for (const Configuration& c : configurations) {
      const std::string where = c.name + ", " + std::to_string(s.nrow) + " rows (ld " +
                                std::to_string(s.ld) + ") x " + std::to_string(s.ntc) + ", pivot " +
                                std::to_string(r) + ", " + std::to_string(k);
      Blocked blocked(s, amat, iatub.data());
      std::vector<double> got_dj = dj;
      int32_t iopt = -1;
      int32_t kin = -1;
      if (c.threads == 0) {
        pivot(blocked.tab, got_dj.data(), r, k);
        chkopt(s.ntc, got_dj.data(), iatub.data(), iopt, kin, kLpTol);
      } else {
        SweepTeam team(c.threads, c.wide);
        PricingTable pricing(s.ntc, chunk_segments(s.ntc, team.size()));
        pivot(blocked.tab, got_dj.data(), r, k, &team, &pricing);
        pricing.choose(iopt, kin, kLpTol);
      }
      const std::vector<double> got_amat = blocked.columns(s);
      EXPECT_EQ(bit_difference(got_amat, expected_amat, true), "") << where;
      EXPECT_EQ(bit_difference(got_dj, expected_dj, true), "") << where;
      if (first_amat.empty()) {
        first_amat = got_amat;
        first_dj = got_dj;
      }
      EXPECT_EQ(bit_difference(got_amat, first_amat, false), "") << where << " against the first";
      EXPECT_EQ(bit_difference(got_dj, first_dj, false), "") << where << " against the first";
      EXPECT_EQ(kin, expected_kin) << where;
      EXPECT_EQ(iopt, expected_iopt) << where;
    }
  }
}

// Helpers that sleep after every sweep wake up late for the next one: the calling thread then
// sweeps the chunks they have not claimed, now and then all of them. Either way the bits are
// those of the textbook order.
TEST(SweepTeam, TheCallerSweepsWhatLateHelpersHaveNotClaimed) {
  const Shape s{10, 10, 5000};
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::vector<double> amat(static_cast<std::size_t>(s.ld) * s.ntc);
  std::vector<double> dj(s.ntc);
  std::vector<int32_t> iatub(s.ntc, 0);
  for (double& a : amat) a = unit(rng);
  for (double& d : dj) d = unit(rng);
  const int32_t r = 3;
  const int32_t k = 1234;
  amat[k * s.ld + r] = 0.75;
  std::vector<double> expected_amat = amat;
  std::vector<double> expected_dj = dj;
  reference_pivot(s, expected_amat, expected_dj, r, k);

  SweepTuning sleepy;
  sleepy.poll = std::chrono::nanoseconds{0};
  SweepProfile profile;
  const auto both_seen = [&profile] {
    return profile.caller_finished_alone > 0 && profile.chunks > profile.chunks_by_caller;
  };
  // A batch's helpers' counts are added when its team ends.
  for (int batch = 0; batch < 100 && !both_seen(); ++batch) {
    SweepTeam team(4, true, sleepy, &profile);
    PricingTable pricing(s.ntc, chunk_segments(s.ntc, team.size()));
    for (int rep = 0; rep < 20; ++rep) {
      Blocked blocked(s, amat, iatub.data());
      std::vector<double> got_dj = dj;
      pivot(blocked.tab, got_dj.data(), r, k, &team, &pricing);
      const std::vector<double> got_amat = blocked.columns(s);
      ASSERT_EQ(bit_difference(got_amat, expected_amat, true), "") << "batch " << batch;
      ASSERT_EQ(bit_difference(got_dj, expected_dj, true), "") << "batch " << batch;
    }
  }
  EXPECT_GT(profile.caller_finished_alone, 0);
  EXPECT_GT(profile.chunks, profile.chunks_by_caller) << "the helpers never took a chunk";
}

TEST(Sweep, TheWidePathIsTakenOnlyWhereTheProcessorHasIt) {
  SweepTeam wide(1, true);
  SweepTeam baseline(1, false);
  EXPECT_EQ(wide.wide_vectors(), wide_vectors_supported());
  EXPECT_FALSE(baseline.wide_vectors());
}

TEST(SweepTeam, AskedForSizeOrChosenFromCoresAndTableau) {
  EXPECT_EQ(sweep_thread_count(3, 10), 3);
  EXPECT_EQ(sweep_thread_count(1, int64_t{1} << 30), 1);
  // A small tableau is not split, whatever the machine.
  EXPECT_EQ(sweep_thread_count(0, kMinEntriesPerThread - 1), 1);
  const int32_t chosen = sweep_thread_count(0, int64_t{21} * 100000);
  EXPECT_GE(chosen, 1);
  EXPECT_LE(chosen, kMaxSweepThreads);
  SweepTeam team(3, true);
  EXPECT_EQ(team.size(), 3);
}

}  // namespace
}  // namespace dgsel
