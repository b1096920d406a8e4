#include "lp/scaling.h"

#include <cmath>
#include <cstddef>

namespace dgsel {

void scale_rows(int32_t ncol, int32_t nrow, double* amat, double* rhs, double* scale) {
  if (nrow == 0) return;
  scale[0] = 1.0;
  for (int32_t i = 1; i < nrow; ++i) scale[i] = 0.0;
  // A maximum is exact and independent of order, so the column sweep gives the row maxima.
  for (int32_t j = 0; j < ncol; ++j) {
    const double* col = amat + static_cast<std::ptrdiff_t>(j) * nrow;
    for (int32_t i = 1; i < nrow; ++i) {
      const double a = std::fabs(col[i]);
      if (a > scale[i]) scale[i] = a;
    }
  }
  for (int32_t i = 1; i < nrow; ++i) {
    if (scale[i] == 0.0) scale[i] = 1.0;
  }
  for (int32_t i = 0; i < nrow; ++i) rhs[i] = rhs[i] / scale[i];
  for (int32_t j = 0; j < ncol; ++j) {
    double* col = amat + static_cast<std::ptrdiff_t>(j) * nrow;
    for (int32_t i = 0; i < nrow; ++i) col[i] = col[i] / scale[i];
  }
}

}  // namespace dgsel
