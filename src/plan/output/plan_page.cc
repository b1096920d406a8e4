/*
 * Builds the HTML page by appending to one string, with the outcome deciding which sections
 * appear. render_plan_page opens the page, the notice and table helpers append their parts in
 * reading order, and the two chart functions return finished SVG for append_figure to place.
 * Figures go through fixed or percent, which keep the decimals alike. The colour classes in kStyle
 * are used by both the charts' marks and the legends, so renaming one means changing the style,
 * the drawing call and the legend together.
 */
#include "plan/output/plan_page.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "explain/page/html.h"
#include "explain/page/page_frame.h"
#include "explain/page/svg.h"
#include "explain/text/labels.h"
#include "explain/text/number_text.h"
#include "plan/output/plan_labels.h"

namespace dgsel {
namespace {

// The plans in blue, dgsel's marked animals in orange, its LP in grey: colours that stay
// apart for colour-blind readers. The rest of the style is the shared frame's.
constexpr std::string_view kStyle =
    "tr.chosen td{font-weight:bold;background:#eef6fc}.ids{word-break:break-all}\n"
    ".pl{fill:#0072b2}.fr{stroke:#0072b2;stroke-width:1.5}.ch{fill:none;stroke:#0072b2;"
    "stroke-width:2}.mk{fill:#d55e00}.lp{fill:#6e7781}.des{fill:#4d4d4d}\n"
    ".sw.pl{background:#0072b2}.sw.mk{background:#d55e00}.sw.lp{background:#6e7781}"
    ".sw.des{background:#4d4d4d}\n";

// The charts' width: on a phone of 390 px their 12 px text shows at 10 px.
constexpr int kChartWidth = 440;

// A stopped search ran out of time but still holds a plan, so it counts; kNotFound ran out of time
// with none. The tables and the chart ask this before they read a search's value, bound, gap or
// figures.
bool has_plan(const PlanSearch& search) {
  return search.status == PlanSearchStatus::kProven || search.status == PlanSearchStatus::kStopped;
}

std::string fixed(double value, int decimals) {
  return std::isfinite(value) ? fixed_figure(value, decimals) : "-";
}

// Takes a fraction, not a percentage: 0.0123 gives "1.23%".
std::string percent(double fraction) { return fixed(100.0 * fraction, 2) + "%"; }

// A square marker of `half` pixels each way.
void marker(Bars& bars, double x, double y, double half) {
  bars.add(x - half, x + half, y - half, y + half);
}

void notice(const PlanResult& r, std::string& out) {
  std::string css = "ok";
  std::string text;
  switch (r.outcome) {
    case PlanOutcome::kPlan:
      // A stopped search still gives a usable plan, but its k is not proven best, so the notice
      // turns from ok to warn.
      css = r.plan.status == PlanSearchStatus::kProven ? "ok" : "warn";
      text = "計画: ずれの限度" + fixed(r.limit, 4) + " SD、k " + fixed(r.plan.value, 5) +
             "、上界" + fixed(r.plan.bound, 5) + "、差" + percent(r.plan.gap) + " (" +
             status_word(r.plan) + ")";
      // lp_k is the divisor here, so the share is added only when dgsel has a selection to compare
      // with.
      if (r.has_dgsel_selection())
        text += "、dgsel の LP の k に対し" + percent(r.plan.value / r.lp_k);
      break;
    case PlanOutcome::kNoPlan:
      css = "bad";
      text = "計画なし: 条件を満たし、希望の向きに進む選び方はありません。";
      break;
    case PlanOutcome::kNotFound:
      css = "bad";
      text = "時間内に計画が見つかりませんでした。";
      break;
    case PlanOutcome::kFailed:
      css = "bad";
      text = "ソルバーが答えを出せませんでした。";
      break;
  }
  out += "<p class=\"notice " + css + "\">";
  append_html_text(out, text);
  out += "</p>\n";
}

void frontier_table(const PlanResult& r, std::string& out) {
  out +=
      "<div class=\"wide\"><table>\n<thead><tr><th>限度 (SD)</th><th>k</th><th>LPに対し</th>"
      "<th>最大のずれ</th><th>上界</th><th>差</th><th>状態</th></tr></thead>\n<tbody>\n";
  // Each cell's text is appended through append_html_text, while the tags around it are written
  // raw.
  auto cell = [&](const std::string& text) {
    out += "<td class=\"n\">";
    append_html_text(out, text);
    out += "</td>";
  };
  const std::vector<FrontierPoint>& points = r.frontier.points;
  for (size_t i = 0; i < points.size(); ++i) {
    const PlanSearch& s = points[i].search;
    // The chosen plan is kept as an index into the points, so the points must stay in the order
    // the search left them. An index outside them, such as a negative one, marks no row.
    const bool chosen = static_cast<int32_t>(i) == r.frontier.chosen;
    out += chosen ? "<tr class=\"chosen\">" : "<tr>";
    cell((points[i].smallest ? "最小" : "") + fixed(points[i].limit, 4));
    // A limit without a plan keeps its row, with the limit and the status filled in and dashes
    // between, so the reader sees that it was tried.
    const bool plan = has_plan(s);
    cell(plan ? fixed(s.value, 5) : "-");
    cell(plan && r.has_dgsel_selection() ? percent(s.value / r.lp_k) : "-");
    cell(plan ? fixed(s.figures.max_drift, 4) : "-");
    cell(plan ? fixed(s.bound, 5) : "-");
    cell(plan ? percent(s.gap) : "-");
    cell(status_word(s) + (chosen ? " (既定の計画)" : ""));
    out += "</tr>\n";
  }
  out += "</tbody></table></div>\n";
}

void trait_table(const PlanResult& r, const PlanProblem& p, std::string& out) {
  out +=
      "<div class=\"wide\"><table>\n<thead><tr><th>形質</th><th>希望改良量</th>"
      "<th>計画の選抜反応</th><th>計画のずれ</th><th>S印の選抜反応</th><th>S印のずれ</th></tr>"
      "</thead>\n<tbody>\n";
  const bool marked = r.has_dgsel_selection();
  for (int32_t t = 0; t < p.ntrait; ++t) {
    out += "<tr><td>";
    // Traits count from 0 in the code and from 1 on the page; the star marks the reference trait.
    // With iref 0 the first row starts "1* " and the second "2 ".
    append_html_text(out, std::to_string(t + 1) + (t == p.iref ? "* " : " ") + trait_label(r, t));
    out += "</td>";
    // The conditional reads marked_figures only when there are marks; otherwise both of its cells
    // show a dash.
    for (const std::string& text :
         {fixed(p.dgain[t], 5), fixed(r.plan.figures.response[t], 5),
          fixed(r.plan.figures.drift[t], 4),
          marked ? fixed(r.marked_figures.response[t], 5) : std::string("-"),
          marked ? fixed(r.marked_figures.drift[t], 4) : std::string("-")}) {
      out += "<td class=\"n\">";
      append_html_text(out, text);
      out += "</td>";
    }
    out += "</tr>\n";
  }
  out += "</tbody></table></div>\n";
}

void animals(const PlanResult& r, const PlanProblem& p, std::string& out) {
  // An all-zero choice of the same length takes nothing away, so ids_only_in against it gives
  // every chosen animal. That lets one lambda serve the full list and the two difference lists.
  const Choice none(r.plan.choice.size(), 0);
  auto list = [&](std::string_view title, const Choice& in, const Choice& not_in) {
    for (int32_t g = 0; g < p.groups(); ++g) {
      std::string heading(title);
      // Only LP type 0 has two groups to tell apart; the other types get the bare title.
      if (p.lptype == 0) {
        heading += ' ';
        heading += group_word(0, g);
      }
      out += "<p class=\"ids\"><b>";
      append_html_text(out, heading);
      out += "</b>: ";
      append_html_text(out, id_list(ids_only_in(r, p, in, not_in, g)));
      out += "</p>\n";
    }
  };
  list("選ぶ個体", r.plan.choice, none);
  // The two differences are the exchange between marks and plan. With 1, 2, 3 marked and 2, 3, 4
  // planned, the first list holds 1 and the second holds 4.
  if (r.has_dgsel_selection()) {
    list("S印から外す", r.marked, r.plan.choice);
    list("S印に加える", r.plan.choice, r.marked);
  }
}

}  // namespace

// Works in two passes: it first collects the points and widens the ranges, then fixes the scales
// and draws. A new kind of point needs an extend call in the first pass, or it may fall outside
// the axes.
std::string frontier_chart(const PlanResult& r) {
  constexpr int kWidth = kChartWidth;
  constexpr int kHeight = 300;
  const Area area{64, 40, kWidth - 84, kHeight - 90};
  double x_high = 0.0;
  // The range starts inside out, so the first point sets both ends. If no point comes, low stays
  // above high, and the test below replaces the range with 0 to 1.
  double y_low = kNoBound;
  double y_high = -kNoBound;
  auto extend = [&](double x, double y) {
    x_high = std::max(x_high, x);
    y_low = std::min(y_low, y);
    y_high = std::max(y_high, y);
  };
  std::vector<std::pair<double, double>> plans;
  for (const FrontierPoint& p : r.frontier.points) {
    if (!has_plan(p.search)) continue;
    plans.emplace_back(p.search.figures.max_drift, p.search.value);
    extend(p.search.figures.max_drift, p.search.value);
  }
  // Without a frontier run the plan itself is the point to plot; in a frontier run the loop above
  // supplies the points.
  if (r.outcome == PlanOutcome::kPlan && !r.frontier_run()) {
    plans.emplace_back(r.plan.figures.max_drift, r.plan.value);
    extend(r.plan.figures.max_drift, r.plan.value);
  }
  if (r.has_dgsel_selection()) {
    extend(r.marked_figures.max_drift, r.marked_figures.k);
    // The LP is placed at drift 0, on the k axis itself, as the mark at the left edge.
    extend(0.0, r.lp_k);
  }
  if (!(y_low <= y_high)) {
    y_low = 0.0;
    y_high = 1.0;
  }
  // The floor of 0.01 keeps the axis from shrinking to zero width when every drift is 0, which
  // would leave the scale nothing to divide by.
  const Span xs = round_span(0.0, std::max(x_high, 0.01), 5);
  const Span ys = round_span(std::min(y_low, 0.0), y_high, 5);
  const Scale x{xs.low, xs.high, area.left, area.right()};
  // SVG's y grows downwards, so the low end maps to the bottom of the area and the high end to its
  // top.
  const Scale y{ys.low, ys.high, area.bottom(), area.top};
  SvgChart svg("フロンティア: ずれの限度ごとの最良の k", kWidth, kHeight);
  svg.x_axis(area, x, round_ticks(xs.low, xs.high, 5), "最大のずれ (標準偏差)");
  svg.y_axis(area, y, round_ticks(ys.low, ys.high, 5), "k");
  // Pairs sort by drift first and then by k, so the line runs from left to right whatever the
  // order of the frontier's points.
  std::sort(plans.begin(), plans.end());
  for (size_t i = 1; i < plans.size(); ++i) {
    svg.line(x(plans[i - 1].first), y(plans[i - 1].second), x(plans[i].first), y(plans[i].second),
             "fr");
  }
  Bars plan_points, marked, lp;
  for (const auto& [drift, k] : plans) marker(plan_points, x(drift), y(k), 3.5);
  svg.bars(plan_points, "pl");
  if (r.outcome == PlanOutcome::kPlan) {
    Bars chosen;
    // A half width of 7 against 3.5 makes the chosen plan a frame around its own dot; the "ch"
    // style has no fill, so the dot shows through.
    marker(chosen, x(r.plan.figures.max_drift), y(r.plan.value), 7);
    svg.bars(chosen, "ch");
  }
  if (r.has_dgsel_selection()) {
    marker(marked, x(r.marked_figures.max_drift), y(r.marked_figures.k), 5);
    marker(lp, x(0.0), y(r.lp_k), 5);
    svg.bars(marked, "mk");
    svg.bars(lp, "lp");
  }
  return svg.finish();
}

std::string plan_response_chart(const PlanResult& r, const PlanProblem& p) {
  constexpr int kWidth = kChartWidth;
  constexpr int kRow = 30;
  // The chart grows by one row of 30 px a trait: three traits give a plot of 90 px in a height of
  // 160.
  const int height = 70 + kRow * p.ntrait;
  const Area area{150, 36, kWidth - 170, static_cast<double>(kRow * p.ntrait)};
  const bool marked = r.has_dgsel_selection();
  // Dividing by the trait's standard deviation puts traits with different units on one axis.
  auto standardized = [&](double value, int32_t t) { return value / p.sd[t]; };
  // Both ends start at 0, so the range holds the zero line from which the bars grow, even when
  // every response has the same sign.
  double low = 0.0;
  double high = 0.0;
  for (int32_t t = 0; t < p.ntrait; ++t) {
    for (const double v :
         {standardized(r.plan.value * p.dgain[t], t), standardized(r.plan.figures.response[t], t),
          marked ? standardized(r.marked_figures.response[t], t) : 0.0}) {
      // One value that is not finite must not stretch the axis and hide the other traits.
      if (std::isfinite(v)) {
        low = std::min(low, v);
        high = std::max(high, v);
      }
    }
  }
  const Span xs = round_span(low, high, 5);
  const Scale x{xs.low, xs.high, area.left, area.right()};
  SvgChart svg("形質ごとの選抜反応 (標準偏差): 希望・計画・S印", kWidth, height);
  svg.x_axis(area, x, round_ticks(xs.low, xs.high, 5), "選抜反応 / 標準偏差");
  Bars desired, plan, mark;
  // Each bar is (30 - 6) / 3 = 8 px high. In the first row top is 36 + 3 = 39, so the bars fill 39
  // to 63 and the next row's start at 69, leaving a gap of 6 px.
  const double bar = (kRow - 6) / 3.0;
  for (int32_t t = 0; t < p.ntrait; ++t) {
    const double top = area.top + kRow * t + 3;
    svg.text(area.left - 6, top + kRow / 2.0 + 1, fitted_text(trait_label(r, t), 12.0, 140.0), "e");
    desired.add(x(0.0), x(standardized(r.plan.value * p.dgain[t], t)), top, top + bar);
    plan.add(x(0.0), x(standardized(r.plan.figures.response[t], t)), top + bar, top + 2 * bar);
    if (marked) {
      mark.add(x(0.0), x(standardized(r.marked_figures.response[t], t)), top + 2 * bar,
               top + 3 * bar);
    }
  }
  svg.bars(desired, "des");
  svg.bars(plan, "pl");
  svg.bars(mark, "mk");
  svg.line(x(0.0), area.top, x(0.0), area.bottom(), "zero");
  return svg.finish();
}

std::string render_plan_page(const PlanResult& r, const PlanProblem& p) {
  std::string out;
  open_page(out, "dgsel-plan: " + r.data_file, kStyle);
  append_page_header(out, "dgsel-plan: " + r.data_file,
                     {"dgsel-plan", DGSEL_VERSION, r.data_file, r.plan_file, r.date});
  const std::string about = "LPの種類" + std::to_string(p.lptype) + "、形質数" +
                            std::to_string(p.ntrait) + "、計算時間" + fixed(r.seconds, 3) + "秒";
  append_element(out, "p", about, "note");
  notice(r, out);
  if (r.frontier_run() && !r.frontier.points.empty()) {
    append_element(out, "h2", "フロンティア");
    frontier_table(r, out);
    append_element(out, "p", default_plan_rule(), "note");
  }
  // The chart also appears without a plan when the frontier has points, so that dgsel's marks and
  // LP can still be seen against the limits tried.
  if (r.outcome == PlanOutcome::kPlan || !r.frontier.points.empty()) {
    append_figure(
        out, frontier_chart(r),
        {{"pl", "計画 (太枠: 選んだ計画)"}, {"mk", "dgsel の S印の個体"}, {"lp", "dgsel の LP"}});
  }
  // The sections below read the plan's figures and choice, which stand for a result only under
  // this outcome.
  if (r.outcome == PlanOutcome::kPlan) {
    append_element(out, "h2", "計画の選抜反応");
    trait_table(r, p, out);
    append_figure(out, plan_response_chart(r, p),
                  {{"des", "希望 (計画の k x 希望改良量)"}, {"pl", "計画"}, {"mk", "S印の個体"}});
    append_element(out, "p",
                   "ずれ = (選抜反応 - k x 希望改良量) / 標準偏差 (全候補の EBV の標準偏差)。"
                   "選抜反応: 選んだ個体の EBV の平均 (2群は群の平均の平均)。",
                   "note");
    append_element(out, "h2", "選ぶ個体");
    animals(r, p, out);
  }
  out += "</body>\n</html>\n";
  return out;
}

}  // namespace dgsel
