// Row scaling of the constraint matrix before the simplex starts.
#ifndef DGSEL_LP_SCALING_H_
#define DGSEL_LP_SCALING_H_

#include <cstdint>

namespace dgsel {

// Divides every row i >= 1 and its right-hand side by the row's largest absolute coefficient
// over the ncol columns (amat by columns, nrow apart); row 0 is never scaled (factor 1). A row
// without a nonzero coefficient keeps factor 1, so it stays a plain zero row that the drive-out
// deletes as redundant when its right-hand side is 0. NaN coefficients never raise a maximum.
// scale receives the nrow factors. The variables are unchanged, so nothing is unscaled later.
void scale_rows(int32_t ncol, int32_t nrow, double* amat, double* rhs, double* scale);

}  // namespace dgsel

#endif  // DGSEL_LP_SCALING_H_
