// Tests' general LPs in the solver's shape, and simplx run on a copy of one.
#ifndef DGSEL_LP_TEST_LP_H_
#define DGSEL_LP_TEST_LP_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "lp/simplx.h"

namespace dgsel::testing {

struct TestLp {
  int32_t maxflg = 0;
  int32_t nrow = 0;
  int32_t ncol = 0;
  std::vector<double> a;  // by columns, nrow apart
  std::vector<int32_t> ctype;
  std::vector<double> rhs;
  std::vector<double> cost;
  std::vector<double> xlow;
  std::vector<double> xupp;
  int32_t iterations_per_row = kIterationsPerRow;

  double coef(int32_t i, int32_t j) const { return a[j * nrow + i]; }
};

struct TestOutcome {
  SolveOutcome outcome = SolveOutcome::kOptimal;
  SolverStats stats;
  int32_t nrow = 0;  // as the drive-out left it
  std::vector<double> xsol;
  double objval = 0.0;
};

// Solves a copy of `lp` (the solver overwrites its arrays), with room for the slack columns;
// `tuning` and `profile` go to the solver's context.
inline TestOutcome solve_copy(const TestLp& lp, int32_t threads = 0, bool wide_vectors = true,
                              const SweepTuning* tuning = nullptr,
                              SweepProfile* profile = nullptr) {
  int32_t nvar = lp.ncol;
  for (int32_t c : lp.ctype) nvar += c != 0 ? 1 : 0;
  std::vector<double> amat = lp.a;
  amat.resize(static_cast<std::size_t>(lp.nrow) * nvar);
  std::vector<double> rhs = lp.rhs;
  std::vector<double> cost = lp.cost;
  cost.resize(nvar);
  std::vector<double> xlow = lp.xlow;
  std::vector<double> xupp = lp.xupp;
  xlow.resize(nvar + lp.nrow);
  xupp.resize(nvar + lp.nrow);
  TestOutcome out;
  out.xsol.assign(nvar + 1, -99.0);
  out.nrow = lp.nrow;
  const SolverContext context{lp.iterations_per_row, threads, wide_vectors, profile, tuning};
  out.outcome =
      simplx(lp.maxflg, lp.ncol, out.nrow, amat.data(), rhs.data(), lp.ctype.data(), cost.data(),
             xlow.data(), xupp.data(), out.xsol.data(), out.objval, out.stats, context);
  return out;
}

}  // namespace dgsel::testing

#endif  // DGSEL_LP_TEST_LP_H_
