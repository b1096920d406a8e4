#include "lp/stndrd.h"

#include <cstddef>

namespace dgsel {
namespace {

// The sums of a(i,j) * bound(j) over the structural columns, one for the coefficients above
// tol (with `above_bound`) and one for those below -tol (with `below_bound`), each in column
// order.
struct RowExtremes {
  double above;
  double below;
};

RowExtremes row_sums(const double* amat, int32_t ncol, int32_t nrow, int32_t i,
                     const double* above_bound, const double* below_bound, double tol) {
  RowExtremes sums{0.0, 0.0};
  for (int32_t j = 0; j < ncol; ++j) {
    const double a = amat[static_cast<std::ptrdiff_t>(j) * nrow + i];
    if (a > tol) {
      sums.above += a * above_bound[j];
    } else if (a < -tol) {
      sums.below += a * below_bound[j];
    }
  }
  return sums;
}

}  // namespace

void stndrd(int32_t& nvar, int32_t ncol, int32_t nrow, double* amat, const double* rhs,
            double* cost, double* xlow, double* xupp, const int32_t* ctype, double tol) {
  nvar = ncol;
  for (int32_t i = 0; i < nrow; ++i) {
    const int32_t c = ctype[i];
    if (c == 0) continue;
    const int32_t s = nvar++;
    double* col = amat + static_cast<std::ptrdiff_t>(s) * nrow;
    for (int32_t q = 0; q < nrow; ++q) col[q] = 0.0;
    col[i] = static_cast<double>(c);
    cost[s] = 0.0;
    xlow[s] = 0.0;
    if (c == 1) {
      const RowExtremes least = row_sums(amat, ncol, nrow, i, xlow, xupp, tol);
      xupp[s] = rhs[i] - least.above - least.below;
    } else {
      const RowExtremes most = row_sums(amat, ncol, nrow, i, xupp, xlow, tol);
      xupp[s] = -rhs[i] + most.above + most.below;
    }
  }
}

}  // namespace dgsel
