// The page's charts, each one <svg class="chart">: the responses per trait against the desired
// gains, a trait's distribution in a group with the marked animals over it, and the index
// against the reference trait's EBV with the threshold.
#ifndef DGSEL_EXPLAIN_PAGE_CHARTS_H_
#define DGSEL_EXPLAIN_PAGE_CHARTS_H_

#include <span>
#include <string>
#include <string_view>

#include "explain/figures/explanation.h"
#include "explain/page/binning.h"

namespace dgsel {

// Per trait: the desired gains at the LP's response of the reference trait, the LP's
// responses and the marked animals' mean EBVs, each in units of the trait's EBV standard
// deviation (`sd`, one per trait), so that traits of any scale share one axis.
std::string response_chart(const Explanation& explanation, std::span<const double> sd);

// For a run without feasible shares, per trait and in the same units: the range of responses
// the trait can reach, the candidates' mean and, once the nearest reachable direction is
// found, its responses and the desired gains at its multiple.
std::string reach_chart(const Explanation& explanation, std::span<const double> sd);

// A histogram of one trait in one group: every candidate's share of the group per bin, and
// over it the marked animals' share of the marked per bin, with both means; the x axis
// named `x_label` (the trait's EBV).
std::string histogram_chart(std::string_view name, std::string_view x_label,
                            const Histogram& histogram);

// Every candidate of a group on a grid of the reference trait's EBV (x) against the index
// (y), the marked ones over them, and the group's threshold across.
std::string index_chart(std::string_view name, std::string_view x_label, const Density& density,
                        double threshold);

}  // namespace dgsel

#endif  // DGSEL_EXPLAIN_PAGE_CHARTS_H_
