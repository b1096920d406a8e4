// What a plan is chosen from and what it must meet. A plan keeps exactly nsel(g) whole animals
// of every group g, each with the contribution 1 / nsel(g). The response of trait i, R(i), is
// the mean EBV of the chosen (LP type 1), or the average of the two groups' means (LP type 0);
// k = R(iref) / dgain(iref) is the multiple of the desired gains the plan reaches, and the
// drift of trait i, D(i) = (R(i) - k dgain(i)) / sd(i), says how far trait i strays from the
// desired ratio in units of sd(i), the population standard deviation of its EBVs over every
// candidate of the file.
#ifndef DGSEL_PLAN_MODEL_PLAN_PROBLEM_H_
#define DGSEL_PLAN_MODEL_PLAN_PROBLEM_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "driver/tables.h"

namespace dgsel {

inline constexpr double kNoBound = std::numeric_limits<double>::infinity();

// What a plan asks of one trait. By default the trait follows the desired ratio, its drift
// within the run's limit; a plan file can give it a limit of its own, bounds on its response
// instead of the ratio, or both.
struct TraitRule {
  bool follows_ratio = true;  // |D(i)| <= the limit
  double own_limit = -1.0;    // >= 0: the trait's own limit, in place of the run's
  double lower = -kNoBound;   // R(i) >= lower (EBV units)
  double upper = kNoBound;    // R(i) <= upper

  bool bounded() const { return lower > -kNoBound || upper < kNoBound; }
  // Whether the trait's drift is held by the run's limit (which a search may vary).
  bool uses_run_limit() const { return follows_ratio && own_limit < 0.0; }
};

// What a plan file says of one candidate.
enum class Pin : int8_t {
  kFree,
  kKept,      // must be chosen
  kExcluded,  // must not be chosen
};

struct PlanProblem {
  int32_t lptype = 0;
  int32_t ntrait = 0;
  int32_t iref = 0;  // 0-based
  std::array<double, kMaxTraits> dgain{};
  std::array<int32_t, 2> ncand{};
  std::array<int32_t, 2> nsel{};
  // Candidate j's EBVs (trait 1 first) at ebv[j * ebv_stride]; group 1's candidates first, in
  // file order, then group 2's. A candidate's index is its column in every plan.
  const double* ebv = nullptr;
  int32_t ebv_stride = kMaxTraits;
  // Each trait's standard deviation (divisor N) over every candidate of the file, both groups
  // together; 1 for a trait whose EBVs are all equal, so that its drift counts in its own
  // units (see trait_spreads).
  std::array<double, kMaxTraits> sd{};
  std::array<TraitRule, kMaxTraits> rules{};
  std::vector<Pin> pins;  // per candidate; empty: every candidate free

  int32_t groups() const { return lptype == 0 ? 2 : 1; }
  int32_t columns() const { return ncand[0] + (lptype == 0 ? ncand[1] : 0); }
  int32_t group_of(int32_t j) const { return j < ncand[0] ? 0 : 1; }
  int32_t first_column(int32_t g) const { return g == 0 ? 0 : ncand[0]; }
  const double* ebv_of(int32_t j) const { return ebv + static_cast<size_t>(j) * ebv_stride; }
  Pin pin(int32_t j) const { return pins.empty() ? Pin::kFree : pins[j]; }
  // A chosen candidate's weight in the responses: 1 / (groups x nsel(g)).
  double weight(int32_t g) const { return 1.0 / (static_cast<double>(groups()) * nsel[g]); }
  // The smallest k that counts as moving the desired way: a millionth of the reference
  // trait's standard deviation in its response. Below it a plan does not move.
  double least_k() const;
};

// sd(i) of the problem's candidates in column order: drift_units (drift/drift.h).
std::array<double, kMaxTraits> trait_spreads(const PlanProblem& problem);

}  // namespace dgsel

#endif  // DGSEL_PLAN_MODEL_PLAN_PROBLEM_H_
