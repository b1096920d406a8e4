#include "lp/phase1.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lp/kernels.h"
#include "lp/team.h"

namespace dgsel {
namespace {

// The tableau of `amat` (nrow rows by columns, nvar positions) in blocks of its own, with the
// arrays it works on, as the solver hands it to phase 1.
struct PhaseTableau {
  PhaseTableau(int32_t nrow, int32_t nvar, const std::vector<double>& amat,
               std::vector<double>& rhs, const std::vector<double>& xlow,
               const std::vector<double>& xupp, std::vector<int32_t>& ibasis,
               std::vector<int32_t>& inonb, std::vector<int32_t>& iatub)
      : store(nrow, nvar, kPivotsPerPass - 1),
        tab(store.load(nrow, amat.data(), nrow, rhs.data(), xlow.data(), xupp.data(), ibasis.data(),
                       inonb.data(), iatub.data())) {}

  TableauStore store;
  Tableau tab;
};

// Phase 1 on the one-row problem x = rhs with x fixed at 0, the artificial's bounds preset
// to 99 (phase 1 must overwrite them).
struct OneRow {
  std::vector<double> xlow;
  std::vector<double> xupp;
  int32_t ifeas = -1;
  int32_t iter1 = -1;
  int32_t itlim = -1;
};

OneRow one_row_phase1(double rhs_value) {
  SweepTeam one_thread(1, true);
  OneRow out{{0.0, 99.0}, {0.0, 99.0}};
  std::vector<double> rhs = {rhs_value};
  std::vector<double> dj(1);
  std::vector<int32_t> ibasis(1), inonb(1), iatub(1);
  PhaseTableau t(1, 1, {1.0}, rhs, out.xlow, out.xupp, ibasis, inonb, iatub);
  phase1(1, t.tab, dj.data(), out.xlow.data(), out.xupp.data(), out.ifeas, out.iter1, out.itlim,
         kLpTol, 100000, one_thread);
  return out;
}

struct ArtificialCase {
  std::string name;
  double residual;
  double low;
  double up;
  int32_t ifeas;
};

TEST(Phase1, ArtificialBoundsFollowTheStartingResidual) {
  const std::vector<ArtificialCase> cases = {
      {"residual -3", -3.0, -1.0e6, 0.0, 0},
      {"residual -2e5", -2.0e5, -2.0e6, 0.0, 0},
      {"residual 4", 4.0, 0.0, 1.0e8, 0},
      {"residual 5e7", 5.0e7, 0.0, 5.0e8, 0},
      {"residual 0 counts as non-negative", 0.0, 0.0, 1.0e8, 1},
  };
  for (const ArtificialCase& c : cases) {
    // One row x = residual with x fixed at 0: the residual is the right-hand side.
    const OneRow r = one_row_phase1(c.residual);
    EXPECT_EQ(r.xlow[1], c.low) << c.name;
    EXPECT_EQ(r.xupp[1], c.up) << c.name;
    EXPECT_EQ(r.ifeas, c.ifeas) << c.name;
    EXPECT_EQ(r.itlim, 0) << c.name;
  }
}

TEST(Phase1, InfeasibilityAboveTheToleranceOnly) {
  // x fixed at 0 and x = r: the artificial keeps the value r, the total infeasibility.
  const struct {
    double r;
    int32_t ifeas;
  } cases[] = {{1.0e-8, 1}, {1.1e-8, 0}};
  for (const auto& c : cases) {
    const OneRow r = one_row_phase1(c.r);
    EXPECT_EQ(r.ifeas, c.ifeas) << "sinf " << c.r;
    EXPECT_EQ(r.iter1, 1) << "sinf " << c.r;  // one bound flip over the empty range
  }
}

TEST(Phase1, VariablesStartOnTheBoundNearerToZero) {
  SweepTeam one_thread(1, true);
  // x0 in [-2, 1] starts at 1, x1 in [-1, 1] at -1; x2 is fixed at 5 and alone has a
  // coefficient, so the row holds at the start and only a zero-length flip of x2 follows.
  std::vector<double> rhs = {5.0};
  std::vector<double> dj(3);
  std::vector<double> xlow = {-2.0, -1.0, 5.0, 0.0};
  std::vector<double> xupp = {1.0, 1.0, 5.0, 0.0};
  std::vector<int32_t> ibasis(1), inonb(3), iatub(3);
  int32_t ifeas = -1, iter1 = -1, itlim = -1;
  PhaseTableau t(1, 3, {0.0, 0.0, 1.0}, rhs, xlow, xupp, ibasis, inonb, iatub);
  phase1(3, t.tab, dj.data(), xlow.data(), xupp.data(), ifeas, iter1, itlim, kLpTol, 100000,
         one_thread);
  ASSERT_EQ(ifeas, 1);
  EXPECT_EQ(iter1, 1);
  EXPECT_EQ(t.tab.nrow, 1);
  // The drive-out made x2 basic at its bound and dropped the artificial's position.
  EXPECT_EQ(ibasis[0], 2);
  EXPECT_EQ(rhs[0], 5.0);
  EXPECT_EQ(inonb[0], 0);
  EXPECT_EQ(iatub[0], 1);
  EXPECT_EQ(inonb[1], 1);
  EXPECT_EQ(iatub[1], 0);
}

TEST(Phase1, IterationLimitStopsRightAfterTheIterationPastIt) {
  SweepTeam one_thread(1, true);
  // x0 + x1 = 1 with both in [0, 1] takes two iterations (a flip of x1, then a degenerate
  // pivot of x0): a limit of one per row stops after the second.
  for (const int32_t per_row : {1, 2}) {
    std::vector<double> rhs = {1.0};
    std::vector<double> dj(2);
    std::vector<double> xlow = {0.0, 0.0, 0.0};
    std::vector<double> xupp = {1.0, 1.0, 0.0};
    std::vector<int32_t> ibasis(1), inonb(2), iatub(2);
    int32_t ifeas = -1, iter1 = -1, itlim = -1;
    PhaseTableau t(1, 2, {1.0, 1.0}, rhs, xlow, xupp, ibasis, inonb, iatub);
    phase1(2, t.tab, dj.data(), xlow.data(), xupp.data(), ifeas, iter1, itlim, kLpTol, per_row,
           one_thread);
    EXPECT_EQ(iter1, 2) << per_row;
    EXPECT_EQ(itlim, per_row == 1 ? 1 : 0) << per_row;
    EXPECT_EQ(ifeas, per_row == 1 ? -1 : 1) << per_row;
  }
}

// A tableau as phase 1 could leave it, given by rows: nvar = 3 (variables 0..2), artificial
// variables 3..5; x0 basic in row 0, the artificials of rows 1 and 2 basic at zero. Position 0
// holds row 0's artificial, positions 1 and 2 hold x1 and x2 (x2 at its upper bound 2).
struct DriveOutCase {
  std::string name;
  std::vector<std::vector<double>> rows;
  std::vector<int32_t> ibasis;
};

TEST(Drvout, ReplacesBasicArtificialsAndDeletesRedundantRows) {
  const std::vector<DriveOutCase> cases = {
      {"redundant middle row moves the last one up",
       {{1, 2, 3}, {5, 1.0e-9, 0}, {7, 0, 4}},
       {0, 4, 5}},
      {"redundant last row moves nothing", {{1, 2, 3}, {7, 0, 4}, {5, 1.0e-9, 0}}, {0, 4, 5}},
  };
  for (const DriveOutCase& c : cases) {
    std::vector<double> amat(9);
    for (int i = 0; i < 3; ++i) {
      for (int k = 0; k < 3; ++k) amat[k * 3 + i] = c.rows[i][k];
    }
    std::vector<double> rhs = {0.25, 0.0, 0.0};
    std::vector<double> dj = {1.0, 2.0, 3.0};
    const std::vector<double> xlow = {0, 0, -1, 0, 0, 0};
    const std::vector<double> xupp = {1, 1, 2, 9, 9, 9};
    std::vector<int32_t> ibasis = c.ibasis;
    std::vector<int32_t> inonb = {3, 1, 2};
    std::vector<int32_t> iatub = {0, 0, 1};
    PhaseTableau t(3, 3, amat, rhs, xlow, xupp, ibasis, inonb, iatub);
    drvout(3, t.tab, dj.data(), kLpTol);
    // x2 enters in the row with entry 4 and stays at its bound 2. The pivot leaves x1's column
    // (2, 0): o = 0 in that column. Only x1's position is left.
    EXPECT_EQ(t.tab.nrow, 2) << c.name;
    EXPECT_EQ(t.tab.ntc, 1) << c.name;
    EXPECT_EQ(ibasis[0], 0) << c.name;
    EXPECT_EQ(ibasis[1], 2) << c.name;
    EXPECT_EQ(rhs[0], 0.25) << c.name;
    EXPECT_EQ(rhs[1], 2.0) << c.name;
    EXPECT_EQ(inonb[0], 1) << c.name;
    EXPECT_EQ(iatub[0], 0) << c.name;
    EXPECT_EQ(t.tab.at(0, 0), 2.0) << c.name;
    EXPECT_EQ(t.tab.at(1, 0), 0.0) << c.name;
    // The pivot on entry 4 (position 2) updated the reduced costs as well: o = 7/4 at position 0.
    EXPECT_EQ(dj, (std::vector<double>{1.0 - 1.75 * 3.0, 2.0, -0.75})) << c.name;
  }
}

TEST(Drvout, EveryRowRedundant) {
  std::vector<double> rhs = {0.0};
  std::vector<double> dj = {0.0};
  const std::vector<double> xlow = {0, 0};
  const std::vector<double> xupp = {1, 1};
  std::vector<int32_t> ibasis = {1};
  std::vector<int32_t> inonb = {0};
  std::vector<int32_t> iatub = {0};
  PhaseTableau t(1, 1, {1.0e-9}, rhs, xlow, xupp, ibasis, inonb, iatub);
  drvout(1, t.tab, dj.data(), kLpTol);
  EXPECT_EQ(t.tab.nrow, 0);
  EXPECT_EQ(inonb[0], 0);
}

}  // namespace
}  // namespace dgsel
