// Exchange steps whose row updates wait in a queue, against the textbook's full pass per step,
// bit for bit: whole phases of random LPs with every length of queue, and scripted steps that
// take every path of the queue's account on purpose.
#include "lp/deferred.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "lp/kernels.h"
#include "lp/random_lps.h"
#include "lp/tableau.h"
#include "lp/team.h"
#include "lp/textbook_simplex.h"

namespace dgsel {
namespace {

using testing::TextbookTableau;

// Empty when both hold the same bits, else the first difference.
std::string bit_difference(const std::string& what, const std::vector<double>& got,
                           const std::vector<double>& want) {
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (std::memcmp(&got[i], &want[i], sizeof(double)) == 0) continue;
    std::ostringstream out;
    out << std::hexfloat << what << " " << i << ": " << got[i] << " instead of " << want[i];
    return out.str();
  }
  return "";
}

// The tableau's entries by columns, nrow apart.
std::vector<double> entries_of(const Tableau& tab) {
  std::vector<double> columns(static_cast<std::size_t>(tab.nrow) * tab.ntc);
  store_columns(tab, columns.data(), tab.nrow);
  return columns;
}

// A textbook tableau in blocks with room for the queue, and the bookkeeping it points to.
struct Blocked {
  Blocked(const TextbookTableau& t, int32_t pivots_per_pass, const std::vector<double>& xlow,
          const std::vector<double>& xupp)
      : rhs(t.rhs),
        ibasis(t.ibasis),
        inonb(t.inonb),
        iatub(t.iatub),
        store(t.nrow, t.ntc, pivots_per_pass - 1),
        tab(store.load(t.nrow, t.amat.data(), t.ld, rhs.data(), xlow.data(), xupp.data(),
                       ibasis.data(), inonb.data(), iatub.data())) {}

  // Empty when every entry and every piece of bookkeeping is the textbook's.
  std::string difference(const TextbookTableau& t) const {
    if (ibasis != t.ibasis || inonb != t.inonb || iatub != t.iatub) return "the basis differs";
    const std::string entries = bit_difference("entry", entries_of(tab), t.amat);
    return entries.empty() ? bit_difference("rhs", rhs, t.rhs) : entries;
  }

  std::vector<double> rhs;
  std::vector<int32_t> ibasis;
  std::vector<int32_t> inonb;
  std::vector<int32_t> iatub;
  TableauStore store;
  Tableau tab;
};

// The phase-1 start of `lp` in the textbook's form.
struct PhaseStart {
  explicit PhaseStart(const testing::TestLp& lp) : form(lp), dj(form.nvar) {
    zval = testing::textbook_phase1_start(form.t, dj, form.nvar, form.xlow, form.xupp);
  }

