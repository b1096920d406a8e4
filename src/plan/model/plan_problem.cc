#include "plan/model/plan_problem.h"

#include <cmath>

namespace dgsel {

double PlanProblem::least_k() const { return 1.0e-6 * sd[iref] / std::fabs(dgain[iref]); }

std::array<double, kMaxTraits> trait_spreads(const PlanProblem& problem) {
  std::array<double, kMaxTraits> sd{};
  const int32_t n = problem.columns();
  for (int32_t t = 0; t < problem.ntrait; ++t) {
    double sum = 0.0;
    for (int32_t j = 0; j < n; ++j) sum += problem.ebv_of(j)[t];
    const double mean = sum / n;
    double squares = 0.0;
    for (int32_t j = 0; j < n; ++j) {
      const double deviation = problem.ebv_of(j)[t] - mean;
      squares += deviation * deviation;
    }
    sd[t] = std::sqrt(squares / n);
    if (sd[t] == 0.0) sd[t] = 1.0;
  }
  return sd;
}

}  // namespace dgsel
