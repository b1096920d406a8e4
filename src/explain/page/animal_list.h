// The marked animals, the ones dgsel's report marks S, as the page lists them.
#ifndef DGSEL_EXPLAIN_PAGE_ANIMAL_LIST_H_
#define DGSEL_EXPLAIN_PAGE_ANIMAL_LIST_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "driver/selection.h"
#include "explain/figures/explanation.h"
#include "explain/page/page_tables.h"

namespace dgsel {

// The most marked animals a group's table lists. A herd's selection is a few sires and a few
// hundred dams at most; 300 rows of 20 traits are about 200 KB of the page and a table a
// phone scrolls through at once. Every candidate is in the CSV.
inline constexpr int32_t kListedAnimals = 300;

// A solved run: per group a table of its marked animals in list order (identification
// number, list rank, share, index, EBVs), at most kListedAnimals of them, and where there are
// more, a line that says how many the CSV holds besides (`csv_file_utf8`, when one is
// written).
void append_marked_animals(std::string& out, const RunTables& tables,
                           const Explanation& explanation, const FigureScales& scales,
                           std::string_view csv_file_utf8);

}  // namespace dgsel

#endif  // DGSEL_EXPLAIN_PAGE_ANIMAL_LIST_H_
