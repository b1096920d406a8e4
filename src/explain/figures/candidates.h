// Where a candidate's figures stand in the run's tables, whether or not the lists are chosen.
#ifndef DGSEL_EXPLAIN_FIGURES_CANDIDATES_H_
#define DGSEL_EXPLAIN_FIGURES_CANDIDATES_H_

#include <cstddef>
#include <cstdint>

#include "driver/selection.h"

namespace dgsel {

// The EBV row of group g's candidate at position i: once the lists are chosen (the solve was
// optimal) the entry's own row; before, positions are in data-file order, group 2's rows
// after group 1's.
inline int32_t candidate_row(const RunTables& tables, bool chosen, int g, int32_t i) {
  if (chosen) return tables.candidates.ebvrow[g][i];
  return (g == 0 ? 0 : tables.params.ncand[0]) + i;
}

// The EBVs of EBV row `row` (the LP's column), trait 1 first.
inline const double* ebv_of_row(const RunTables& tables, int32_t row) {
  return &tables.candidates.ebv[static_cast<size_t>(row) * kMaxTraits];
}

// The candidate's EBVs, trait 1 first.
inline const double* candidate_ebv(const RunTables& tables, bool chosen, int g, int32_t i) {
  return ebv_of_row(tables, candidate_row(tables, chosen, g, i));
}

}  // namespace dgsel

#endif  // DGSEL_EXPLAIN_FIGURES_CANDIDATES_H_
