#include "explain/infeasible/diagnosis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "driver/selection.h"
#include "explain/console/columns.h"
#include "explain/console/diagnosis_text.h"
#include "explain/figures/run_figures.h"
#include "explain/infeasible/reach.h"
#include "explain/test_run.h"
#include "run_tables.h"
#include "textio/source.h"

namespace dgsel {
namespace {

// A data file explained as dgsel-explain explains it; the section rendered for an infeasible
// run.
struct DiagnosedRun {
  Explanation explanation;
  std::string section;
};

DiagnosedRun diagnose(const std::string& data) {
  const ExplainedRun run = testing::explain_text(data);
  DiagnosedRun diagnosed{run.explanation, {}};
  if (run.explanation.outcome == SolveOutcome::kInfeasible) {
    diagnosed.section = render_diagnosis(run.explanation);
  }
  return diagnosed;
}

// How dgsel's solve of a data file ends.
SolveOutcome solved_outcome(const std::string& data) {
  return testing::explain_text(data).explanation.outcome;
}

using testing::lines_of;

// The gains the section suggests, as the breeder copies them: the line after their heading.
std::string suggested_gains_line(const std::string& section) {
  const std::vector<std::string> lines = lines_of(section);
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i].rfind(" 代わりの希望改良量 (案): ", 0) == 0) return lines[i + 1];
  }
  return {};
}

