// Standard form: every inequality row becomes an equality with a bounded slack column.
#ifndef DGSEL_LP_STNDRD_H_
#define DGSEL_LP_STNDRD_H_

#include <cstdint>

namespace dgsel {

// nvar = ncol plus one slack column per row with a nonzero ctype, appended in row order to
// amat (columns nrow apart), cost (0) and the bounds. The slack of an at-most row (ctype 1,
// coefficient +1) ranges from 0 to rhs minus the smallest value the row takes within the
// bounds; the surplus of any other nonzero type (coefficient ctype, -1 for at-least rows) from
// 0 to the largest value minus rhs. Only the structural columns enter those extremes, and
// coefficients within tol are ignored.
void stndrd(int32_t& nvar, int32_t ncol, int32_t nrow, double* amat, const double* rhs,
            double* cost, double* xlow, double* xupp, const int32_t* ctype, double tol);

}  // namespace dgsel

#endif  // DGSEL_LP_STNDRD_H_
