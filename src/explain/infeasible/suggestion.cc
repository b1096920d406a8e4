#include "explain/infeasible/suggestion.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "explain/text/number_text.h"
#include "textio/numparse.h"

namespace dgsel {
namespace {

// The nearest responses lie on the edge of what the shares reach, where a ray along gains
// rounded for print may pass just outside. Each try moves them this share of the way toward
// the candidates' mean and keeps this many significant digits of the largest gain; a try that
// dgsel's solve rejects gives way to one further inside or with more digits. Responses that
// span fewer dimensions than the run has traits (fewer candidates than traits, say) leave no
// room for any rounding: the last try keeps every digit.
struct Try {
  double inward;
  int32_t digits;  // kEveryDigit: not rounded
};
constexpr int32_t kEveryDigit = 0;
constexpr Try kTries[] = {{0.05, 3}, {0.05, 6}, {0.25, 6}, {0.05, kEveryDigit}};

// Keeping the reference trait's gain may make no gain larger than this times the breeder's
// largest: a reference response near 0 would otherwise blow the others up.
constexpr double kMostGrowth = 100.0;

double largest_magnitude(const double* values, int32_t ntrait) {
  double largest = 0.0;
  for (int32_t t = 0; t < ntrait; ++t) largest = std::max(largest, std::fabs(values[t]));
  return largest;
}

// The factor that turns the responses into gains; 0 when none is non-zero.
double gain_factor(const SelectionInput& input, const std::array<double, kMaxTraits>& toward,
                   bool& reference_kept) {
  const double largest_gain = largest_magnitude(input.dgain, input.ntrait);
  const double largest = largest_magnitude(toward.data(), input.ntrait);
  if (largest == 0.0) return 0.0;
  const int32_t ref = input.iref - 1;
  const double keeping = input.dgain[ref] / toward[ref];
  reference_kept = keeping > 0.0 && keeping * largest <= kMostGrowth * largest_gain;
  return reference_kept ? keeping : largest_gain / largest;
}

// `value` printed with `decimals` decimals, as the data file's reader reads that text.
double as_printed(double value, int32_t decimals) {
  return parse_real(fixed_text(value, decimals)).value;
}

// Whether dgsel's solve of the run with `gains` ends with optimal shares.
bool solves(const SelectionInput& input, const std::array<double, kMaxTraits>& gains, LpArrays& lp,
            const SolverContext& context) {
  SelectionInput run = input;
  run.dgain = gains.data();
  const auto first =
      std::find_if(gains.begin(), gains.begin() + input.ntrait, [](double g) { return g != 0.0; });
  if (first == gains.begin() + input.ntrait) return false;
  run.iref = static_cast<int32_t>(first - gains.begin()) + 1;
  SolverContext solver = context;
  solver.final_basis = nullptr;
  return solve_selection(run, lp, solver).outcome == SolveOutcome::kOptimal;
}

}  // namespace

SuggestedGains suggest_gains(const SelectionInput& input,
                             const std::array<double, kMaxTraits>& nearest,
                             const std::array<double, kMaxTraits>& centre,
                             const SolverContext& context) {
  const auto lp = std::make_unique<LpArrays>();
  const int32_t ref = input.iref - 1;
  for (const Try& attempt : kTries) {
    std::array<double, kMaxTraits> toward{};
    for (int32_t t = 0; t < input.ntrait; ++t) {
      toward[t] = (1.0 - attempt.inward) * nearest[t] + attempt.inward * centre[t];
    }
    SuggestedGains suggestion;
    const double factor = gain_factor(input, toward, suggestion.reference_kept);
    if (!(factor > 0.0) || !std::isfinite(factor)) continue;
    for (int32_t t = 0; t < input.ntrait; ++t) suggestion.gain[t] = factor * toward[t];
    // A kept gain is the breeder's own, whatever its digits.
    if (suggestion.reference_kept) suggestion.gain[ref] = input.dgain[ref];
    const int32_t decimals =
        decimals_for(largest_magnitude(suggestion.gain.data(), input.ntrait), attempt.digits);
    for (int32_t t = 0; t < input.ntrait && attempt.digits != kEveryDigit; ++t) {
      if (!suggestion.reference_kept || t != ref) {
        suggestion.gain[t] = as_printed(suggestion.gain[t], decimals);
      }
    }
    if (solves(input, suggestion.gain, *lp, context)) {
      suggestion.found = true;
      return suggestion;
    }
  }
  return {};
}

}  // namespace dgsel
