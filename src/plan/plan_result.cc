/*
 * Helpers for the outputs: one lists the candidates by which two choices differ within a group,
 * the other shortens a limit without letting it fall below the value.
 */
#include "plan/plan_result.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace dgsel {

std::vector<int32_t> ids_only_in(const PlanResult& result, const PlanProblem& problem,
                                 const Choice& in, const Choice& not_in, int32_t group) {
  std::vector<int32_t> ids;
  const int32_t first = problem.first_column(group);
  for (int32_t j = first; j < first + problem.ncand[group]; ++j) {
    if (in[j] && !not_in[j]) ids.push_back(result.ids[j]);
  }
  return ids;
}

double rounded_up(double value, int digits) {
  // Zero, negative and non-finite values come back unchanged; the logarithm below needs a positive
  // finite number.
  if (!(value > 0.0) || !std::isfinite(value)) return value;
  // The nearest value of `digits` digits, then one step of its last digit up when that fell
  // below.
  char text[64];
  std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
  double rounded = std::strtod(text, nullptr);
  if (rounded < value) {
    const int exponent = static_cast<int>(std::floor(std::log10(rounded)));
    // With 2 digits, 0.01234 prints as 1.2e-02, which is below it; the exponent is -2, the step
    // 10^-3, and the result 0.013.
    std::snprintf(text, sizeof text, "%.*e", digits - 1,
                  rounded + std::pow(10.0, exponent - (digits - 1)));
    rounded = std::strtod(text, nullptr);
  }
  return rounded;
}

}  // namespace dgsel
