/*
 * Sorts a share with two comparisons, upper bound first; a NaN fails both and so falls through to
 * zero, as does a negative share.
 */
#include "explain/figures/share_bound.h"

namespace dgsel {

ShareBound share_bound(double share, int32_t nsel) {
  const double upper = 1.0 / nsel;
  const double rounding = kShareRounding * upper;
  if (share >= upper - rounding) return ShareBound::kUpper;
  if (share > rounding) return ShareBound::kFractional;
  return ShareBound::kZero;
}

bool is_fractional(double share, int32_t nsel) {
  return share_bound(share, nsel) == ShareBound::kFractional;
}

}  // namespace dgsel
