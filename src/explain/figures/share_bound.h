// Where a candidate's share stands against its bounds, 0 and the upper share 1 / nsel: one
// judgement for every output that counts, lists or marks the shares between them.
#ifndef DGSEL_EXPLAIN_FIGURES_SHARE_BOUND_H_
#define DGSEL_EXPLAIN_FIGURES_SHARE_BOUND_H_

#include <cstdint>

namespace dgsel {

enum class ShareBound {
  kZero,        // at 0 (or below it)
  kFractional,  // strictly between 0 and the upper share
  kUpper,       // at the upper share (or above it)
};

// A share within this share of the upper share of a bound is at that bound. A variable that
// ends basic but on a bound carries the rounding of the solver's updates: 2.7e-16 for 0,
// 0.0999999999999996 for 0.1 where candidates tie, and no breeder would call either a share
// between the bounds. Genuine fractional shares lie far further in (a share is a ratio of the
// LP's coefficients, not a residue).
inline constexpr double kShareRounding = 1.0e-9;

// The share of a candidate in a group of `nsel` selected (nsel > 0): at 0 up to and including
// kShareRounding / nsel, at the upper share from 1 / nsel less that, fractional strictly
// between; a NaN share counts as at 0.
ShareBound share_bound(double share, int32_t nsel);

// share_bound(share, nsel) == ShareBound::kFractional: what every output calls fractional
// ("中間").
bool is_fractional(double share, int32_t nsel);

}  // namespace dgsel

#endif  // DGSEL_EXPLAIN_FIGURES_SHARE_BOUND_H_
