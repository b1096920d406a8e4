#include "explain/figures/selection_index.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "explain/test_run.h"

namespace dgsel {
namespace {

using testing::explain_generated;
using testing::explain_text;

// LPs whose optimum is truncation selection on a known index, built so that the candidates
// above the threshold, those on it (which take the shares the LP's rows then fix) and those
// below satisfy the optimality conditions with a single basis.
//
// "two traits": LP type 1, gains 1 and 0 (so S2 = 0), two of five (upper share 0.5). On
// e1 - e2 with threshold 2: 1 (3, -1) is at 4 and takes 0.5; 2 (4, 2) and 3 (1, -1) are at 2
// and take 1/3 and 1/6 (S2 = -0.5 + 2/3 - 1/6 = 0); 4 and 5 are at 0.
//
// "three traits, two groups": the run figures' tests' LP: on e1 + e2 - e3 the thresholds are 2
// and 1. The objective, the mean of the groups' trait-1 responses, makes the raw weights
// (0.25, 0.25, -0.25), since they must meet the desired gains at half the reference gain.
//
// "negative reference weight": LP type 1, gains 1 and 4 (S2 = 4 S1), two of five. On -e1 + e2
// with threshold 1: 1 (0, 3) is at 3 and takes 0.5; 2 (2, 3) and 3 (-1, 0) are at 1 and take
// 7/18 and 1/9 (S1 = 2/3, S2 = 8/3); 4 (2, 0) and 5 are below. The raw weights are (-1/3, 1/3):
// scaled by the reference weight's size, not its sign, the index keeps the upper share above
// the threshold.
TEST(SelectionIndex, TruncationOnAKnownIndex) {
  const struct {
    const char* name;
    const char* data;
    std::vector<double> weight;
    std::vector<double> threshold;
    std::vector<std::vector<double>> shares;  // per group, data-file order
  } cases[] = {
      {"two traits",
       "1\n2\n1 0\n5 2\n1 3 -1\n2 4 2\n3 1 -1\n4 0 0\n5 1 1\n",
       {1, -1},
       {2},
       {{0.5, 1.0 / 3, 1.0 / 6, 0, 0}}},
      {"three traits, two groups",
       "0\n3\n1 1 0\n4 4 2 2\n"
       "101 3 1 0\n102 2 1 1\n103 0 1 -1\n104 0 0 0\n"
       "201 1 2 0\n202 0 2 1\n203 3 -3 -1\n204 -1 0 0\n",
       {1, 1, -1},
       {2, 1},
       {{0.5, 0.1, 0.4, 0}, {0.5, 0.4, 0.1, 0}}},
      {"negative reference weight",
       "1\n2\n1 4\n5 2\n1 0 3\n2 2 3\n3 -1 0\n4 2 0\n5 0 0\n",
       {-1, 1},
       {1},
       {{0.5, 7.0 / 18, 1.0 / 9, 0, 0}}},
  };
  for (const auto& c : cases) {
    const ExplainedRun run = explain_text(c.data);
    ASSERT_EQ(run.explanation.outcome, SolveOutcome::kOptimal) << c.name;
    const RunTables& tables = *run.tables;
    for (size_t g = 0; g < c.shares.size(); ++g) {
      const int32_t first_row = g == 0 ? 0 : tables.params.ncand[0];
      for (int32_t i = 0; i < tables.params.ncand[g]; ++i) {
        const int32_t candidate = tables.candidates.ebvrow[g][i] - first_row;
        EXPECT_NEAR(tables.lp.lpval[g][i], c.shares[g][candidate], 1e-12)
            << c.name << ", group " << g + 1 << ", candidate " << candidate + 1;
      }
    }
    const SelectionIndex& index = run.explanation.index;
    ASSERT_TRUE(index.found) << c.name;
    EXPECT_TRUE(index.unique) << c.name;
    EXPECT_EQ(index.unit_trait, 1) << c.name;
    for (size_t t = 0; t < c.weight.size(); ++t) {
      EXPECT_NEAR(index.weight[t], c.weight[t], 1e-12) << c.name << ", trait " << t + 1;
    }
    for (size_t g = 0; g < c.threshold.size(); ++g) {
      EXPECT_NEAR(index.threshold[g], c.threshold[g], 1e-12) << c.name << ", group " << g + 1;
    }
    EXPECT_EQ(index.disagreements, 0) << c.name;
    EXPECT_GT(index.tolerance, 0.0) << c.name;
    EXPECT_LT(index.tolerance, 1e-6) << c.name;
    // Every candidate's index, by list position, from the EBVs and the weights.
    for (size_t g = 0; g < c.shares.size(); ++g) {
      ASSERT_EQ(index.value[g].size(), c.shares[g].size()) << c.name;
      for (int32_t i = 0; i < tables.params.ncand[g]; ++i) {
        const double* ebv = &tables.candidates.ebv[tables.candidates.ebvrow[g][i] * kMaxTraits];
        double value = 0.0;
        for (size_t t = 0; t < c.weight.size(); ++t) value += c.weight[t] * ebv[t];
        EXPECT_NEAR(index.value[g][i], value, 1e-12) << c.name << ", position " << i + 1;
      }
    }
  }
}

// LP type 1, gains 1 and 1, two of five: on the index e2 alone with threshold 1, 1 (3, 3) takes
// 0.5, 2 (2, 1) and 3 (-1, 1) take 1/3 and 1/6 (S1 = S2 = 2), and 4 (5, 0) is left out for all
// its trait 1. The reference trait's weight is 0, so trait 2's is scaled to 1.
TEST(SelectionIndex, VanishingReferenceWeightScalesAnotherTrait) {
  const ExplainedRun run = explain_text("1\n2\n1 1\n5 2\n1 3 3\n2 2 1\n3 -1 1\n4 5 0\n5 0 0\n");
  ASSERT_EQ(run.explanation.outcome, SolveOutcome::kOptimal);
  const SelectionIndex& index = run.explanation.index;
  ASSERT_TRUE(index.found);
  EXPECT_EQ(index.unit_trait, 2);
  EXPECT_NEAR(index.weight[0], 0.0, 1e-12);
  EXPECT_EQ(index.weight[1], 1.0);
  EXPECT_NEAR(index.threshold[0], 1.0, 1e-12);
  EXPECT_EQ(index.disagreements, 0);
}

// Trait 3 repeats trait 2 and both desired gains are 0: the two proportionality rows are one,
// and the drive-out deletes one of them. The index still agrees with every share, and the two
// weights together are the two-trait case's -1, but how they split is not determined.
TEST(SelectionIndex, RedundantRowLeavesTheWeightsNotUnique) {
  const ExplainedRun run =
      explain_text("1\n3\n1 0 0\n5 2\n1 3 -1 -1\n2 4 2 2\n3 1 -1 -1\n4 0 0 0\n5 1 1 1\n");
  ASSERT_EQ(run.explanation.outcome, SolveOutcome::kOptimal);
  EXPECT_EQ(run.final_basis.size(), 2u);
  const SelectionIndex& index = run.explanation.index;
  ASSERT_TRUE(index.found);
  EXPECT_FALSE(index.unique);
  EXPECT_EQ(index.disagreements, 0);
  EXPECT_NEAR(index.weight[0], 1.0, 1e-12);
  EXPECT_NEAR(index.weight[1] + index.weight[2], -1.0, 1e-12);
  EXPECT_NEAR(index.threshold[0], 2.0, 1e-12);
}

// A wrong basis gives duals that the shares contradict, and the check counts them; a basis
// that is no basis gives no index at all.
TEST(SelectionIndex, WrongDualsDoNotPassSilently) {
  const ExplainedRun run = explain_text("1\n2\n1 0\n5 2\n1 3 -1\n2 4 2\n3 1 -1\n4 0 0\n5 1 1\n");
  ASSERT_EQ(run.explanation.outcome, SolveOutcome::kOptimal);
  ASSERT_EQ(run.final_basis.size(), 2u);
  // Candidates 1 and 4 as the basis: the index e1 + 3 e2 with threshold 0, on which 2 and 5
  // lie above without the upper share and 3 below with a share.
  const TraitSpreads spreads = trait_spreads(selection_input(*run.tables));
  const SelectionIndex wrong = selection_index(*run.tables, {0, 3}, spreads);
  ASSERT_TRUE(wrong.found);
  EXPECT_EQ(wrong.disagreements, 3);
  const struct {
    const char* name;
    std::vector<int32_t> basis;
  } no_basis[] = {
      {"empty", {}},
      {"a column twice", {1, 1}},
      {"a column past the candidates", {1, 5}},
      {"more columns than rows", {0, 1, 2}},
  };
  for (const auto& c : no_basis) {
    EXPECT_FALSE(selection_index(*run.tables, c.basis, spreads).found) << c.name;
  }
}

// Random selection LPs of both types, with ties (EBVs of one decimal) and without: every
// candidate's share agrees with its side of the threshold.
TEST(SelectionIndex, AgreesWithEveryShareOnRandomLps) {
  int runs = 0;
  for (const int32_t lptype : {0, 1}) {
    for (const int32_t ntrait : {2, 3, 6, 20}) {
      for (const int32_t decimals : {1, 4}) {
        for (uint64_t seed = 1; seed <= 3; ++seed) {
          const ExplainedRun run =
              explain_generated(lptype, ntrait, {60 + 7 * static_cast<int32_t>(seed), 90},
                                {3 + static_cast<int32_t>(seed), 20}, seed, decimals);
          const std::string name = "type " + std::to_string(lptype) + ", " +
                                   std::to_string(ntrait) + " traits, " + std::to_string(decimals) +
                                   " decimals, seed " + std::to_string(seed);
          if (run.explanation.outcome != SolveOutcome::kOptimal) continue;
          ++runs;
          const SelectionIndex& index = run.explanation.index;
          ASSERT_TRUE(index.found) << name;
          EXPECT_EQ(index.disagreements, 0) << name;
          EXPECT_EQ(std::fabs(index.weight[run.explanation.iref - 1]), 1.0) << name;
        }
      }
    }
  }
  EXPECT_GE(runs, 40);
}

}  // namespace
}  // namespace dgsel
