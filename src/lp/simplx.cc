/*
 * Runs a whole solve in place on the caller's arrays: scaling, slack columns, phase 1, phase 2,
 * then the solution read off the final basis. Phase 1 hands phase 2 its basis, nonbasic list and
 * bound flags, and nrow may have shrunk in between. Each early return leaves the zeros written to
 * xsol at the start.
 */
#include "lp/simplx.h"

#include <cstddef>
#include <vector>

#include "lp/constants.h"
#include "lp/kernels.h"
#include "lp/phase1.h"
#include "lp/phase2.h"
#include "lp/scaling.h"
#include "lp/stndrd.h"
#include "lp/team.h"

namespace dgsel {
namespace {

// Must count the same rows for which stndrd appends a column, because the work arrays are sized
// from it before nvar is known.
int32_t count_slacks(int32_t nrow, const int32_t* ctype) {
  int32_t count = 0;
  for (int32_t i = 0; i < nrow; ++i) count += ctype[i] != 0 ? 1 : 0;
  return count;
}

}  // namespace

SolveOutcome simplx(int32_t maxflg, int32_t ncol, int32_t& nrow, double* amat, double* rhs,
                    const int32_t* ctype, double* cost, double* xlow, double* xupp, double* xsol,
                    double& objval, SolverStats& stats, const SolverContext& context) {
  stats = SolverStats{};
  const std::size_t width = static_cast<std::size_t>(ncol) + count_slacks(nrow, ctype);
  for (std::size_t j = 0; j <= width; ++j) xsol[j] = 0.0;
  if (maxflg == 1) {
    for (int32_t j = 0; j < ncol; ++j) cost[j] = -cost[j];
  }

  std::vector<double> scale(nrow);
  std::vector<double> dj(width);
  std::vector<int32_t> ibasis(nrow);
  std::vector<int32_t> inonb(width);
  std::vector<int32_t> iatub(width);

  // Scaling comes before the slack columns exist, so their coefficients stay equal to ctype.
  scale_rows(ncol, nrow, amat, rhs, scale.data());
  int32_t nvar = 0;
  stndrd(nvar, ncol, nrow, amat, rhs, cost, xlow, xupp, ctype, kLpTol);

  SweepTuning tuning;
  if (context.sweep_tuning != nullptr) {
    tuning = *context.sweep_tuning;
  } else {
    tuning.adapt = context.threads == 0;
  }
  // The product is formed in 64 bits, as rows times columns could overflow 32.
  SweepTeam team(sweep_thread_count(context.threads, static_cast<int64_t>(nrow) * nvar),
                 context.wide_vectors, tuning, context.sweep_profile);
  int32_t ifeas = 0;
  int32_t iter1 = 0;
  int32_t itlim = 0;
  phase1(nvar, nrow, amat, rhs, dj.data(), xlow, xupp, ibasis.data(), inonb.data(), iatub.data(),
         ifeas, iter1, itlim, kLpTol, context.iterations_per_row, team);
  // Filled before the outcome checks so that failed solves report their counts too.
  stats = SolverStats{iter1, 0, nrow, nvar, 0.0, team.size(), team.wide_vectors()};
  // Tested before ifeas, so a stopped phase 1 is reported as a limit and not as infeasible.
  if (itlim == 1) return SolveOutcome::kPhase1Limit;
  if (ifeas == 0) return SolveOutcome::kInfeasible;

  // The phase-1 reduced costs are dead once the drive-out is done: phase 2 takes that array
  // as its scratch.
  const int32_t nnb = nvar - nrow;
  int32_t iter2 = 0;
  phase2(nnb, nrow, amat, rhs, cost, xlow, xupp, objval, ibasis.data(), inonb.data(), iatub.data(),
         iter2, itlim, kLpTol, context.iterations_per_row, dj.data(), team);
  stats.iter2 = iter2;
  stats.objval = objval;
  if (itlim == 1) return SolveOutcome::kPhase2Limit;
  if (context.final_basis != nullptr)
    context.final_basis->assign(ibasis.begin(), ibasis.begin() + nrow);

  // A basic variable's value is its row's updated right-hand side.
  for (int32_t i = 0; i < nrow; ++i) xsol[ibasis[i]] = rhs[i];
  // iatub goes by nonbasic position k, the bounds by variable v. Maximising x1 + 2 x2 over x1 + x2
  // = 1 ends with x1 basic at 0 and x2 at its upper bound 1.
  for (int32_t k = 0; k < nnb; ++k) {
    const int32_t v = inonb[k];
    xsol[v] = iatub[k] == 1 ? xupp[v] : xlow[v];
  }
  double sum = 0.0;
  // Slacks count toward the sum as well.
  for (int32_t j = 0; j < nvar; ++j) {
    if (xsol[j] > kSolutionSumFloor) sum += xsol[j];
  }
  xsol[nvar] = sum;
  return SolveOutcome::kOptimal;
}

}  // namespace dgsel