// The data file with its third line, the desired gains, replaced.
std::string with_gains(const std::string& data, const std::string& gains) {
  std::vector<std::string> lines = lines_of(data);
  lines.at(2) = gains;
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The breeder types the suggested gains into the data file: dgsel then finds feasible shares.
void expect_suggestion_solves(const std::string& data, const std::string& section) {
  const std::string gains = suggested_gains_line(section);
  ASSERT_NE(gains, "") << section;
  EXPECT_EQ(solved_outcome(with_gains(data, gains)), SolveOutcome::kOptimal) << section;
}

double sd_of(const std::vector<double>& values) {
  double mean = 0.0;
  for (const double v : values) mean += v / values.size();
  double squares = 0.0;
  for (const double v : values) squares += (v - mean) * (v - mean);
  return std::sqrt(squares / values.size());
}

// LP type 1, desired gains (1, 0), two of four candidates (t1, t2): 1 (2, 1), 2 (4, 2),
// 3 (-1, 3), 4 (1, 5). Every trait-2 EBV is above the base, so no selection holds trait 2 at 0.
// Reach: trait 1 from (-1 + 1) / 2 = 0 to (4 + 2) / 2 = 3; trait 2 from (1 + 2) / 2 = 1.5 to
// (5 + 3) / 2 = 4. Nearest: every response of trait 1 is >= 0, so k = response(1) makes its
// term 0, and the distance is response(2) / sd2 >= 1.5 / sd2, reached only by candidates 1 and
// 2 (the two lowest trait-2 EBVs, below the others): responses (3, 1.5), k = 3.
const char kOneGroup[] = "1\n2\n1 0\n4 2\n1 2 1\n2 4 2\n3 -1 3\n4 1 5\n";

TEST(Diagnosis, OneGroupNearestDirectionKnownByHand) {
  const DiagnosedRun run = diagnose(kOneGroup);
  const Explanation& e = run.explanation;
  ASSERT_EQ(e.outcome, SolveOutcome::kInfeasible);
  const double sd1 = sd_of({2, 4, -1, 1});
  const double sd2 = sd_of({1, 2, 3, 5});
  struct Expected {
    double low, high, spread, nearest, deviation;
  };
  const Expected expected[] = {{0.0, 3.0, sd1, 3.0, 0.0}, {1.5, 4.0, sd2, 1.5, 1.5}};
  for (int t = 0; t < 2; ++t) {
    const TraitFigures& f = e.traits[t];
    EXPECT_DOUBLE_EQ(f.reachable_low, expected[t].low) << t;
    EXPECT_DOUBLE_EQ(f.reachable_high, expected[t].high) << t;
    EXPECT_DOUBLE_EQ(f.spread, expected[t].spread) << t;
    EXPECT_NEAR(f.nearest, expected[t].nearest, 1e-12) << t;
    EXPECT_NEAR(f.deviation, expected[t].deviation, 1e-12) << t;
  }
  ASSERT_TRUE(e.diagnosis.found);
  EXPECT_NEAR(e.diagnosis.multiple, 3.0, 1e-12);
  EXPECT_NEAR(e.diagnosis.distance, 1.5 / sd2, 1e-12);
  EXPECT_FALSE(e.diagnosis.points_away);
  // 0.95 (3, 1.5) + 0.05 x the candidates' mean (1.5, 2.75) = (2.925, 1.5625), scaled to keep
  // the reference gain 1: (1, 0.534...), rounded to three digits of the largest.
  ASSERT_TRUE(e.diagnosis.suggested);
  EXPECT_TRUE(e.diagnosis.reference_kept);
  EXPECT_EQ(e.traits[0].suggested_gain, 1.0);
  EXPECT_EQ(e.traits[1].suggested_gain, 0.53);
  expect_suggestion_solves(kOneGroup, run.section);
}

TEST(Diagnosis, SectionNamesTheTraitsOutOfReachAndWhatToTry) {
  const std::vector<std::string> lines = lines_of(diagnose(kOneGroup).section);
  const std::vector<std::string> expected = {
      " 【実行可能解がない理由】",
      " 選抜反応は選抜群の平均育種価で、育種価の基準0から測ります。",
      " 希望改良量に比例する選抜反応は、候補をどう選んでも得られません。",
      "                                 全候補    最も近い                  代わりの",
      " 形質  希望改良量   最小   最大  の平均  到達可能点  ずれ(SD)  希望改良量(案)",
      "    1           1  0.000  3.000   1.500       3.000    0.000                1",
      "    2           0  1.500  4.000   2.750       1.500   +1.014             0.53",
      " 最小・最大: その形質だけで各群の下位・上位の選抜頭数を選んだときの選抜反応。",
      " 全候補の平均が基準0から最も遠い形質: 形質2 (+1.86 SD)。",
      " 希望改良量0は選抜反応を全候補の平均でなく基準0に保つことです。",
      " 単独でも届かない形質: 形質2 (差1.500)",
      " 最も近い到達可能点: 希望改良量の k 倍 (k = 3.000) に最も近い点。距離1.014 SD。",
      " 希望を緩める必要がある形質 (ずれの大きい順): 形質2",
      " 代わりの希望改良量 (案): 解けると確かめた値 (形質1はそのまま)。",
      "  1 0.53",
  };
  EXPECT_EQ(lines, expected);
}

// LP type 0, desired gains (0, 1): reference trait 2. Males (t1, t2), one of three: (1, 2),
// (3, -1), (2, 4); females, two of four: (2, 1), (1, 3), (4, 0), (3, 2). Every trait-1 EBV is
// above the base. Reach, the groups averaged: trait 1 from (1 + 1.5) / 2 = 1.25 to
// (3 + 3.5) / 2 = 3.25, trait 2 from (-1 + 0.5) / 2 = -0.25 to (4 + 2.5) / 2 = 3.25. Nearest:
// k = response(2) zeroes trait 2's term whenever response(2) >= 0, so the distance is at least
// 1.25 / sd1, reached only by the first male and the first two females (the lowest trait-1
// EBVs), whose trait-2 response is (2 + 2) / 2 = 2 = k.
const char kTwoGroups[] =
    "0\n2\n0 1\n3 4 1 2\n"
    "11 1 2\n12 3 -1\n13 2 4\n"
    "21 2 1\n22 1 3\n23 4 0\n24 3 2\n";

TEST(Diagnosis, TwoGroupsNearestDirectionKnownByHand) {
  const DiagnosedRun run = diagnose(kTwoGroups);
  const Explanation& e = run.explanation;
  ASSERT_EQ(e.outcome, SolveOutcome::kInfeasible);
  const double sd1 = (sd_of({2, 1, 4, 3}) + sd_of({1, 3, 2})) / 2.0;
  EXPECT_DOUBLE_EQ(e.traits[0].reachable_low, 1.25);
  EXPECT_DOUBLE_EQ(e.traits[0].reachable_high, 3.25);
  EXPECT_DOUBLE_EQ(e.traits[1].reachable_low, -0.25);
  EXPECT_DOUBLE_EQ(e.traits[1].reachable_high, 3.25);
  EXPECT_DOUBLE_EQ(e.traits[0].spread, sd1);
  ASSERT_TRUE(e.diagnosis.found);
  EXPECT_NEAR(e.diagnosis.multiple, 2.0, 1e-12);
  EXPECT_NEAR(e.traits[0].nearest, 1.25, 1e-12);
  EXPECT_NEAR(e.traits[1].nearest, 2.0, 1e-12);
  EXPECT_NEAR(e.traits[0].deviation, 1.25, 1e-12);
  EXPECT_NEAR(e.traits[1].deviation, 0.0, 1e-12);
  EXPECT_NEAR(e.diagnosis.distance, 1.25 / sd1, 1e-12);
  ASSERT_TRUE(e.diagnosis.suggested);
  EXPECT_TRUE(e.diagnosis.reference_kept);
  EXPECT_EQ(e.traits[1].suggested_gain, 1.0);
  expect_suggestion_solves(kTwoGroups, run.section);
  EXPECT_NE(run.section.find(" 選抜反応は選抜群の平均育種価 (雄と雌の平均) で、"),
            std::string::npos)
      << run.section;
}

// LP type 1, desired gains (-1, 1), two of four candidates: (1, 1), (2, 5), (1.5, 9), (2.5, 3).
// Every EBV is above the base, so the line response(2) = -response(1) misses them all. For
// k >= 0 and responses a, b > 0 the distance is (a + k) / sd1 + |b - k| / sd2 >=
// a / sd1 + b / sd2 + k (1 / sd1 - 1 / sd2), and sd1 < sd2: k = 0 is best whatever the shares,
// which then minimise the index e1 / sd1 + e2 / sd2: candidates 1 and 2, responses (1.5, 3).
TEST(Diagnosis, DesiredGainsPointingAwayFromEveryResponseHaveMultipleZero) {
  const std::string data = "1\n2\n-1 1\n4 2\n1 1 1\n2 2 5\n3 1.5 9\n4 2.5 3\n";
  const DiagnosedRun run = diagnose(data);
  const Explanation& e = run.explanation;
  ASSERT_EQ(e.outcome, SolveOutcome::kInfeasible);
  ASSERT_TRUE(e.diagnosis.found);
  EXPECT_EQ(e.diagnosis.multiple, 0.0);
  EXPECT_TRUE(e.diagnosis.points_away);
  EXPECT_NEAR(e.traits[0].nearest, 1.5, 1e-12);
  EXPECT_NEAR(e.traits[1].nearest, 3.0, 1e-12);
  const double sd1 = sd_of({1, 2, 1.5, 2.5});
  const double sd2 = sd_of({1, 5, 9, 3});
  EXPECT_NEAR(e.diagnosis.distance, 1.5 / sd1 + 3.0 / sd2, 1e-12);
  // The reference response is positive where the breeder asked for -1: that gain cannot stay.
  ASSERT_TRUE(e.diagnosis.suggested);
  EXPECT_FALSE(e.diagnosis.reference_kept);
  expect_suggestion_solves(data, run.section);
  const std::vector<std::string> lines = lines_of(run.section);
  const std::vector<std::string> expected_tail = {
      " 希望改良量の向きに進むほど到達できる選抜反応から遠ざかります (k = 0)。",
      " 最も近い到達可能点: 基準0に最も近い選抜反応。距離3.697 SD。",
      " 希望を緩める必要がある形質 (ずれの大きい順): 形質1、形質2",
      " 代わりの希望改良量 (案): 解けると確かめた値 (形質1は保てません)。",
      "  0.49 1",
  };
  ASSERT_GE(lines.size(), expected_tail.size());
  EXPECT_EQ(std::vector<std::string>(lines.end() - expected_tail.size(), lines.end()),
            expected_tail);
}

// LP type 1, desired gains (1, 0); every candidate's trait-2 EBV is 2, so no shares move its
// response off 2 and it has no spread. Its deviation counts as it stands: trait 1 follows any
// k = response(1) >= 0.5, and the distance is |2 - 0| = 2.
TEST(Diagnosis, TraitWhoseEbvsAreAllEqualCountsItsDeviationAsItStands) {
  const std::string data = "1\n2\n1 0\n4 2\n1 0 2\n2 1 2\n3 3 2\n4 4 2\n";
  const DiagnosedRun run = diagnose(data);
  const Explanation& e = run.explanation;
  ASSERT_EQ(e.outcome, SolveOutcome::kInfeasible);
  EXPECT_EQ(e.traits[1].spread, 0.0);
  EXPECT_EQ(e.traits[1].reachable_low, 2.0);
  EXPECT_EQ(e.traits[1].reachable_high, 2.0);
  ASSERT_TRUE(e.diagnosis.found);
  EXPECT_NEAR(e.traits[1].nearest, 2.0, 1e-12);
  EXPECT_NEAR(e.traits[1].deviation, 2.0, 1e-12);
  EXPECT_NEAR(e.traits[0].deviation, 0.0, 1e-12);
  EXPECT_NEAR(e.diagnosis.distance, 2.0, 1e-12);
  EXPECT_NE(run.section.find("  +2.000*  "), std::string::npos) << run.section;
  EXPECT_NE(run.section.find("\n *: 育種価がすべて等しい形質。"), std::string::npos) << run.section;
  ASSERT_TRUE(e.diagnosis.suggested);
  expect_suggestion_solves(data, run.section);
}

// The example file: a herd whose marbling EBVs all lie above the base, with no gain asked for
// marbling.
TEST(Diagnosis, InfeasibleExampleGivesWayOnMarblingAndItsSuggestionSolves) {
  const std::string data = testing::example_file("infeasible.txt");
  const DiagnosedRun run = diagnose(data);
  const Explanation& e = run.explanation;
  ASSERT_EQ(e.outcome, SolveOutcome::kInfeasible);
  ASSERT_TRUE(e.diagnosis.found);
  EXPECT_GT(e.traits[2].reachable_low, 0.0);
  EXPECT_NE(run.section.find(" 単独でも届かない形質: 形質3 ("), std::string::npos) << run.section;
  EXPECT_NE(run.section.find(" 希望を緩める必要がある形質 (ずれの大きい順): 形質3"),
            std::string::npos)
      << run.section;
  EXPECT_TRUE(e.diagnosis.reference_kept);
  expect_suggestion_solves(data, run.section);
}

// A data file of random EBVs, each trait's shifted away from the base by its own offset and,
// for `decades` above 0, measured in a unit of its own, 10^u with u uniform in
// [-decades, decades].
std::string random_data(uint64_t seed, double decades = 0.0) {
  std::mt19937_64 rng(seed);
  std::normal_distribution<double> normal(0.0, 1.0);
  const int32_t lptype = static_cast<int32_t>(rng() % 2);
  const int32_t ntrait = 2 + static_cast<int32_t>(rng() % 19);
  const int32_t groups = lptype == 0 ? 2 : 1;
  std::ostringstream data;
  data.precision(3);
  data << std::fixed << lptype << "\n" << ntrait << "\n";
  std::vector<double> gain(ntrait);
  for (double& g : gain) g = rng() % 3 == 0 ? 0.0 : std::round(100.0 * normal(rng)) / 100.0;
  if (std::all_of(gain.begin(), gain.end(), [](double g) { return g == 0.0; })) gain.back() = 1;
  for (const double g : gain) data << g << " ";
  data << "\n";
  std::vector<double> offset(ntrait);
  for (double& o : offset) o = 3.0 * normal(rng);
  std::vector<double> unit(ntrait, 1.0);
  if (decades > 0.0) {
    std::uniform_real_distribution<double> exponent(-decades, decades);
    for (double& u : unit) u = std::pow(10.0, exponent(rng));
  }
  std::vector<int32_t> ncand(groups);
  for (int32_t g = 0; g < groups; ++g) {
    ncand[g] = 5 + static_cast<int32_t>(rng() % 60);
    data << ncand[g] << " ";
  }
  for (int32_t g = 0; g < groups; ++g)
    data << 1 + static_cast<int32_t>(rng() % (ncand[g] / 2)) << " ";
  data << "\n";
  // Units far from 1 keep six significant digits.
  if (decades > 0.0) data << std::defaultfloat << std::setprecision(6);
  for (int32_t g = 0; g < groups; ++g) {
    for (int32_t i = 0; i < ncand[g]; ++i) {
      data << 1000 * (g + 1) + i;
      double shared = normal(rng);
      for (int32_t t = 0; t < ntrait; ++t) {
        shared = 0.5 * shared + 0.8 * normal(rng);
        data << " " << unit[t] * (offset[t] + shared);
      }
      data << "\n";
    }
  }
  return data.str();
}

// An infeasible run's diagnosis is whole: the nearest point found within each trait's reach,
// the deviations adding up to its distance, a suggestion that, typed into the data file as
// printed, gives dgsel a feasible run, and a section that fits one screen.
void expect_whole_diagnosis(const std::string& data, const std::string& name) {
  const DiagnosedRun run = diagnose(data);
  const Explanation& e = run.explanation;
  ASSERT_EQ(e.outcome, SolveOutcome::kInfeasible) << name;
  ASSERT_TRUE(e.diagnosis.found) << name << "\n" << data;
  double distance = 0.0;
  for (int32_t t = 0; t < e.ntrait; ++t) {
    const TraitFigures& f = e.traits[t];
    const double room = 1e-9 * std::max(1.0, std::fabs(f.reachable_high - f.reachable_low));
    EXPECT_GE(f.nearest, f.reachable_low - room) << name << ", trait " << t + 1;
    EXPECT_LE(f.nearest, f.reachable_high + room) << name << ", trait " << t + 1;
    distance += std::fabs(f.deviation) / deviation_unit(f.spread);
  }
  EXPECT_NEAR(distance, e.diagnosis.distance, 1e-12 * distance) << name;
  EXPECT_GT(e.diagnosis.distance, 0.0) << name;
  ASSERT_TRUE(e.diagnosis.suggested) << name << "\n" << data << run.section;
  expect_suggestion_solves(data, run.section);
  // One screen: every line but the gains to copy within 80 columns, at most 40 lines.
  const std::vector<std::string> lines = lines_of(run.section);
  const std::string gains = suggested_gains_line(run.section);
  for (const std::string& line : lines) {
    if (line != gains) {
      EXPECT_LE(display_width(line), 80) << name << ": " << line;
    }
  }
  EXPECT_LE(lines.size(), 40u) << name << "\n" << run.section;
}

TEST(Diagnosis, SuggestedGainsMakeRandomInfeasibleRunsFeasible) {
  int32_t infeasible = 0;
  for (uint64_t seed = 1; seed <= 60; ++seed) {
    const std::string data = random_data(seed);
    if (solved_outcome(data) != SolveOutcome::kInfeasible) continue;
    ++infeasible;
    expect_whole_diagnosis(data, "seed " + std::to_string(seed));
  }
  EXPECT_GE(infeasible, 30);
}

// Traits measured in units that differ by a factor of 1e7 and more: the nearest point is
// still found (each trait's deviation counts in its own unit, however small the others'), and
// its suggestion still solves.
TEST(Diagnosis, TraitsOfUnitsFarApartAreDiagnosedWhole) {
  const struct {
    const char* what;
    const char* data;
  } files[] = {
      {"two candidates, units 1e4 and 1e-3",
       "1\n2\n-0.3 1.85\n2 1\n298 -7249 0\n299 -18767 -0.001\n"},
      {"two groups of two, units 1e4, 1 and 1e-3",
       "0\n3\n0.716 0.0 0.647\n2 2 1 1\n1 -12331.4 -3.45519 0.00084586\n"
       "2 -8100.94 -0.924394 0.000568395\n3 -5950.3 1.77755 0.000914561\n"
       "4 -14314.1 4.67692 0.00101906\n"},
      {"units 10, 1e7, 1e6 and 1e-6",
       "1\n4\n-0.813 1.153 -0.976 0.264\n5 1\n"
       "1 -7.66456 -2.07993e+07 647153 3.37322e-06\n2 -22.6486 -1.15475e+07 2.04571e+06 "
       "-5.28678e-06\n"
       "3 -20.3212 5.5192e+06 3.07395e+06 -1.18614e-06\n"
       "4 -24.3388 -1.42418e+07 1.85286e+06 -1.08381e-06\n"
       "5 12.7932 -1.55848e+07 1.54926e+06 -8.53713e-06\n"},
      {"units 1e-4, 10, 1e-4 and 1e3",
       "1\n4\n0.687 -0.297 0.597 0.229\n6 3\n1 0.000262448 -5.16446 -5.77775e-05 -146.792\n"
       "2 4.47477e-05 -16.8633 -0.000317473 -3371.48\n3 -0.00017221 -6.74412 -0.000417046 "
       "-3895.45\n"
       "4 0.000150625 25.7346 0.000749662 -2721.39\n5 0.000163035 -16.0264 0.000205957 -2660.13\n"
       "6 0.000140337 -3.63568 -7.53123e-05 -4251.03\n"},
      {"two groups, grams and tonnes",
       "0\n3\n1 -0.5 0.002\n3 4 1 2\n11 5200 0.00031 1.2\n12 8100 -0.00012 0.4\n"
       "13 2500 0.00044 2.1\n21 6100 0.00021 0.9\n22 1300 -0.00035 1.7\n23 7700 0.00018 1.1\n"
       "24 4000 0.00052 0.3\n"},
  };
  for (const auto& file : files) expect_whole_diagnosis(file.data, file.what);
  int32_t infeasible = 0;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    const std::string data = random_data(seed, 6.0);
    if (solved_outcome(data) != SolveOutcome::kInfeasible) continue;
    ++infeasible;
    expect_whole_diagnosis(data, "units within 1e6 of 1, seed " + std::to_string(seed));
  }
  EXPECT_GE(infeasible, 20);
}

// What the section says when a step could not be taken.
TEST(Diagnosis, SectionSaysWhatCouldNotBeFound) {
  Explanation e = diagnose(kOneGroup).explanation;
  e.diagnosis.suggested = false;
  const std::string unchecked = render_diagnosis(e);
  EXPECT_NE(unchecked.find(" 解けると確かめられる代わりの希望改良量 (案) は見つかりませんでした。"),
            std::string::npos)
      << unchecked;
  EXPECT_EQ(unchecked.find("(案):"), std::string::npos) << unchecked;
  EXPECT_EQ(unchecked.find("希望改良量(案)"), std::string::npos) << unchecked;
  e.diagnosis.found = false;
  const std::string unsolved = render_diagnosis(e);
  const std::vector<std::string> lines = lines_of(unsolved);
  EXPECT_EQ(lines.back(), " 最も近い到達可能点と代わりの希望改良量 (案) は示せません。");
  EXPECT_EQ(lines.at(lines.size() - 2), " 最も近い到達可能点を求める補助 LP が解けませんでした。");
  EXPECT_EQ(lines.at(3), "                                 全候補");
  EXPECT_EQ(lines.at(4), " 形質  希望改良量   最小   最大  の平均");
}

}  // namespace
}  // namespace dgsel
