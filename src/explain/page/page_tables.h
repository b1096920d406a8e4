// The page's tables: the run, how the solve ended, and the figures of the summary, each a
// <table> with a caption and headed columns.
#ifndef DGSEL_EXPLAIN_PAGE_PAGE_TABLES_H_
#define DGSEL_EXPLAIN_PAGE_PAGE_TABLES_H_

#include <string>

#include "driver/selection.h"
#include "explain/figures/explanation.h"

namespace dgsel {

// The run's parameters, counts, iterations and time.
void append_run_table(std::string& out, const Explanation& explanation);

// How the solve ended, in plain words, with dgsel's own message when it printed one; a
// warning when the report cannot show some identification numbers.
void append_outcome(std::string& out, const Explanation& explanation);

// A solved run: per trait the desired gains, the LP's and the marked animals' responses.
void append_trait_table(std::string& out, const Explanation& explanation);

// A solved run: per group the counts of shares at the upper share and between the bounds,
// and the index threshold.
void append_group_table(std::string& out, const Explanation& explanation);

// Whether the shares meet the LP rebuilt from the data, row by row (or that it is unchecked).
void append_validity(std::string& out, const Explanation& explanation);

// A solved run: the index weights and the check of every share against its threshold.
void append_index_tables(std::string& out, const Explanation& explanation);

// A solved run: the candidates whose shares lie strictly between 0 and the upper share.
void append_fractional_table(std::string& out, const RunTables& tables,
                             const Explanation& explanation);

// A run without feasible shares: per trait the reachable range, the candidates' mean and the
// nearest reachable direction, the traits that give way, and the desired gains to try instead.
void append_diagnosis_tables(std::string& out, const Explanation& explanation);

}  // namespace dgsel

#endif  // DGSEL_EXPLAIN_PAGE_PAGE_TABLES_H_
