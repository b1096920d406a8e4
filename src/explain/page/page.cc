#include "explain/page/page.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "explain/figures/candidates.h"
#include "explain/page/binning.h"
#include "explain/page/charts.h"
#include "explain/page/html.h"
#include "explain/page/page_tables.h"
#include "explain/page/svg.h"
#include "explain/text/encoding.h"
#include "explain/text/labels.h"

namespace dgsel {
namespace {

// Colours from a palette that stays apart for colour-blind readers; each class serves the
// charts (fill, stroke) and the legends' swatches (background, border).
constexpr std::string_view kStyle =
    "<style>\n"
    "body{font-family:\"Noto Sans CJK JP\",\"Hiragino Sans\",\"Yu Gothic UI\",Meiryo,sans-serif;"
    "margin:0 auto;max-width:78rem;padding:1rem 1.5rem;color:#1b1f24;background:#fff;"
    "line-height:1.55}\n"
    "h1{font-size:1.45rem;margin:.4rem 0}h2{font-size:1.2rem;margin:1.8rem 0 .5rem;"
    "border-bottom:2px solid #d0d7de}h3{font-size:1rem;margin:1rem 0 .3rem}\n"
    "table{border-collapse:collapse;margin:.4rem 0 .8rem;font-variant-numeric:tabular-nums}\n"
    "caption{text-align:left;font-weight:bold;padding:.2rem 0}\n"
    "th,td{border:1px solid #d0d7de;padding:.15rem .55rem;vertical-align:top}\n"
    "thead th{background:#f3f5f7}tbody th{text-align:left;font-weight:normal;"
    "background:#fafbfc}td.n{text-align:right;white-space:nowrap}\n"
    ".note{color:#4a535c;font-size:.92rem;max-width:60rem}\n"
    ".notice{padding:.6rem 1rem;border-left:5px solid;margin:1rem 0;max-width:60rem}\n"
    ".ok{border-color:#1a7f37;background:#eefbf1}.warn{border-color:#bf6a02;"
    "background:#fff6e5}.bad{border-color:#c62828;background:#fdeeee}\n"
    "pre{background:#f6f8fa;padding:.4rem .8rem;overflow:auto}\n"
    ".charts,.pair{display:flex;flex-wrap:wrap;gap:.8rem 1.2rem;align-items:flex-start}\n"
    ".legend{list-style:none;padding:0;margin:.3rem 0;display:flex;flex-wrap:wrap;"
    "gap:.3rem 1.4rem}\n"
    ".sw{display:inline-block;width:.9em;height:.9em;margin-right:.35em;vertical-align:-.1em}\n"
    ".ln{display:inline-block;width:1.6em;height:0;margin-right:.35em;vertical-align:.3em;"
    "border-top:2px solid}\n"
    "svg.chart{max-width:100%;height:auto;font-size:11px;background:#fff}\n"
    "svg text{fill:#24292f}svg .ttl{font-size:13px;font-weight:bold}svg .e{text-anchor:end}"
    "svg .m{text-anchor:middle}\n"
    ".ax,.zero{stroke:#57606a}.grid{stroke:#eaeef2}\n"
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
    "</style>\n";

bool chosen(const Explanation& explanation) {
  return explanation.outcome == SolveOutcome::kOptimal;
}

struct LegendEntry {
  std::string_view css_class;
  std::string_view label;
  bool line = false;  // a line, not a filled swatch
};

void append_legend(std::string& out, std::initializer_list<LegendEntry> entries) {
  out += "<ul class=\"legend\">";
  for (const LegendEntry& entry : entries) {
    out += "<li><span class=\"";
    out += entry.line ? "ln " : "sw ";
    out += entry.css_class;
    out += "\"></span>";
    append_html_text(out, entry.label);
    out += "</li>";
  }
  out += "</ul>\n";
}

void append_charts(std::string& out, const std::vector<std::string>& charts) {
  out += "<div class=\"charts\">\n";
  for (const std::string& chart : charts) {
    out += chart;
    out += '\n';
  }
  out += "</div>\n";
}

// A chart's name: what it shows, and for LP type 0 the group.
std::string chart_name(std::string_view what, const RunParams& p, int g) {
  std::string name(what);
  if (p.lptype == 0) name += " (" + group_symbol(p.lptype, g) + ")";
  return name;
}

// Each trait's spread, by which the charts count.
std::array<double, kMaxTraits> trait_sd(const Explanation& explanation) {
  std::array<double, kMaxTraits> sd{};
  for (int32_t t = 0; t < explanation.ntrait; ++t) sd[t] = explanation.traits[t].spread;
  return sd;
}

// One trait's EBVs of a group's candidates by position.
std::vector<double> trait_values(const RunTables& tables, bool lists_chosen, int g, int32_t t) {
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

void append_response_section(std::string& out, const Explanation& e, std::span<const double> sd) {
  append_element(out, "h2", "希望改良量と反応");
  append_charts(out, {response_chart(e, sd)});
  append_legend(out, {{"des", "希望改良量 (基準形質の LP の反応に合わせた大きさ)"},
                      {"lp", "LP の反応 (分担率 × EBV)"},
                      {"mk", "選抜個体 (S) の平均"}});
  append_element(out, "p",
                 "LP の反応は希望改良量の比を正確に保ちます。S の印は各群の一覧の上位 選抜数 "
                 "頭に付くので、端数の分担率の個体の分だけ、選抜個体の平均はその比からずれます。",
                 "note");
}

void append_reach_section(std::string& out, const Explanation& e, std::span<const double> sd) {
  append_element(out, "h2", "到達できる範囲");
  append_diagnosis_tables(out, e);
  append_charts(out, {reach_chart(e, sd)});
  append_legend(out, {{"rng", "到達できる範囲"},
                      {"mean", "全候補個体の平均", true},
                      {"des", "希望改良量 (最も近い方向での倍率)"},
                      {"lp", "最も近い到達可能な反応"}});
}

// Per trait, a histogram of every group, side by side; the groups of a trait share their
// range.
void append_histograms(std::string& out, const RunTables& tables, const Explanation& e) {
  const RunParams& p = tables.params;
  const bool lists = chosen(e);
  append_element(out, "h2", "形質ごとの分布");
  if (lists) {
    append_legend(out, {{"all", "群の全候補個体"},
                        {"mk", "選抜個体 (S)"},
                        {"mall", "全候補個体の平均", true},
                        {"mmk", "選抜個体の平均", true}});
    append_element(out, "p", "棒の高さは、全候補個体と選抜個体それぞれの中での割合です。", "note");
  } else {
    append_legend(out, {{"all", "群の全候補個体"}, {"mall", "全候補個体の平均", true}});
  }
  std::vector<std::string> pairs;  // one trait's groups stay side by side
  for (int32_t t = 0; t < p.ntrait; ++t) {
    std::array<std::vector<double>, 2> values;
    Extent extent = {};
    for (int g = 0; g < p.groups(); ++g) {
      values[g] = trait_values(tables, lists, g, t);
      const Extent group = extent_of(values[g]);
      extent = g == 0 ? group : joined(extent, group);
    }
    std::string pair = "<div class=\"pair\">";
    for (int g = 0; g < p.groups(); ++g) {
      const Bins bins = bins_over(extent, bin_count(p.ncand[g]));
      const Histogram histogram = histogram_of(values[g], lists ? p.nsel[g] : 0, bins);
      pair += histogram_chart(chart_name(trait_name(t) + " の分布", p, g), histogram);
    }
    pairs.push_back(pair + "</div>");
  }
  append_charts(out, pairs);
}

// Per group, the index against the reference trait's EBV on a grid.
void append_index_charts(std::string& out, const RunTables& tables, const Explanation& e) {
  constexpr int32_t kColumns = 40;
  constexpr int32_t kRows = 30;
  const RunParams& p = tables.params;
  append_element(out, "h2", "選抜指数と基準形質");
  append_legend(
      out,
      {{"a4", "全候補個体 (濃いほど多い)"}, {"m4", "選抜個体 (S)"}, {"thr", "しきい値", true}});
  std::vector<std::string> charts;
  const std::string reference = trait_name(p.iref - 1);
  for (int g = 0; g < p.groups(); ++g) {
    const std::vector<double> x = trait_values(tables, true, g, p.iref - 1);
    const std::span<const double> y(e.index.value[g].data(),
                                    std::min(e.index.value[g].size(), x.size()));
    const double threshold = e.index.threshold[g];
    const Density density =
        density_of(x, y, p.nsel[g], bins_over(extent_of(x), kColumns),
                   bins_over(joined(extent_of(y), {threshold, threshold}), kRows));
    charts.push_back(index_chart(chart_name("指数と" + reference + "の EBV", p, g),
                                 reference + " の EBV", density, threshold));
  }
  append_charts(out, charts);
}

}  // namespace

std::string render_page(const RunTables& tables, const Explanation& explanation) {
  const std::string file = html_text(file_name_utf8(explanation.data_file));
  const std::array<double, kMaxTraits> sd_of = trait_sd(explanation);
  const std::span<const double> sd(sd_of.data(), static_cast<size_t>(explanation.ntrait));
  std::string out;
  out.reserve(size_t{1} << 18);
  out += kPageHead;
  out += "<title>dgsel-explain: " + file + "</title>\n";
  out += kStyle;
  out += "</head>\n<body>\n<header>\n<h1>選抜の説明</h1>\n<p>データファイル <code>" + file +
         "</code> を dgsel と同じ手順で読み、解いた結果です。</p>\n</header>\n<main>\n";
  append_run_table(out, explanation);
  append_outcome(out, explanation);
  switch (explanation.outcome) {
    case SolveOutcome::kOptimal:
      append_trait_table(out, explanation);
      append_response_section(out, explanation, sd);
      append_element(out, "h2", "分担率");
      append_group_table(out, explanation);
      append_fractional_table(out, tables, explanation);
      append_element(out, "h2", "妥当性");
      append_validity(out, explanation);
      append_element(out, "h2", "選抜指数");
      append_index_tables(out, explanation);
      break;
    case SolveOutcome::kInfeasible:
      append_reach_section(out, explanation, sd);
      break;
    case SolveOutcome::kBrokenSolution:
      append_element(out, "h2", "妥当性");
      append_validity(out, explanation);
      break;
    case SolveOutcome::kPhase1Limit:
    case SolveOutcome::kPhase2Limit:
    case SolveOutcome::kOverflow:
      break;
  }
  if (explanation.outcome != SolveOutcome::kOverflow) append_histograms(out, tables, explanation);
  if (chosen(explanation) && explanation.index.found) {
    append_index_charts(out, tables, explanation);
  }
  out +=
      "</main>\n<footer>\n<p class=\"note\">候補個体ごとの分担率、選抜と指数は --csv "
      "で一覧に書き出せます。</p>\n</footer>\n</body>\n</html>\n";
  return out;
}

}  // namespace dgsel
