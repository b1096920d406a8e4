#include "report/report.h"
#include "report/sort.h"

namespace dgsel {

void choose_selected(GroupList& group) {
  const int32_t n = group.ncand;
  if (n <= 0) return;
  for (int32_t i = 0; i < n; ++i) group.ebv_row[i] = group.first_row + i;
  qsortl(0, n - 1, group.lpval, group.idno, group.ebv_row);

  // Exact comparisons: a value that differs from the top or from 0 only by rounding
  // belongs to neither block. When the top value is 0 itself the zero entries are the top
  // block and no zero block is formed.
  const double top = group.lpval[0];
  int32_t ntop = 1;
  int32_t nzero = 0;
  int32_t izero = n;  // 0-based; n when no entry is exactly 0
  for (int32_t i = 1; i < n; ++i) {
    if (group.lpval[i] == top) {
      ++ntop;
    } else if (group.lpval[i] == 0.0) {
      if (nzero == 0) izero = i;
      ++nzero;
    }
  }

  // Equal LP values at the top and at 0 are listed by identification number, so that ties
  // at the selection boundary go to the smallest numbers.
  qsorts(0, ntop - 1, group.idno, group.lpval, group.ebv_row);
  qsorts(izero, izero + nzero - 1, group.idno, group.lpval, group.ebv_row);
}

}  // namespace dgsel
