/*
 * Derives a problem's least k and trait spreads from its other fields.
 */
#include "plan/model/plan_problem.h"

#include <cmath>

#include "drift/drift.h"

namespace dgsel {

// With sd 2 and gain -4 this is 5e-7.
double PlanProblem::least_k() const { return 1.0e-6 * sd[iref] / std::fabs(dgain[iref]); }

std::array<double, kMaxTraits> trait_spreads(const PlanProblem& problem) {
  return drift_units(problem.ebv, problem.ebv_stride, problem.columns(), problem.ntrait);
}

}  // namespace dgsel
