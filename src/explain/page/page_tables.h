// The page's tables and notices: how the solve ended, the responses, the shares, the
// validity, the index, and for a run without feasible shares the gains to try and the reach;
// each table with a caption and headed columns.
#ifndef DGSEL_EXPLAIN_PAGE_PAGE_TABLES_H_
#define DGSEL_EXPLAIN_PAGE_PAGE_TABLES_H_

#include <array>
#include <string>

#include "driver/selection.h"
#include "explain/figures/explanation.h"

namespace dgsel {

// What the page's figures round at (page_figure), found once per page so that a figure
// reads the same wherever it stands: every share at the upper share of the group with the
// most selected (one precision for all shares), a trait's EBVs and responses at its spread
// (1 for a trait without), the index at its largest value. A column of every trait's figures
// takes the decimals the trait with the least spread asks for.
struct FigureScales {
  double share = 0.0;
  std::array<double, kMaxTraits> trait{};
  int32_t trait_decimals = 0;
  double index = 0.0;
};
FigureScales figure_scales(const Explanation& explanation);

// How the solve ended, in plain words, and under it what the run warns of (identification
// numbers the report cannot show), then dgsel's own message when it printed one.
void append_outcome(std::string& out, const Explanation& explanation);

// A solved run: per trait the desired gains, the LP's and the marked animals' responses.
void append_trait_table(std::string& out, const Explanation& explanation,
                        const FigureScales& scales);

// A solved run: per group the counts of shares at the upper share and between the bounds,
// and the index threshold.
void append_group_table(std::string& out, const Explanation& explanation,
                        const FigureScales& scales);

// A solved run: the candidates whose shares lie strictly between 0 and the upper share, as
// is_fractional judges them (the group table's count).
void append_fractional_table(std::string& out, const RunTables& tables,
                             const Explanation& explanation, const FigureScales& scales);

// Whether the shares meet the LP rebuilt from the data, row by row (or that it is unchecked).
void append_validity(std::string& out, const Explanation& explanation, const FigureScales& scales);

// A solved run: the index weights and the check of every share against its threshold.
void append_index_tables(std::string& out, const Explanation& explanation);

// A run without feasible shares: the desired gains to try instead and the traits that must
// give way, first of all; then per trait the reachable range, the candidates' mean and the
// nearest reachable point.
void append_suggestion(std::string& out, const Explanation& explanation);
void append_reach_table(std::string& out, const Explanation& explanation,
                        const FigureScales& scales);

// The run's parameters, counts, iterations and time.
void append_run_table(std::string& out, const Explanation& explanation);

}  // namespace dgsel

#endif  // DGSEL_EXPLAIN_PAGE_PAGE_TABLES_H_
