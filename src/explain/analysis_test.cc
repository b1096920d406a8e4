/*
 * Checks that analyse_run carries over the parameters of a one-group run and forms each trait's
 * ratio to the reference trait.
 */
#include "explain/analysis.h"

#include <gtest/gtest.h>

#include <memory>

namespace dgsel {
namespace {

TEST(Analysis, RunParametersAndDesiredRatios) {
  auto tables = std::make_unique<RunTables>();
  RunParams& p = tables->params;
  p.lptype = 1;
  p.ntrait = 3;
  p.dgain = {0, 2, 1};
  p.iref = 2;
  p.ncand = {5, 0};
  p.nsel = {2, 0};
  Explanation explanation;
  explanation.outcome = SolveOutcome::kInfeasible;
  analyse_run(*tables, explanation);
  EXPECT_EQ(explanation.iref, 2);
  // Exact comparison works here because 0 / 2, 2 / 2 and 1 / 2 have exact binary values.
  EXPECT_EQ(explanation.traits[0].desired_ratio, 0.0);
  EXPECT_EQ(explanation.traits[1].desired_ratio, 1.0);
  EXPECT_EQ(explanation.traits[2].desired_ratio, 0.5);
  EXPECT_EQ(explanation.groups[0].ncand, 5);
  EXPECT_EQ(explanation.groups[0].nsel, 2);
}

}  // namespace
}  // namespace dgsel
