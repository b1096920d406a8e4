// The bounded-variable two-phase primal simplex solver.
#ifndef DGSEL_LP_SIMPLX_H_
#define DGSEL_LP_SIMPLX_H_

#include <cstdint>
#include <vector>

#include "lp/constants.h"

namespace dgsel {

struct SweepProfile;
struct SweepTuning;

// How a solve ended. The selection LP adds two ends of its own around the solver's.
enum class SolveOutcome {
  kOptimal,
  kInfeasible,      // phase 1 ended with a sum of infeasibilities above the tolerance
  kPhase1Limit,     // phase 1 passed its iteration limit
  kPhase2Limit,     // phase 2 passed its iteration limit
  kOverflow,        // (selection LP) a coefficient is not finite: not solved
  kBrokenSolution,  // (selection LP) the shares returned do not meet the LP rebuilt from the data
};

// What a solve counted, as far as it got.
struct SolverStats {
  int32_t iter1 = 0;          // phase-1 iterations (bound flips included)
  int32_t iter2 = 0;          // phase-2 iterations
  int32_t nrow_phase2 = 0;    // rows left after the redundant ones were deleted
  int32_t nvar = 0;           // structural and slack variables
  double objval = 0.0;        // the minimised objective at the optimum
  int32_t threads = 0;        // threads that shared the sweeps
  bool wide_vectors = false;  // whether the sweeps took the 256-bit path
};

// What a solve needs besides the LP itself: the iteration limit per row (100000 in the
// program; tests may lower it), and how the tableau sweeps run. Neither the thread count nor
// the instruction path changes a single bit of the results; tests and benchmarks set them to
// show that and to measure.
struct SolverContext {
  int32_t iterations_per_row = kIterationsPerRow;
  int32_t threads = 0;       // sweeping threads; 0: chosen from the cores and the LP's size
  bool wide_vectors = true;  // false keeps the sweeps on the baseline x86-64 instructions
  SweepProfile* sweep_profile = nullptr;  // the sweeps' costs are added into it when set
  // How the sweeping threads wait and how many take part; null: the program's own choice,
  // which adapts the number to measured sweep times when `threads` is 0 and uses all of them
  // otherwise. Tests shorten the times so that every path runs often.
  const SweepTuning* sweep_tuning = nullptr;
  // When set, an optimal solve leaves here the variable (0-based) basic in each row of its
  // final basis, rows as the drive-out left them: what the duals of the solution rest on.
  std::vector<int32_t>* final_basis = nullptr;
};

// Solves: minimise (maxflg != 1) or maximise (maxflg == 1) sum cost(j) x(j)
//         subject to  sum_j amat(i,j) x(j)  =, <=, >=  rhs(i)   (ctype 0, 1, -1)
//                     xlow(j) <= x(j) <= xupp(j), every bound finite.
//
// All arrays are 0-based here (the variable numbered j is at index j-1). `amat` is stored by
// columns: entry (i, j) is amat[(j-1) * nrow + (i-1)], each column's nrow entries contiguous.
//
// Capacities: amat nrow x nvar entries, cost nvar, xlow/xupp nvar + nrow, xsol nvar + 1,
// where nvar = ncol + the number of rows with a nonzero ctype.
//
// Returns how the solve ended: kOptimal, kInfeasible (phase 1 left a sum of infeasibilities
// above the tolerance), kPhase1Limit or kPhase2Limit; `stats` holds what it counted as far as
// it got. After kOptimal xsol(1..nvar) is the optimal solution, xsol(nvar+1) the sum of its
// components above 1.0e-8, objval the minimised objective (the negated maximum). After a
// failure xsol(1..nvar+1) holds zeros. Either way amat, rhs and cost are overwritten, and nrow
// is lowered by the redundant rows deleted. Memory for the work arrays that cannot be had
// ends the solve with std::bad_alloc, the arrays then overwritten as far as it got; a thread
// that the system refuses leaves the sweeps to the others.
SolveOutcome simplx(int32_t maxflg, int32_t ncol, int32_t& nrow, double* amat, double* rhs,
                    const int32_t* ctype, double* cost, double* xlow, double* xupp, double* xsol,
                    double& objval, SolverStats& stats, const SolverContext& context);

}  // namespace dgsel

#endif  // DGSEL_LP_SIMPLX_H_
