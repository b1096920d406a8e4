// The selection as CSV: one line per candidate, for spreadsheets and herd-book software.
#ifndef DGSEL_EXPLAIN_CSV_CSV_H_
#define DGSEL_EXPLAIN_CSV_CSV_H_

#include <string>

#include "driver/selection.h"
#include "explain/figures/explanation.h"

namespace dgsel {

// A header line, then one line per candidate in report order (group 1's list, then group
// 2's): group (as the plan file names it: male, female, or candidates for LP type 1's one
// group), list rank, identification number, share, fractional (1 or 0, as is_fractional
// judges the share), selected (1 or 0), index value (empty when no index was found), and the
// EBVs, headed by the traits' names from the plan file or ebv1 .. ebvN. ASCII unless a trait's
// name is not; then UTF-8 with a byte order mark. Reals in the shortest form that reads
// back to the same double. Lines end in CR LF. After an optimal solve the lists are chosen;
// after any other the candidates stand in data-file order, the rank their position there,
// with no share and none selected.
std::string render_csv(const RunTables& tables, const Explanation& explanation);

}  // namespace dgsel

#endif  // DGSEL_EXPLAIN_CSV_CSV_H_
