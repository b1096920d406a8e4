/*
 * Writes the page's tables and the notices around them from results that are already in the
 * Explanation. figure_scales runs first: it measures how large each kind of figure is, and the
 * cells use that size to tell a real value from rounding noise around 0 and to keep a column's
 * decimals alike. Every append function adds to the end of the page, so the caller's order is the
 * reader's order. Where a result was not obtained, a function writes a notice or empty cells and
 * leaves the values behind it unread.
 */
#include "explain/page/page_tables.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "explain/figures/share_bound.h"
#include "explain/figures/trait_spread.h"
#include "explain/page/html.h"
#include "explain/page/table_markup.h"
#include "explain/text/encoding.h"
#include "explain/text/labels.h"
#include "explain/text/number_text.h"
#include "explain/text/warnings.h"

namespace dgsel {
namespace {

void append_paragraph(std::string& out, std::string_view utf8, std::string_view css_class = {}) {
  append_element(out, "p", utf8, css_class);
}

// The trait's name on the page: the plan file's, or "形質1".
std::string name_of(const Explanation& e, int32_t t) { return trait_name(e.trait_labels[t], t); }
// With its unit, for a row of figures in the trait's units.
std::string name_in_units(const Explanation& e, int32_t t) {
  return trait_name_and_unit(e.trait_labels[t], t);
}

// Traits by name, "形質1、形質3".
std::string trait_names(const Explanation& e, const std::vector<int32_t>& traits) {
  std::string list;
  for (const int32_t t : traits) {
    // The separator goes before every name but the first, so an empty list gives an empty string
    // and one trait stands alone. The order of the vector is kept.
    if (!list.empty()) list += "、";
    list += name_of(e, t);
  }
  return list;
}

// Per group, "雄6、雌7" (or the one group's count alone).
template <typename Count>
std::string group_list(const Explanation& explanation, Count count_of) {
  // Group 1 is asked for its count under LP type 0 alone; every other type has the single group 0.
  if (explanation.lptype != 0) return std::to_string(count_of(0));
  return group_name(0, 0) + std::to_string(count_of(0)) + "、" + group_name(0, 1) +
         std::to_string(count_of(1));
}

// The pointers refer to string literals, so a copy stays valid for the whole run.
struct OutcomeText {
  const char* css_class;
  const char* name;
  const char* statement;
};

// The class picks the colour of the notice box in the shared style sheet. Reaching an iteration
// limit is a warning, as it leaves the question open, while the other failures are marked bad.
OutcomeText outcome_text(SolveOutcome outcome) {
  switch (outcome) {
    case SolveOutcome::kOptimal:
      return {"ok", "最適解",
              "最適な寄与割合 (報告書の LP-解) が得られました。S印の個体と寄与割合は dgsel "
              "の報告書と同じです。"};
    case SolveOutcome::kInfeasible:
      return {"bad", "実行可能解なし",
              "希望改良量の比を保つ寄与割合がありません。LP は選抜反応 (寄与割合で重みを付けた "
              "EBV の和) を、EBV の基準 (0) から希望改良量の方向に伸びる直線の上に置きます。"
              "候補の EBV が基準から離れていると、この直線はどの到達できる選抜反応にも届きませ"
              "ん。"};
    case SolveOutcome::kPhase1Limit:
      return {"warn", "反復回数の上限 (第1段階)",
              "第1段階 (実行可能な寄与割合の探索) が反復回数の上限に達したため、計算を打ち切り"
              "ました。実行可能な寄与割合があるかどうかは分からず、S印の個体は決まっていません。"
              "dgsel も同じ所で止まります。"};
    case SolveOutcome::kPhase2Limit:
      return {"warn", "反復回数の上限 (第2段階)",
              "第2段階 (最適化) が反復回数の上限に達したため、計算を打ち切りました。実行可能な"
              "寄与割合はありますが最適ではなく、S印の個体は決まっていません。dgsel "
              "も同じ所で止まります。"};
    case SolveOutcome::kOverflow:
      return {"bad", "係数のあふれ",
              "希望改良量と EBV の積が有限の値になりません。LP は作れず、解いていません。"};
    case SolveOutcome::kBrokenSolution:
      return {"bad", "解が LP を満たさない",
              "ソルバーの返した寄与割合が、データから作り直した LP を許容誤差の範囲で満たしま"
              "せん。この寄与割合は信頼できないため、S印の個体は示しません。dgsel "
              "もここで止まります。EBV の大きさが形質によって何桁も違うときに起こります。"};
  }
  // Every listed outcome has returned by now. For a value outside the enumerators the empty
  // strings still give a well-formed notice and table row.
  return {"bad", "", ""};
}

// The name of row `row` of the selection LP: the share rows first, then one proportionality
// row per trait other than the reference trait, in trait order.
std::string lp_row_name(const Explanation& explanation, int32_t row) {
  // With two groups rows 0 and 1 are the share sums and row 2 is the first proportionality row;
  // with one group the proportionality rows start at 1. trait_of_row accounts for the reference
  // trait, which has no row.
  if (row < explanation.group_count()) {
    return "寄与割合の和 (" + group_name(explanation.lptype, row) + ")";
  }
  return "比例 (" + name_of(explanation, explanation.trait_of_row(row)) + ")";
}

// A share's distance beyond its bound, within the check's tolerance.
bool within(double excess) { return excess <= SolutionCheck::kTolerance; }

// A measure such as a residual: in the exponent form that compares it with the check's
// tolerance, and 0 where it is within rounding of 0 at `scale`.
Cell measure_cell(double value, double scale) {
  // The ordinary rounding decides first whether the value counts as 0 at this scale. The exponent
  // form alone would print a rounding residue as if it were a finding.
  const std::string rounded = page_figure(value, scale);
  return {rounded == "0" ? rounded : measure_text(value), true};
}

// The largest magnitude of a column of figures, what is not finite left out.
template <typename Figure>
double column_scale(int32_t rows, Figure figure_of) {
  // Starts at 0, so a column without rows or without a finite figure gives 0. Leaving out
  // infinities keeps one bad value from making the whole column's scale infinite.
  double largest = 0.0;
  for (int32_t r = 0; r < rows; ++r) {
    const double v = std::fabs(figure_of(r));
    if (std::isfinite(v)) largest = std::max(largest, v);
  }
  return largest;
}

// A trait's share of the index, which tells a weight within rounding of 0: the weight times
// the trait's spread, beside the largest such share.
double weight_scale(const Explanation& e, int32_t t) {
  // Weights of traits on different scales can't be compared directly, so each is multiplied by its
  // trait's unit first. With units 1 and 100 and weights 1 and 0.01 both products are 1, and the
  // scales come out as 1 and 0.01. The small weight is then judged against 0.01 and is not taken
  // for rounding noise.
  const double largest = column_scale(
      e.ntrait, [&](int32_t u) { return e.index.weight[u] * deviation_unit(e.traits[u].spread); });
  return largest / deviation_unit(e.traits[t].spread);
}

// A number in running text, never broken at the sign of its exponent.
void append_number(std::string& out, std::string_view text) {
  // The wrapping span is written by hand, so the text inside has to be escaped separately.
  out += "<span class=\"nb\">";
  append_html_text(out, text);
  out += "</span>";
}

// Heading cells are styled to keep words whole, so a long heading folds at the break between its
// two halves. Choose the halves so that each reads well on a line of its own.
std::string heading(std::string_view first, std::string_view second) {
  return std::string(first) + std::string(kHeadingBreak) + std::string(second);
}

}  // namespace

FigureScales figure_scales(const Explanation& e) {
  FigureScales scales;
  // The largest group sets the scale of all shares because its upper bound is the smallest. With 6
  // males and 7 females selected that is 1/7, about 0.143. When nothing is selected the scale
  // falls back to 1 and avoids a division by 0.
  int32_t most_selected = 0;
  for (int g = 0; g < e.group_count(); ++g)
    most_selected = std::max(most_selected, e.groups[g].nsel);
  scales.share = most_selected > 0 ? 1.0 / most_selected : 1.0;
  for (int32_t t = 0; t < e.ntrait; ++t) {
    scales.trait[t] = deviation_unit(e.traits[t].spread);
    // One number of decimals, the most that any trait needs, serves every trait, so the figures of
    // a column line up although each row is rounded at its own scale.
    scales.trait_decimals = std::max(scales.trait_decimals, page_decimals(scales.trait[t]));
  }
  for (int g = 0; g < e.group_count(); ++g) {
    const std::vector<double>& values = e.index.value[g];
    // Both groups share one index scale, so a threshold and the values of the other group are
    // rounded alike. A group without index values contributes 0.
    scales.index = std::max(scales.index, column_scale(static_cast<int32_t>(values.size()),
                                                       [&](int32_t i) { return values[i]; }));
  }
  return scales;
}

void append_outcome(std::string& out, const Explanation& e) {
  const OutcomeText text = outcome_text(e.outcome);
  append_paragraph(out, text.statement, std::string("notice ") + text.css_class);
  const std::string drift = drift_warning_text(e);
  // Both warnings are empty strings when there is nothing to warn of, and then no box is written.
  if (!drift.empty()) append_paragraph(out, drift, "notice warn");
  const std::string unshown = unshown_ids_warning(e);
  if (!unshown.empty()) append_paragraph(out, unshown, "notice warn");
  // Returns when the solver said nothing, so whatever is added below this line would vanish with
  // the message.
  if (e.solver_message.empty()) return;
  out += "<p>dgsel の表示:</p><pre>";
  append_html_text(out, e.solver_message);
  out += "</pre>\n";
}

void append_trait_table(std::string& out, const Explanation& e, const FigureScales& scales) {
  const auto& f = e.traits;
  const int32_t n = e.ntrait;
  // A ratio stands beside the reference trait's, which is 1.
  const auto ratios = [&](auto ratio_of) { return std::max(1.0, column_scale(n, ratio_of)); };
  // Each ratio column has its own scale with a floor of 1. Ratios of 0.2 and −0.5 are judged
  // against 1, while a column that reaches 40 is judged against 40.
  const double desired_ratios = ratios([&](int32_t t) { return f[t].desired_ratio; });
  const double lp_ratios = ratios([&](int32_t t) { return f[t].lp_ratio; });
  const double marked_ratios = ratios([&](int32_t t) { return f[t].marked_ratio; });
  open_table(out, "形質ごとの選抜反応",
             {"形質", heading("希望", "改良量"), heading("希望", "の比"),
              heading("LP の", "選抜反応"), "LP の比", heading("S印の個体の", "選抜反応"),
              heading("S印の個体", "の比"), "ずれ", "選抜差", heading("全候補", "の平均")});
  for (int32_t t = 0; t < n; ++t) {
    // The scale is the row's own trait's, the decimals are common to all. The ratio columns don't
    // use this helper, since a ratio has no unit.
    const auto in_units = [&](double value) {
      return figure_cell(value, scales.trait[t], scales.trait_decimals);
    };
    // The desired gain is an input and goes through given_cell; the computed figures beside it are
    // rounded at their scale. The cells must follow the order of the headings above.
    append_row(out, name_in_units(e, t),
               {given_cell(f[t].dgain), figure_cell(f[t].desired_ratio, desired_ratios),
                in_units(f[t].lp_response), figure_cell(f[t].lp_ratio, lp_ratios),
                in_units(f[t].marked_mean), figure_cell(f[t].marked_ratio, marked_ratios),
                in_units(f[t].direction_error), in_units(f[t].selection_differential),
                in_units(f[t].candidate_mean)});
  }
  close_table(out);
  append_paragraph(out,
                   std::string("選抜反応と平均は EBV の基準からの値") +
                       (e.lptype == 0 ? "で、雄と雌の平均です。" : "です。") +
                       "比は基準形質の値に対する比です。ずれ = S印の個体の選抜反応 − 基準形質の "
                       "S印の個体の選抜反応 × 希望の比。選抜差 = S印の個体の選抜反応 − 全候補の"
                       "平均 (dgsel の報告書の選抜差)。",
                   "note");
}

void append_group_table(std::string& out, const Explanation& e, const FigureScales& scales) {
  open_table(out, "群ごとの寄与割合",
             {"群", "候補数", "選抜数", heading("上限の", "寄与割合"), heading("上限の", "個体数"),
              heading("中間の", "個体数"), heading("選抜指数", "の閾値")});
  for (int g = 0; g < e.group_count(); ++g) {
    const GroupFigures& group = e.groups[g];
    // A group that selects nothing shows an upper share of 0 instead of dividing by 0. The
    // threshold is read only once an index was found.
    append_row(out, group_name(e.lptype, g),
               {count_cell(group.ncand), count_cell(group.nsel),
                figure_cell(group.nsel > 0 ? 1.0 / group.nsel : 0.0, scales.share),
                count_cell(group.at_upper), count_cell(group.fractional),
                e.index.found ? figure_cell(e.index.threshold[g], scales.index) : no_cell()});
  }
  close_table(out);
}

void append_fractional_table(std::string& out, const RunTables& tables, const Explanation& e,
                             const FigureScales& scales) {
  const RunParams& p = tables.params;
  open_table(out, "中間の寄与割合を持つ個体",
             {"群", "順位", "個体番号", "寄与割合", "S印", "選抜指数"});
  int32_t shown = 0;
  for (int g = 0; g < p.groups(); ++g) {
    const std::vector<double>& index = e.index.value[g];
    for (int32_t i = 0; i < p.ncand[g]; ++i) {
      const double share = tables.lp.lpval[g][i];
      // Shares at a bound are skipped, and the test needs the group's own number selected because
      // the upper bound is 1/nsel.
      if (!is_fractional(share, p.nsel[g])) continue;
      ++shown;
      // The index list can be empty or shorter than the group, so the position is checked before
      // it is used; without a value the cell stays empty.
      const bool has_index = e.index.found && static_cast<size_t>(i) < index.size();
      // The mark depends on the rank and not on the share. With 5 selected, an intermediate share
      // at rank 5 carries the S and one at rank 6 does not, which is how the marked animals'
      // response comes to differ from the LP's.
      append_row(out, group_name(p.lptype, g),
                 {count_cell(i + 1), count_cell(tables.candidates.idno[g][i]),
                  figure_cell(share, scales.share), text_cell(i < p.nsel[g] ? "S" : ""),
                  has_index ? figure_cell(index[i], scales.index) : no_cell()});
    }
  }
  // The row heading and five empty cells fill the six columns, so the table keeps its shape when
  // no share is intermediate.
  if (shown == 0) append_row(out, "なし", {no_cell(), no_cell(), no_cell(), no_cell(), no_cell()});
  close_table(out);
}

void append_validity(std::string& out, const Explanation& e, const FigureScales& scales) {
  // Leaves before the check is read, as its figures mean nothing for a solution that was not
  // checked.
  if (!e.validity.checked) {
    append_paragraph(out, "寄与割合が LP を満たすかどうかは確かめていません。", "notice warn");
    return;
  }
  const SolutionCheck& check = e.validity.check;
  const std::string tolerance = figure(SolutionCheck::kTolerance);
  append_paragraph(out,
                   check.holds()
                       ? "データから作り直したスケーリング前の LP で、すべての行が許容誤差" +
                             tolerance + "以内で成り立ち、すべての寄与割合が上下限の中にあります。"
                       : "データから作り直したスケーリング前の LP で、許容誤差" + tolerance +
                             "を超える行、または上下限を外れた寄与割合があります。",
                   check.holds() ? "notice ok" : "notice bad");
  open_table(out, "妥当性", {"条件", "値", "残差", "判定"});
  for (int32_t row = 0; row < check.rows; ++row) {
    // A share row's sum stands beside 1, a proportionality row's beside the size of its terms.
    const double scale = check.share_row[row] ? 1.0 : check.row_measure(row);
    // The sum and the residual are rounded at different scales. In a proportionality row with
    // terms of size 200, a sum of 2e-8 is a residual of 1e-10; the first is shown beside 200 and
    // the second beside the tolerance.
    append_row(out, lp_row_name(e, row),
               {figure_cell(check.row_sum[row], scale),
                measure_cell(check.residual(row), SolutionCheck::kTolerance),
                text_cell(check.row_holds(row) ? "成立" : "不成立")});
  }
  // An excess up to the tolerance still counts as holding, so a row can show a small figure other
  // than 0 and pass. There is no residual apart from the excess itself, hence the empty cell.
  append_row(out, "寄与割合の下限0からのはみ出し",
             {measure_cell(check.below_bound, scales.share), no_cell(),
              text_cell(within(check.below_bound) ? "成立" : "不成立")});
  append_row(out, "寄与割合の上限1/選抜数からのはみ出し",
             {measure_cell(check.above_bound, scales.share), no_cell(),
              text_cell(within(check.above_bound) ? "成立" : "不成立")});
  close_table(out);
  append_paragraph(out,
                   "残差: 和の行は |値 − 1|。比例の行は |値| を項の大きさで割った値で、項の"
                   "大きさは、寄与割合を上下限の中に収めて求めた |係数 × 寄与割合| の和と、その"
                   "行の係数の絶対値の中央値の大きい方です。",
                   "note");
}

void append_index_tables(std::string& out, const Explanation& e) {
  const SelectionIndex& index = e.index;
  // The weights, the unit trait and the tolerance below are read only when an index was found.
  if (!index.found) {
    append_paragraph(out, "最終基底の双対から選抜指数を求められませんでした。", "notice warn");
    return;
  }
  // Each weight keeps its own scale, but all are printed with the decimals that the most demanding
  // one needs.
  int32_t decimals = 0;
  for (int32_t t = 0; t < e.ntrait; ++t) {
    decimals = std::max(decimals, page_decimals(weight_scale(e, t)));
  }
  open_table(out, "選抜指数の重み", {"形質", "重み"});
  for (int32_t t = 0; t < e.ntrait; ++t) {
    append_row(out, name_of(e, t), {figure_cell(index.weight[t], weight_scale(e, t), decimals)});
  }
  close_table(out);
  out += "<p class=\"note\">";
  // unit_trait counts from 1 like iref, hence the comparison with iref − 1 below. This is the
  // trait whose weight the text gives as 1 or −1.
  const int32_t unit = index.unit_trait - 1;
  // With a negative unit weight a lower EBV raises the index, so the text adds a sentence that
  // says so.
  const bool negative = index.weight[unit] < 0.0;
  append_html_text(
      out,
      "選抜指数 = Σ 重み × EBV。" +
          name_then(unit == e.iref - 1 ? std::string("基準形質") : name_of(e, unit), "の重みは") +
          (negative ? "−1" : "1") + "です" +
          (negative ? " (" + name_then(name_of(e, unit), "の EBV が低いほど選抜指数は高くなります)")
                    : std::string()) +
          "。選抜指数が高いほど選ばれます。群ごとに、選抜指数が閾値より"
          "上の個体は上限の寄与割合、下の個体は0、閾値上 (");
  // The tolerance goes in a span of its own so that the line can't break inside it. That is why
  // this paragraph is opened and closed by hand and its text arrives in pieces.
  append_number(out, "±" + figure(index.tolerance, 3));
  append_html_text(out, ") の個体は中間の寄与割合を持ちます。");
  if (!index.unique) {
    append_html_text(out, "LP に冗長な行があったため、この重みは一通りには決まりません。");
  }
  out += "</p>\n";
  // A single disagreement is enough to turn the notice from ok to bad, whatever the size of the
  // group.
  append_paragraph(out,
                   index.disagreements == 0
                       ? "確認: すべての候補の寄与割合が、閾値に対する位置と合っています。"
                       : "確認: " + std::to_string(index.disagreements) +
                             "頭の寄与割合が閾値に対する位置と合いません。この選抜指数は"
                             "信頼できません。",
                   index.disagreements == 0 ? "notice ok" : "notice bad");
}

void append_suggestion(std::string& out, const Explanation& e) {
  const Diagnosis& d = e.diagnosis;
  const std::vector<int32_t> giving_way = e.traits_giving_way();
  // Without a nearest reachable point there is neither a suggestion nor a deviation to name, so
  // nothing further is written.
  if (!d.found) {
    append_paragraph(out, "最も近い到達可能点は求められず、代わりの希望改良量 (案) もありません。",
                     "notice warn");
    return;
  }
  if (d.suggested) {
    append_paragraph(out, std::string("次の希望改良量なら dgsel で解けることを確かめました") +
                              (d.reference_kept ? " (基準形質の希望改良量はそのまま)" : "") + "。");
    open_table(out, "形質ごとの希望改良量",
               {"形質", heading("今の", "希望改良量"), heading("代わりの", "希望改良量 (案)")});
    // Gathers the suggested gains in trait order, two spaces apart, for the user to copy into the
    // data file. It is filled in the same loop as the table, so both show the same gains.
    std::string line;
    for (int32_t t = 0; t < e.ntrait; ++t) {
      append_row(out, name_in_units(e, t),
                 {given_cell(e.traits[t].dgain), given_cell(e.traits[t].suggested_gain)});
      if (t > 0) line += "  ";
      line += shortest_text(e.traits[t].suggested_gain);
    }
    close_table(out);
    out += "<p>データファイルの希望改良量の行に書く値: <code>";
    append_html_text(out, line);
    out += "</code></p>\n";
  } else {
    append_paragraph(out,
                     "解けることを確かめた代わりの希望改良量 (案) は見つかりませんでした。下の最も"
                     "近い到達可能点の選抜反応の比を目安にしてください。",
                     "notice warn");
  }
  // Runs whether or not a suggestion was confirmed, since the traits to relax are known from the
  // nearest point alone. An empty list gets a sentence of its own instead of a heading with
  // nothing behind it.
  append_paragraph(out, giving_way.empty()
                            ? "希望を緩める必要がある形質はありません (ずれは丸め誤差ほどで、希望"
                              "改良量の方向は到達できる範囲の境にあります)。"
                            : "希望を緩める必要がある形質 (ずれの大きい順): " +
                                  trait_names(e, giving_way) + "。");
}

void append_reach_table(std::string& out, const Explanation& e, const FigureScales& scales) {
  const bool found = e.diagnosis.found;
  open_table(out, "形質ごとの到達できる範囲",
             {"形質", heading("希望", "改良量"), heading("到達できる", "最小"),
              heading("到達できる", "最大"), heading("全候補", "の平均"),
              heading("最も近い", "到達可能点"), "ずれ (SD)"});
  for (int32_t t = 0; t < e.ntrait; ++t) {
    const TraitFigures& f = e.traits[t];
    const auto in_units = [&](double value) {
      return figure_cell(value, scales.trait[t], scales.trait_decimals);
    };
    // A trait that does not give way shows a deviation of 0, not its rounding residue. The
    // deviations are already in standard deviations, so their scale is 1 for every trait.
    append_row(
        out, name_in_units(e, t),
        {given_cell(f.dgain), in_units(f.reachable_low), in_units(f.reachable_high),
         in_units(f.candidate_mean), found ? in_units(f.nearest) : no_cell(),
         found ? figure_cell(f.gives_way ? f.standardized_deviation() : 0.0, 1.0) : no_cell()});
  }
  close_table(out);
  append_paragraph(out,
                   std::string("到達できる範囲は、その形質だけで並べた各群の上位と下位の選抜数の"
                               "個体が与える選抜反応です") +
                       (e.lptype == 0 ? " (雄と雌の平均)。" : "。") +
                       "ずれ (SD) は、最も近い到達可能点の選抜反応と希望改良量の倍との差を、形質の "
                       "EBV の標準偏差で割った値です。",
                   "note");
  // The distance and the multiple belong to the nearest point and are not read without one.
  if (!found) return;
  const Diagnosis& d = e.diagnosis;
  // When the desired direction leads away from what can be reached, the text gives just the
  // distance, because the nearest point is then measured from the base 0 and not from a multiple
  // of the gains.
  append_paragraph(
      out, d.points_away ? "希望改良量の向きに進むほど到達できる選抜反応から遠ざかります。最も近い"
                           "到達可能点は基準0に最も近い選抜反応で、距離 (ずれ (SD) の和) は" +
                               figure(d.distance, 4) + "です。"
                         : "最も近い到達可能点: 希望改良量の" + figure(d.multiple, 4) +
                               "倍に最も近い選抜反応で、距離 (ずれ (SD) の和) は" +
                               figure(d.distance, 4) + "です。");
}

void append_run_table(std::string& out, const Explanation& e) {
  std::string gains;
  for (int32_t t = 0; t < e.ntrait; ++t) {
    if (t > 0) gains += "、";
    gains += shortest_text(e.traits[t].dgain);
  }
  open_table(out, "実行", {"項目", "値"});
  // A path breaks anywhere rather than widen the table.
  append_row(out, "データファイル",
             {{"<code>" + html_text(file_name_utf8(e.data_file)) + "</code>"}});
  append_row(out, "LP の種類",
             {text_cell(e.lptype == 0 ? "0: 雄と雌の2群" : std::to_string(e.lptype) + ": 1群")});
  append_row(out, "形質数", {text_cell(std::to_string(e.ntrait))});
  append_row(out, "希望改良量", {text_cell(gains)});
  append_row(out, "基準形質", {text_cell(name_of(e, e.iref - 1))});
  // group_list calls the lambda with a group number, so one layout serves both the candidates and
  // the selected.
  append_row(out, "候補数", {text_cell(group_list(e, [&](int g) { return e.groups[g].ncand; }))});
  append_row(out, "選抜数", {text_cell(group_list(e, [&](int g) { return e.groups[g].nsel; }))});
  append_row(out, "反復回数",
             {text_cell("第1段階" + std::to_string(e.stats.iter1) + "、第2段階" +
                        std::to_string(e.stats.iter2))});
  append_row(out, "計算時間", {text_cell(figure(e.seconds, 3) + "秒 (読み込み、求解、選抜)")});
  // The name comes from the same function as the notice at the top of the page, so the two can't
  // disagree.
  append_row(out, "結果", {text_cell(outcome_text(e.outcome).name)});
  close_table(out);
}

}  // namespace dgsel
