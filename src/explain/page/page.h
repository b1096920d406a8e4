// The selection as one self-contained web page: the summary tables and charts in inline SVG.
#ifndef DGSEL_EXPLAIN_PAGE_PAGE_H_
#define DGSEL_EXPLAIN_PAGE_PAGE_H_

#include <string>

#include "driver/selection.h"
#include "explain/figures/explanation.h"

namespace dgsel {

// The whole page, UTF-8, with inline CSS and SVG: nothing is fetched and no script runs.
std::string render_page(const RunTables& tables, const Explanation& explanation);

}  // namespace dgsel

#endif  // DGSEL_EXPLAIN_PAGE_PAGE_H_
