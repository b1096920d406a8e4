#include "explain/page/page_tables.h"

#include <initializer_list>
#include <string_view>
#include <vector>

#include "explain/page/html.h"
#include "explain/text/encoding.h"
#include "explain/text/labels.h"
#include "explain/text/number_text.h"

namespace dgsel {
namespace {

// A table cell: HTML already escaped; a number is set right.
struct Cell {
  std::string html;
  bool number = false;
};

Cell text_cell(std::string_view utf8) { return {html_text(utf8), false}; }
Cell number_cell(double value, int digits = 6) { return {figure(value, digits), true}; }
Cell count_cell(int64_t count) { return {std::to_string(count), true}; }
Cell no_cell() { return {"—", false}; }

void open_table(std::string& out, std::string_view caption,
                std::initializer_list<std::string_view> headings) {
  out += "<table><caption>";
  append_html_text(out, caption);
  out += "</caption><thead><tr>";
  for (const std::string_view heading : headings) {
    out += "<th scope=\"col\">";
    append_html_text(out, heading);
    out += "</th>";
  }
  out += "</tr></thead><tbody>\n";
}

// A row headed by its first cell.
void append_row(std::string& out, std::string_view heading, const std::vector<Cell>& cells) {
  out += "<tr><th scope=\"row\">";
  append_html_text(out, heading);
  out += "</th>";
  for (const Cell& cell : cells) {
    out += cell.number ? "<td class=\"n\">" : "<td>";
    out += cell.html;
    out += "</td>";
  }
  out += "</tr>\n";
}

void close_table(std::string& out) { out += "</tbody></table>\n"; }

void append_paragraph(std::string& out, std::string_view utf8, std::string_view css_class = {}) {
  append_element(out, "p", utf8, css_class);
}

// "a, b, c" of every trait's figure.
template <typename Figure>
std::string trait_list(const Explanation& explanation, Figure figure_of) {
  std::string list;
  for (int32_t t = 0; t < explanation.ntrait; ++t) {
    if (t > 0) list += ", ";
    list += figure(figure_of(t));
  }
  return list;
}

// Per group, "♂ 6, ♀ 7" (or the one group's count alone).
template <typename Count>
std::string group_list(const Explanation& explanation, Count count_of) {
  if (explanation.lptype != 0) return std::to_string(count_of(0));
  return group_symbol(0, 0) + " " + std::to_string(count_of(0)) + ", " + group_symbol(0, 1) + " " +
         std::to_string(count_of(1));
}

struct OutcomeText {
  const char* css_class;
  const char* name;
  const char* statement;
};

OutcomeText outcome_text(SolveOutcome outcome) {
  switch (outcome) {
    case SolveOutcome::kOptimal:
      return {"ok", "最適解",
              "最適な分担率が得られました。選抜個体 (S) と分担率は dgsel の報告と同じです。"};
    case SolveOutcome::kInfeasible:
      return {"bad", "実行可能解なし",
              "希望改良量の比を保つ分担率がありません。LP は選抜個体の平均 EBV を、EBV の基準 "
              "(0) から希望改良量の方向に伸びる直線の上に置きます。候補個体の EBV "
              "が基準から離れていると、この直線はどの到達できる平均にも届きません。下の表は"
              "形質ごとに到達できる範囲、候補個体の平均の位置と、最も近い到達可能な方向です。"};
    case SolveOutcome::kPhase1Limit:
      return {"warn", "反復回数の上限 (第1段階)",
              "第1段階 (実行可能な分担率の探索) が反復回数の上限に達したため、計算を打ち切り"
              "ました。実行可能な分担率があるかどうかは分からず、選抜個体は決まっていません。"
              "dgsel も同じ所で止まります。"};
    case SolveOutcome::kPhase2Limit:
      return {"warn", "反復回数の上限 (第2段階)",
              "第2段階 (最適化) が反復回数の上限に達したため、計算を打ち切りました。実行可能"
              "な分担率はありますが最適ではなく、選抜個体は決まっていません。dgsel "
              "も同じ所で止まります。"};
    case SolveOutcome::kOverflow:
      return {"bad", "係数のあふれ",
              "希望改良量と EBV の積が有限の値になりません。LP は作れず、解いていません。"};
    case SolveOutcome::kBrokenSolution:
      return {"bad", "解が LP を満たさない",
              "ソルバーの返した分担率が、データから作り直した LP を許容誤差の範囲で満たしま"
              "せん。この分担率は信頼できないため、選抜個体は示しません。dgsel "
              "もここで止まります。EBV の大きさが形質によって何桁も違うときに起こります。"};
  }
  return {"bad", "", ""};
}

// The name of row `row` of the selection LP: the share rows first, then one proportionality
// row per trait other than the reference trait, in trait order.
std::string lp_row_name(const Explanation& explanation, int32_t row) {
  if (row < explanation.group_count()) {
    return "分担率の和 (" + group_symbol(explanation.lptype, row) + ")";
  }
  return "比例 (" + trait_name(explanation.trait_of_row(row)) + ")";
}

// A candidate's index value, when the index gives it one.
Cell index_cell(const SelectionIndex& index, int g, int32_t i) {
  const auto& values = index.value[g];
  if (!index.found || static_cast<size_t>(i) >= values.size()) return no_cell();
  return number_cell(values[i]);
}

// A share's distance beyond its bound, within the check's tolerance.
bool within(double excess) { return excess <= SolutionCheck::kTolerance; }

}  // namespace

void append_run_table(std::string& out, const Explanation& e) {
  open_table(out, "実行", {"項目", "値"});
  append_row(out, "データファイル", {text_cell(file_name_utf8(e.data_file))});
  append_row(out, "LPの種類",
             {text_cell(e.lptype == 0 ? "0: ♂と♀の2群" : std::to_string(e.lptype) + ": 1群")});
  append_row(out, "形質数", {text_cell(std::to_string(e.ntrait))});
  append_row(out, "希望改良量",
             {text_cell(trait_list(e, [&](int32_t t) { return e.traits[t].dgain; }))});
  append_row(out, "基準形質", {text_cell(trait_name(e.iref - 1))});
  append_row(out, "候補個体数",
             {text_cell(group_list(e, [&](int g) { return e.groups[g].ncand; }))});
  append_row(out, "選抜数", {text_cell(group_list(e, [&](int g) { return e.groups[g].nsel; }))});
  append_row(out, "反復回数",
             {text_cell("第1段階 " + std::to_string(e.stats.iter1) + ", 第2段階 " +
                        std::to_string(e.stats.iter2))});
  append_row(out, "計算時間", {text_cell(figure(e.seconds, 3) + " 秒 (読み込み、求解、選抜)")});
  append_row(out, "結果", {text_cell(outcome_text(e.outcome).name)});
  close_table(out);
}

void append_outcome(std::string& out, const Explanation& e) {
  const OutcomeText text = outcome_text(e.outcome);
  append_paragraph(out, text.statement, std::string("notice ") + text.css_class);
  if (e.unshown_ids > 0) {
    const CandidateValue& first = e.first_unshown_id;
    append_paragraph(out,
                     "個体番号 -1000000000 以下の " + std::to_string(e.unshown_ids) +
                         " 頭 (最初は" +
                         (e.lptype == 0 ? group_symbol(e.lptype, first.group) + "の" : "") +
                         "個体番号 " + std::to_string(first.id) +
                         ") は、dgsel の報告書の 10 桁の欄に入らず ********** と書かれます。",
                     "notice warn");
  }
  if (e.solver_message.empty()) return;
  out += "<p>dgsel の表示:</p><pre>";
  append_html_text(out, e.solver_message);
  out += "</pre>\n";
}

void append_trait_table(std::string& out, const Explanation& e) {
  open_table(out, "形質ごとの反応",
             {"形質", "希望改良量", "希望の比", "LP の反応", "LP の比", "選抜個体の平均",
              "選抜個体の比", "方向の誤差", "選抜差", "全候補個体の平均"});
  for (int32_t t = 0; t < e.ntrait; ++t) {
    const TraitFigures& f = e.traits[t];
    append_row(out, trait_name(t),
               {number_cell(f.dgain), number_cell(f.desired_ratio), number_cell(f.lp_response),
                number_cell(f.lp_ratio), number_cell(f.marked_mean), number_cell(f.marked_ratio),
                number_cell(f.direction_error), number_cell(f.selection_differential),
                number_cell(f.candidate_mean)});
  }
  close_table(out);
  append_paragraph(out,
                   "反応と平均は EBV の基準からの値で、LPの種類 0 では♂と♀の平均です。比は基準形質"
                   "の値に対する比です。方向の誤差 = 選抜個体の平均 − 基準形質の選抜個体の平均 "
                   "× 希望の比。選抜差 = 選抜個体の平均 − 全候補個体の平均 (dgsel "
                   "の報告の選抜差)。",
                   "note");
}

void append_group_table(std::string& out, const Explanation& e) {
  open_table(out, "群ごとの分担率",
             {"群", "候補個体数", "選抜数", "上限の分担率", "上限の個体数", "端数の個体数",
              "指数のしきい値"});
  for (int g = 0; g < e.group_count(); ++g) {
    const GroupFigures& group = e.groups[g];
    append_row(out, group_symbol(e.lptype, g),
               {count_cell(group.ncand), count_cell(group.nsel),
                number_cell(group.nsel > 0 ? 1.0 / group.nsel : 0.0), count_cell(group.at_upper),
                count_cell(group.fractional),
                e.index.found ? number_cell(e.index.threshold[g]) : no_cell()});
  }
  close_table(out);
}

void append_validity(std::string& out, const Explanation& e) {
  if (!e.validity.checked) {
    append_paragraph(out, "分担率が LP を満たすかどうかは確かめていません。", "notice warn");
    return;
  }
  const SolutionCheck& check = e.validity.check;
  const std::string tolerance = figure(SolutionCheck::kTolerance);
  append_paragraph(out,
                   check.holds()
                       ? "データから作り直したスケーリング前の LP で、すべての行が許容誤差 " +
                             tolerance + " 以内で成り立ち、すべての分担率が上下限の中にあります。"
                       : "データから作り直したスケーリング前の LP で、許容誤差 " + tolerance +
                             " を超える行、または上下限を外れた分担率があります。",
                   check.holds() ? "notice ok" : "notice bad");
  open_table(out, "妥当性", {"条件", "値", "残差", "判定"});
  for (int32_t row = 0; row < check.rows; ++row) {
    const double residual = check.residual(row);
    append_row(out, lp_row_name(e, row),
               {number_cell(check.row_sum[row]), number_cell(residual, 3),
                text_cell(check.row_holds(row) ? "成立" : "不成立")});
  }
  append_row(out, "分担率の下限 0 からのはみ出し",
             {number_cell(check.below_bound), no_cell(),
              text_cell(within(check.below_bound) ? "成立" : "不成立")});
  append_row(out, "分担率の上限 1/選抜数 からのはみ出し",
             {number_cell(check.above_bound), no_cell(),
              text_cell(within(check.above_bound) ? "成立" : "不成立")});
  close_table(out);
  append_paragraph(out,
                   "残差: 合計の行は |値 − 1|。比例の行は |値| を項の大きさで割った値で、項の"
                   "大きさは、分担率を上下限の中に収めて求めた |係数 × 分担率| の和と、その行の"
                   "係数の絶対値の中央値の大きい方です。",
                   "note");
}

void append_index_tables(std::string& out, const Explanation& e) {
  const SelectionIndex& index = e.index;
  if (!index.found) {
    append_paragraph(out, "最終基底の双対から選抜指数を求められませんでした。", "notice warn");
    return;
  }
  open_table(out, "選抜指数の重み", {"形質", "重み"});
  for (int32_t t = 0; t < e.ntrait; ++t) {
    append_row(out, trait_name(t), {number_cell(index.weight[t])});
  }
  close_table(out);
  std::string about =
      "指数 = Σ 重み × EBV。基準形質の重みは 1 です。群ごとに、指数がしきい値より上の個体は上限"
      "の分担率、下の個体は 0、しきい値上 (±" +
      figure(index.tolerance, 3) + ") の個体は端数の分担率を持ちます。";
  if (!index.unique) about += " LP に冗長な行があったため、この重みは一通りには決まりません。";
  append_paragraph(out, about, "note");
  append_paragraph(out,
                   index.disagreements == 0
                       ? "確認: すべての候補個体の分担率が、しきい値に対する位置と合っています。"
                       : "確認: " + std::to_string(index.disagreements) +
                             " 個体の分担率がしきい値に対する位置と合いません。この指数は"
                             "信頼できません。",
                   index.disagreements == 0 ? "notice ok" : "notice bad");
}

void append_fractional_table(std::string& out, const RunTables& tables, const Explanation& e) {
  const RunParams& p = tables.params;
  open_table(out, "端数の分担率を持つ個体", {"群", "順位", "個体番号", "分担率", "選抜", "指数"});
  int32_t shown = 0;
  for (int g = 0; g < p.groups(); ++g) {
    const double upper = 1.0 / p.nsel[g];
    for (int32_t i = 0; i < p.ncand[g]; ++i) {
      const double share = tables.lp.lpval[g][i];
      if (!(share > 0.0 && share < upper)) continue;
      ++shown;
      append_row(
          out, group_symbol(p.lptype, g),
          {count_cell(i + 1), count_cell(tables.candidates.idno[g][i]), number_cell(share, 17),
           text_cell(i < p.nsel[g] ? "S" : ""), index_cell(e.index, g, i)});
    }
  }
  if (shown == 0) append_row(out, "なし", {no_cell(), no_cell(), no_cell(), no_cell(), no_cell()});
  close_table(out);
}

void append_diagnosis_tables(std::string& out, const Explanation& e) {
  const bool found = e.diagnosis.found;
  open_table(out, "形質ごとの到達できる範囲",
             {"形質", "希望改良量", "到達できる最小", "到達できる最大", "全候補個体の平均",
              "最も近い方向での反応", "譲る量"});
  std::string give_way;
  for (int32_t t = 0; t < e.ntrait; ++t) {
    const TraitFigures& f = e.traits[t];
    append_row(out, trait_name(t),
               {number_cell(f.dgain), number_cell(f.reachable_low), number_cell(f.reachable_high),
                number_cell(f.candidate_mean), found ? number_cell(f.nearest) : no_cell(),
                found ? number_cell(f.gives_way ? f.deviation : 0.0) : no_cell()});
    if (f.gives_way) {
      if (!give_way.empty()) give_way += ", ";
      give_way += trait_name(t);
    }
  }
  close_table(out);
  append_paragraph(out,
                   "到達できる範囲は、その形質だけで並べた各群の上位と下位の選抜数の個体が与える"
                   "反応です (LPの種類 0 では♂と♀の平均)。",
                   "note");
  if (!found) {
    append_paragraph(out, "最も近い到達可能な方向は求められませんでした。", "notice warn");
    return;
  }
  append_paragraph(out, "最も近い到達可能な方向: 希望改良量の " + figure(e.diagnosis.multiple) +
                            " 倍との距離 (各形質の EBV の標準偏差を単位とする偏差の和) は " +
                            figure(e.diagnosis.distance) + " です。");
  if (e.diagnosis.suggested) {
    append_paragraph(out, "代わりに試す希望改良量: " + trait_list(e, [&](int32_t t) {
                            return e.traits[t].suggested_gain;
                          }) + " (dgsel で解けることを確かめた値です)。");
  } else {
    append_paragraph(out, "解けることを確かめた代わりの希望改良量は見つかりませんでした。",
                     "notice warn");
  }
  append_paragraph(out, give_way.empty() ? "譲る必要のある形質はありません。"
                                         : "譲る必要のある形質: " + give_way + "。");
}

}  // namespace dgsel