  testing::StandardForm form;
  std::vector<double> dj;
  double zval = 0.0;
};

struct QueueCase {
  const char* name;
  int32_t pivots_per_pass;
  int32_t threads;
  bool wide;
};

constexpr QueueCase kQueues[] = {
    {"a full pass every step", 1, 1, true},
    {"every 2 steps", 2, 1, true},
    {"every 3 steps, baseline", 3, 1, false},
    {"every 4 steps, 3 threads", 4, 3, true},
    {"every 7 steps", 7, 1, true},
    {"the solver's count", kPivotsPerPass, 1, true},
    {"every 16 steps, 2 threads", kMostPivotsPerPass, 2, true},
};

// Phase 1 of `lp` to its end (or to an iteration limit of a few per row, so that some phases
// stop with steps still queued), both ways; every bit compared.
void expect_textbook_phase(const testing::TestLp& lp, const QueueCase& queue,
                           const std::string& name, DeferredCounts& counts) {
  const PhaseStart start(lp);
  const int64_t limit = int64_t{(lp.ncol % 3 == 0) ? 3 : kIterationsPerRow} * lp.nrow;
  TextbookTableau want = start.form.t;
  std::vector<double> want_dj = start.dj;
  double want_zval = start.zval;
  int32_t want_iter = 0;
  const bool want_optimal = testing::textbook_iterate(want, want_dj, want_zval, start.form.xlow,
                                                      start.form.xupp, limit, want_iter);

  Blocked got(start.form.t, queue.pivots_per_pass, start.form.xlow, start.form.xupp);
  std::vector<double> got_dj = start.dj;
  double got_zval = start.zval;
  int32_t got_iter = 0;
  SweepTuning tuning;
  tuning.pivots_per_pass = queue.pivots_per_pass;
  SweepTeam team(queue.threads, queue.wide, tuning);
  const bool got_optimal =
      iterate(got.tab, got_dj.data(), got_zval, limit, got_iter, kLpTol, team, &counts);

  const std::string where = name + ", " + queue.name;
  ASSERT_EQ(got_optimal, want_optimal) << where;
  ASSERT_EQ(got_iter, want_iter) << where;
  EXPECT_EQ(got.difference(want), "") << where;
  EXPECT_EQ(bit_difference("dj", got_dj, want_dj), "") << where;
  EXPECT_EQ(bit_difference("zval", {got_zval}, {want_zval}), "") << where;
}

TEST(DeferredPivots, PhasesOfRandomLpsEndWithTheTextbookBits) {
  DeferredCounts counts;
  for (const QueueCase& queue : kQueues) {
    for (int seed = 1; seed <= 60; ++seed) {
      std::mt19937_64 rng(7000 + seed);
      const testing::TestLp lp =
          seed % 4 == 0 ? testing::rounding_lp(rng) : testing::random_lp(rng);
      expect_textbook_phase(lp, queue, "seed " + std::to_string(seed), counts);
    }
  }
  // Every path of the queue ran: steps queued and full passes that emptied a full queue,
  // phases that ended with steps queued, entering columns and pivot rows brought up to date,
  // bound flips between queued steps.
  EXPECT_GT(counts.queued_steps, 1000);
  EXPECT_GT(counts.full_passes, 100);
  EXPECT_GT(counts.queue_passes, 50);
  EXPECT_GT(counts.entering_brought, 1000);
  EXPECT_GT(counts.pivot_rows_brought, 100);
  EXPECT_GT(counts.flips_while_queued, 100);
}

// A step of a script: the pivot on (row, position), or with `row` -1 only bringing the
// positions first..first+count-1 up to date (as the ratio tests of bound flips do).
struct Step {
  int32_t row;
  int32_t position;
  int32_t count = 1;
};

struct ScriptCase {
  const char* name;
  int32_t pivots_per_pass;
  std::vector<Step> steps;
};

TEST(DeferredPivots, ScriptedStepsGiveTheTextbookBits) {
  constexpr int32_t kRows = 7;
  constexpr int32_t kPositions = 203;  // the last group short
  const std::vector<ScriptCase> cases = {
      {"the same row twice, then a full queue", 4, {{2, 10}, {2, 40}, {5, 41}, {0, 202}}},
      {"a pivot on the last pivot column", 8, {{1, 17}, {3, 17}, {4, 100}}},
      {"a pivot column entering again later", 8, {{1, 17}, {3, 90}, {0, 17}, {6, 5}}},
      {"pivots in one group", 8, {{1, 4}, {2, 5}, {3, 6}, {4, 7}}},
      {"too many entering columns to keep apart",
       8,
       {{1, 3}, {-1, 0, 150}, {2, 160}, {-1, 100, 100}, {4, 201}}},
      {"a full pass with rows and positions lagging", 3, {{1, 3}, {-1, 20, 9}, {2, 30}, {1, 31}}},
      {"queue emptied at once, steps on", 16, {{6, 0}, {5, 1}, {4, 2}, {3, 3}, {2, 4}, {1, 5}}},
  };
  std::mt19937_64 rng(17);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  TextbookTableau start;
  start.nrow = kRows;
  start.ntc = kPositions;
  start.ld = kRows;
  start.amat.resize(static_cast<std::size_t>(kRows) * kPositions);
  for (double& a : start.amat) a = unit(rng) + (unit(rng) > 0 ? 0.25 : -0.25);
  std::vector<double> dj(kPositions);
  for (double& d : dj) d = unit(rng);
  start.rhs.assign(kRows, 0.0);
  start.ibasis.assign(kRows, 0);
  start.inonb.assign(kPositions, 0);
  start.iatub.assign(kPositions, 0);
  const std::vector<double> bounds(kPositions + kRows, 0.0);
  for (const ScriptCase& c : cases) {
    for (const bool wide : {true, false}) {
      TextbookTableau want = start;
      std::vector<double> want_dj = dj;
      Blocked got(start, c.pivots_per_pass, bounds, bounds);
      std::vector<double> got_dj = dj;
      SweepTuning tuning;
      tuning.pivots_per_pass = c.pivots_per_pass;
      SweepTeam team(1, wide, tuning);
      DeferredCounts counts;
      DeferredPivots pending(got.tab, c.pivots_per_pass, &team, &counts);
      PricingTable pricing(kPositions, chunk_segments(kPositions, 1));
      for (const Step& step : c.steps) {
        for (int32_t k = step.position; k < step.position + step.count; ++k) {
          pending.bring_up_to_date(k);
        }
        if (step.row < 0) continue;
        testing::textbook_pivot(want, want_dj, step.row, step.position);
        pending.exchange(got_dj.data(), step.row, step.position, &pricing);
        // The pricing done on the way is chkopt's over the whole row.
        int32_t iopt = -1;
        int32_t kin = -1;
        int32_t want_kin = -1;
        pricing.choose(iopt, kin, kLpTol);
        chkopt(kPositions, want_dj.data(), want.iatub.data(), iopt, want_kin, kLpTol);
        EXPECT_EQ(kin, want_kin) << c.name;
      }
      pending.flush();
      const std::string where = std::string(c.name) + (wide ? "" : ", baseline");
      EXPECT_EQ(got.difference(want), "") << where;
      EXPECT_EQ(bit_difference("dj", got_dj, want_dj), "") << where;
      if (std::string(c.name).rfind("too many", 0) == 0) {
        EXPECT_GT(counts.own_accounts_dropped, 0) << where;
      }
    }
  }
}

}  // namespace
}  // namespace dgsel
