// The selection as one self-contained web page: the summary tables and charts in inline SVG.
#ifndef DGSEL_EXPLAIN_PAGE_PAGE_H_
#define DGSEL_EXPLAIN_PAGE_PAGE_H_

#include <string>

#include "driver/selection.h"
#include "explain/figures/explanation.h"

namespace dgsel {

// What the page tells of its run besides the explanation.
struct PageRun {
  std::string date;      // when the run started (page_date): the program reads the clock
  std::string csv_file;  // the CSV written beside the page, as the command line names it; empty
                         // when none is
};

// The whole page, UTF-8, with inline CSS and SVG: nothing is fetched and no script runs.
// What a breeder acts on comes first: how the solve ended and what it warns of, then the
// responses and the marked animals (or, without feasible shares, the gains to try and the
// reach), then the charts, and the details (shares, validity, the run) last.
std::string render_page(const RunTables& tables, const Explanation& explanation,
                        const PageRun& run);

}  // namespace dgsel

#endif  // DGSEL_EXPLAIN_PAGE_PAGE_H_
