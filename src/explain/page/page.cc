/*
 * Assembles the whole page in one string, from top to bottom, so the order of the calls in
 * render_page is the order of the page. The outcome decides which sections appear: an optimal one
 * gets responses, marked animals and the index, an infeasible one a suggestion and the reach, and
 * the rest neither. Spreads and figure scales are computed once and passed down, so that charts
 * and tables measure a trait alike. Each section pairs its charts with a legend whose classes must
 * exist in kChartStyle.
 */
#include "explain/page/page.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "explain/figures/candidates.h"
#include "explain/page/animal_list.h"
#include "explain/page/binning.h"
#include "explain/page/charts.h"
#include "explain/page/html.h"
#include "explain/page/page_frame.h"
#include "explain/page/page_tables.h"
#include "explain/page/svg.h"
#include "explain/text/encoding.h"
#include "explain/text/labels.h"

namespace dgsel {
namespace {

// Colours from a palette that stays apart for colour-blind readers; each class serves the
// charts (fill, stroke) and the legends' swatches (background, border).
constexpr std::string_view kChartStyle =
    ".des{fill:#4d4d4d;background:#4d4d4d}.lp{fill:#0072b2;background:#0072b2}"
    ".mk{fill:#d55e00;fill-opacity:.8;background:#d55e00}\n"
    ".all{fill:#b4bcc5;background:#b4bcc5}.rng{fill:#dde3ea;background:#dde3ea}\n"
    ".mean{stroke:#1b1f24;stroke-width:2;border-color:#1b1f24}"
    ".mall{stroke:#1b1f24;stroke-width:1.5;stroke-dasharray:4 3;border-top-style:dashed;"
    "border-color:#1b1f24}.mmk{stroke:#a33f00;stroke-width:2;border-color:#a33f00}\n"
    ".thr{stroke:#0072b2;stroke-width:1.5;stroke-dasharray:6 3;border-top-style:dashed;"
    "border-color:#0072b2}\n"
    ".a1,.a2,.a3,.a4,.a5,.a6{fill:#3b4252;background:#3b4252}.a1{fill-opacity:.12}"
    ".a2{fill-opacity:.24}.a3{fill-opacity:.36}.a4{fill-opacity:.48}.a5{fill-opacity:.6}"
    ".a6{fill-opacity:.72}\n"
    ".m1,.m2,.m3,.m4,.m5,.m6{fill:#d55e00;background:#d55e00}.m1{fill-opacity:.35}"
    ".m2{fill-opacity:.48}.m3{fill-opacity:.61}.m4{fill-opacity:.74}.m5{fill-opacity:.87}\n"
    ".pair{display:flex;flex-wrap:wrap;gap:.8rem 1.2rem}\n";

// The traits whose histograms share one figure and its legend: on a wide screen two rows of
// them, on paper a third of a sheet.
constexpr int32_t kTraitsPerFigure = 4;

// An optimal outcome is what gives marked animals and an index. This one test therefore decides on
// the marked series, their legends, the index section and the share tables.
bool chosen(const Explanation& explanation) {
  return explanation.outcome == SolveOutcome::kOptimal;
}

// A chart's name: what it shows, and for LP type 0 the group.
std::string chart_name(std::string_view what, const RunParams& p, int g) {
  std::string name(what);
  if (p.lptype == 0) name += " (" + group_name(p.lptype, g) + ")";
  return name;
}

// Each trait's spread, by which the charts count.
std::array<double, kMaxTraits> trait_sd(const Explanation& explanation) {
  // Entries from ntrait on stay 0; render_page cuts the array to the first ntrait before the
  // charts see it.
  std::array<double, kMaxTraits> sd{};
  for (int32_t t = 0; t < explanation.ntrait; ++t) sd[t] = explanation.traits[t].spread;
  return sd;
}

// One trait's EBVs of a group's candidates by position.
std::vector<double> trait_values(const RunTables& tables, bool lists_chosen, int g, int32_t t) {
  // Values keep the order of the group's list. The histogram and the index grid rely on it,
  // because they tell the marked animals by position, the first nsel, and not by a flag.
  std::vector<double> values(static_cast<size_t>(tables.params.ncand[g]));
  for (int32_t i = 0; i < tables.params.ncand[g]; ++i) {
    values[i] = candidate_ebv(tables, lists_chosen, g, i)[t];
  }
  return values;
}

Bins bins_over(Extent extent, int32_t count) {
  const Span span = with_room(extent.least, extent.largest);
  return {span.low, span.high, count};
}

Extent joined(Extent a, Extent b) {
  return {std::min(a.least, b.least), std::max(a.largest, b.largest)};
}

void append_response_section(std::string& out, const Explanation& e, std::span<const double> sd,
                             const FigureScales& scales) {
  append_element(out, "h2", "選抜反応");
  // The classes name the same colours in the chart and in the legend, so a renamed class has to
  // change in the chart, in kChartStyle and here.
  append_figure(out, response_chart(e, sd),
                {{"des", "希望改良量 (基準形質の LP の選抜反応に合わせた大きさ)"},
                 {"lp", "LP の選抜反応 (寄与割合 × EBV の和)"},
                 {"mk", "S印の個体の選抜反応"}});
  append_trait_table(out, e, scales);
  append_element(out, "p",
                 "LP の選抜反応は希望改良量の比を正確に保ちます。S印は各群の一覧の上位から選抜数ま"
                 "での個体に付くので、中間の寄与割合の個体の分だけ、S印の個体の選抜反応はその比か"
                 "らずれます。",
                 "note");
}

void append_reach_section(std::string& out, const Explanation& e, std::span<const double> sd,
                          const FigureScales& scales) {
  append_element(out, "h2", "到達できる範囲");
  // The third value asks for a line in the legend instead of a filled swatch, to match the stroke
  // that draws the mean.
  append_figure(out, reach_chart(e, sd),
                {{"rng", "到達できる範囲"},
                 {"mean", "全候補の平均", true},
                 {"des", "希望改良量 (最も近い到達可能点での倍率)"},
                 {"lp", "最も近い到達可能点"}});
  append_reach_table(out, e, scales);
}

// Per trait, a histogram of every group, side by side; the groups of a trait share their
// range. A few traits share a figure and its legend.
void append_histograms(std::string& out, const RunTables& tables, const Explanation& e) {
  const RunParams& p = tables.params;
  const bool lists = chosen(e);
  append_element(out, "h2", "形質ごとの分布");
  if (lists) {
    append_element(out, "p", "棒の高さは、群の全候補と S印の個体それぞれの中での割合です。",
                   "note");
  }
  std::string charts;
  for (int32_t t = 0; t < p.ntrait; ++t) {
    std::array<std::vector<double>, 2> values;
    // The first group replaces this start value instead of being joined with it; otherwise the
    // range could stretch to a value that no candidate has.
    Extent extent = {};
    for (int g = 0; g < p.groups(); ++g) {
      values[g] = trait_values(tables, lists, g, t);
      const Extent group = extent_of(values[g]);
      extent = g == 0 ? group : joined(extent, group);
    }
    charts += "<div class=\"pair\">";  // one trait's groups stay side by side
    for (int g = 0; g < p.groups(); ++g) {
      // The groups share the range but not the number of bins, which follows each group's own
      // size. Bars can therefore differ in width between the charts of a pair.
      const Bins bins = bins_over(extent, bin_count(p.ncand[g]));
      // With 0 as the count no candidate is taken as marked, which suits a run whose marks were
      // never settled.
      const Histogram histogram = histogram_of(values[g], lists ? p.nsel[g] : 0, bins);
      const TraitLabel& label = e.trait_labels[t];
      charts += histogram_chart(chart_name(name_then(trait_name(label, t), "の分布"), p, g),
                                ebv_axis_name(label, t), histogram);
    }
    charts += "</div>\n";
    // Charts pile up until a figure is full or the traits run out. With 6 traits a figure is
    // written after the fourth and another after the sixth; without the second test the last two
    // would be lost.
    if ((t + 1) % kTraitsPerFigure != 0 && t + 1 != p.ntrait) continue;
    if (lists) {
      append_figure(out, charts,
                    {{"all", "群の全候補"},
                     {"mk", "S印の個体"},
                     {"mall", "全候補の平均", true},
                     {"mmk", "S印の個体の平均", true}});
    } else {
      append_figure(out, charts, {{"all", "群の全候補"}, {"mall", "全候補の平均", true}});
    }
    charts.clear();
  }
}

// Per group, the index against the reference trait's EBV on a grid; the weights and their
// check.
void append_index_section(std::string& out, const RunTables& tables, const Explanation& e) {
  constexpr int32_t kColumns = 40;
  constexpr int32_t kRows = 30;
  const RunParams& p = tables.params;
  append_element(out, "h2", "選抜指数");
  if (e.index.found) {
    std::string charts;
    // iref counts from 1 and the arrays from 0, so a reference trait 1 reads entry 0.
    const TraitLabel& label = e.trait_labels[p.iref - 1];
    const std::string reference = trait_name(label, p.iref - 1);
    for (int g = 0; g < p.groups(); ++g) {
      // Passing true is right because render_page calls this section for an optimal outcome alone.
      const std::vector<double> x = trait_values(tables, true, g, p.iref - 1);
      // The index values are cut to the number of candidates, so that no y is left without its x.
      const std::span<const double> y(e.index.value[g].data(),
                                      std::min(e.index.value[g].size(), x.size()));
      const double threshold = e.index.threshold[g];
      // The threshold is joined to the range of the index values, so its line stays on the chart
      // even when every value lies on one side of it.
      const Density density =
          density_of(x, y, p.nsel[g], bins_over(extent_of(x), kColumns),
                     bins_over(joined(extent_of(y), {threshold, threshold}), kRows));
      charts += index_chart(chart_name(name_then("選抜指数と" + reference, "の EBV"), p, g),
                            ebv_axis_name(label, p.iref - 1), density, threshold);
      charts += '\n';
    }
    append_figure(out, charts,
                  {{"a4", "全候補 (濃いほど多い)"}, {"m4", "S印の個体"}, {"thr", "閾値", true}});
  }
  // Called even when no index was found, since it then writes the notice that explains the absent
  // chart.
  append_index_tables(out, e);
}

}  // namespace

std::string render_page(const RunTables& tables, const Explanation& explanation,
                        const PageRun& run) {
  const Explanation& e = explanation;
  const std::string file = file_name_utf8(e.data_file);
  const std::array<double, kMaxTraits> sd_of = trait_sd(e);
  const std::span<const double> sd(sd_of.data(), static_cast<size_t>(e.ntrait));
  const FigureScales scales = figure_scales(e);
  std::string out;
  out.reserve(size_t{1} << 18);
  // kChartStyle has to follow the shared sheet: .ln sets a solid border, and .mall and .thr turn
  // it dashed with the same specificity, so the later rule wins.
  open_page(out, "dgsel-explain: " + file, kChartStyle);
  append_page_header(out, "選抜の説明",
                     {"dgsel-explain", DGSEL_VERSION, file, file_name_utf8(e.plan_file), run.date});
  out += "<main>\n";
  append_outcome(out, e);
  switch (e.outcome) {
    case SolveOutcome::kOptimal:
      append_response_section(out, e, sd, scales);
      append_element(out, "h2", "S印の個体");
      append_marked_animals(out, tables, e, scales, file_name_utf8(run.csv_file));
      break;
    case SolveOutcome::kInfeasible:
      append_element(out, "h2", "代わりの希望改良量 (案)");
      append_suggestion(out, e);
      append_reach_section(out, e, sd, scales);
      break;
    // These outcomes have no section of their own. They are listed instead of falling under a
    // default, so a compiler that checks switches can point out a newly added outcome.
    case SolveOutcome::kPhase1Limit:
    case SolveOutcome::kPhase2Limit:
    case SolveOutcome::kOverflow:
    case SolveOutcome::kBrokenSolution:
      break;
  }
  // After an overflow the page holds the outcome notices and the run table, without charts.
  if (e.outcome != SolveOutcome::kOverflow) append_histograms(out, tables, e);
  if (chosen(e)) append_index_section(out, tables, e);

  append_element(out, "h2", "詳細");
  if (chosen(e)) {
    append_group_table(out, e, scales);
    append_fractional_table(out, tables, e, scales);
  }
  // A broken solution gets the validity table too, because its rows show which condition failed
  // and by how much.
  if (chosen(e) || e.outcome == SolveOutcome::kBrokenSolution) append_validity(out, e, scales);
  append_run_table(out, e);
  out += "</main>\n<footer>\n";
  append_element(out, "p",
                 run.csv_file.empty()
                     ? "候補ごとの寄与割合、S印と選抜指数は --csv で一覧に書き出せます。"
                     : "候補ごとの寄与割合、S印と選抜指数の一覧は " + file_name_utf8(run.csv_file) +
                           " にあります。",
                 "note");
  out += "</footer>\n</body>\n</html>\n";
  return out;
}

}  // namespace dgsel
