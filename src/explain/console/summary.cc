/*
 * Builds the Japanese text summary of a run by appending lines to one string. render_summary
 * writes the run's figures and a note on identification numbers that do not fit the report, then
 * branches on the outcome. An optimal run gets the trait table, shares, validity check and
 * selection index; the other outcomes start from the solver's message and add what applies to
 * them. The helpers only read the Explanation, so its figures must be filled in beforehand.
 */
#include "explain/console/summary.h"

#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "explain/console/columns.h"
#include "explain/console/diagnosis_text.h"
#include "explain/text/encoding.h"
#include "explain/text/labels.h"
#include "explain/text/number_text.h"
#include "explain/text/warnings.h"

namespace dgsel {
namespace {

// Pads by display width, as Japanese text takes two columns per character. A text that is too wide
// stays whole and pushes the rest of its row to the right.
std::string right(std::string_view text, int width) {
  const int blanks = width - display_width(text);
  std::string out(blanks > 0 ? static_cast<size_t>(blanks) : 0, ' ');
  out += text;
  return out;
}

std::string count(int64_t value) { return std::to_string(value); }

// "個体番号101", with the group for LP type 0: "雄の個体番号101".
std::string candidate_name(const Explanation& e, int group, int32_t id) {
  return (e.lptype == 0 ? group_word(e.lptype, group) + "の" : "") + "個体番号" + count(id);
}

// "雄a / 雌b" for LP type 0, "a" for one group.
template <typename Show>
std::string per_group(const Explanation& e, Show&& show) {
  // With a single group, show is not called for index 1.
  if (e.lptype != 0) return show(0);
  return group_word(e.lptype, 0) + show(0) + " / " + group_word(e.lptype, 1) + show(1);
}

void line(std::string& out, std::string_view text) {
  out += text;
  out += '\n';
}

void run_lines(const Explanation& e, std::string& out) {
  line(out, "dgsel-explain: " + file_name_utf8(e.data_file));
  std::string run = "LPの種類" + count(e.lptype) + (e.lptype == 0 ? " (雄・雌の2群)" : " (1群)") +
                    "  形質数" + count(e.ntrait) + "  基準形質" + count(e.iref) + "  ";
  run += per_group(e, [&](int g) {
    return count(e.groups[g].ncand) + "頭から" + count(e.groups[g].nsel) + "頭";
  });
  line(out, run + "を選抜");
  // These two outcomes end before phase 2, so iter2 is shown for the others only.
  const bool phase2 =
      e.outcome != SolveOutcome::kInfeasible && e.outcome != SolveOutcome::kPhase1Limit;
  std::string solve = "反復回数 第1段階" + count(e.stats.iter1) +
                      (phase2 ? "、第2段階" + count(e.stats.iter2) : " (第2段階には進まず)") +
                      "   計算時間" + column_text(e.seconds, 12, 3) + "秒";
  // Rows of the full LP less those left in phase 2: 7 rows with 6 left give one deleted row. The
  // count is printed for an optimal run only.
  const int32_t deleted = e.lp_rows() - e.stats.nrow_phase2;
  if (e.outcome == SolveOutcome::kOptimal && deleted > 0) {
    solve += "   冗長な行を" + count(deleted) + "行削除";
  }
  line(out, solve);
}

// Identification numbers the report cannot show.
void unshown_id_line(const Explanation& e, std::string& out) {
  // first_unshown_id is read only when the count is not zero. -1000000000 takes 11 characters, one
  // more than the report's field, while -999999999 just fits.
  if (e.unshown_ids == 0) return;
  const CandidateValue& first = e.first_unshown_id;
  line(out, "注意: 個体番号-1000000000以下の" + count(e.unshown_ids) + "頭 (最初は" +
                candidate_name(e, first.group, first.id) +
                ") は、報告書の10桁の欄に入らず ********** と書かれます。");
}

constexpr int kTraitColumn = 5;
constexpr int kColumn = 11;
// The marked animals' response: its heading takes every column of the others.
constexpr int kMarkedColumn = 13;

// One trait per line: the desired and the LP's responses, the marked animals' and the index
// weight, aligned by display width.
void trait_table(const Explanation& e, std::string& out) {
  // widths, titles and the values of each row run in parallel, so a column added or moved in one
  // must change in all three. The index weight is appended separately because it can be missing.
  const int widths[] = {kColumn, kColumn, kColumn, kColumn, kMarkedColumn, kColumn, kColumn};
  std::string header = right("形質", kTraitColumn);
  const char* titles[] = {"希望改良量",  "LP選抜反応", "LP比",  "希望比",
                          "S印選抜反応", "ずれ",       "選抜差"};
  for (size_t c = 0; c < std::size(titles); ++c) header += right(titles[c], widths[c]);
  line(out, header + right("指数の重み", kColumn));
  for (int32_t t = 0; t < e.ntrait; ++t) {
    const TraitFigures& f = e.traits[t];
    // The star or a blank takes the last place, which keeps the trait numbers aligned.
    std::string row = right(count(t + 1) + (t + 1 == e.iref ? "*" : " "), kTraitColumn);
    const double values[] = {
        f.dgain,           f.lp_response,           f.lp_ratio, f.desired_ratio, f.marked_mean,
        f.direction_error, f.selection_differential};
    for (size_t c = 0; c < std::size(values); ++c) {
      row += right(column_text(values[c]), widths[c]);
    }
    // Without an index there is no weight to show, and the dash keeps the column filled.
    row += right(e.index.found ? column_text(e.index.weight[t]) : "-", kColumn);
    line(out, row);
  }
  line(out,
       "* 基準形質。LP選抜反応: 寄与割合 (LP解) x EBV の群内の和 (2群は平均)、EBV "
       "の遺伝的ベースから。");
  line(out, "比: 基準形質に対する比。S印選抜反応: S印の個体の EBV の平均。選抜差: 報告書の値。");
  line(out, "ずれ = S印選抜反応 - 基準形質のS印選抜反応 x 希望比 (EBV の単位)。");
}

void share_line(const Explanation& e, std::string& out) {
  // A blank after the group's name: the counts follow a word, not the name.
  const std::string after_group = e.lptype == 0 ? " " : "";
  line(out, "寄与割合: " + per_group(e, [&](int g) {
              std::string counts = after_group;
              counts += "上限" + count(e.groups[g].at_upper) + "頭、中間" +
                        count(e.groups[g].fractional) + "頭";
              return counts;
            }) + "  (中間: 0と上限1/選抜数の間)");
}

// What a proportionality row's residual is relative to: the larger of the sum of its terms'
// sizes and its median coefficient.
constexpr char kResidualOf[] = "項の大きさに対する比";

// The largest residual among the share rows, or among the proportionality rows.
double largest_residual(const SolutionCheck& check, bool share_rows) {
  // Stays 0 if no row is of the wanted kind. fmax passes over a NaN, so the result is the largest
  // of the numeric residuals.
  double largest = 0.0;
  for (int32_t r = 0; r < check.rows; ++r) {
    if (check.share_row[r] == share_rows) largest = std::fmax(largest, check.residual(r));
  }
  return largest;
}

std::string row_name(const Explanation& e, int32_t row) {
  // The share rows come first, one per group, and the proportionality rows follow. With two
  // groups, rows 0 and 1 are share sums and row 2 is the first proportionality row.
  if (row < e.group_count()) return group_word(e.lptype, row) + "の寄与割合の合計の行";
  return trait_name(e.trait_of_row(row)) + "の比例の行";
}

// The rows that fail and the shares outside their bounds, by how much.
void failures(const Explanation& e, std::string& out) {
  const Validity& v = e.validity;
  for (int32_t r = 0; r < v.check.rows; ++r) {
    if (v.check.row_holds(r)) continue;
    // A share row is described by its sum alone. A proportionality row also gets its relative
    // residual, since its sum says little without the size of its terms.
    const std::string how = v.check.share_row[r]
                                ? "合計" + column_text(v.check.row_sum[r], 16, 9)
                                : "和" + measure_text(v.check.row_sum[r]) + "、残差" +
                                      measure_text(v.check.residual(r)) + " (" + kResidualOf + ")";
    line(out, "  " + row_name(e, r) + ": " + how);
  }
  if (v.out_of_bounds > 0) {
    // worst_share is read only when some share is out of bounds. The upper bound printed with it
    // is 1 / nsel, so 20 selected animals give 0.05.
    const CandidateValue& s = v.worst_share;
    line(out, "  範囲外の寄与割合" + count(v.out_of_bounds) + "個、最も外れたのは" +
                  candidate_name(e, s.group, s.id) + "の" + column_text(s.value, 16, 9) +
                  " (範囲0から" + column_text(1.0 / e.groups[s.group].nsel, 16, 9) + ")");
  }
}

// Serves both optimal_summary and broken_summary. If the check fails it lists the failures and
// returns, so the largest residuals are printed only for a solution that holds.
void validity_lines(const Explanation& e, std::string& out) {
  const Validity& v = e.validity;
  const std::string tolerance = measure_text(SolutionCheck::kTolerance);
  if (!v.check.holds()) {
    line(out, "妥当性: 寄与割合は元のデータの LP を満たしません (許容誤差" + tolerance + ")");
    failures(e, out);
    return;
  }
  line(out, "妥当性: 元の (尺度変換前の) データで LP の全行が許容誤差" + tolerance +
                "以内、全寄与割合が範囲内");
  line(out, "  最大残差: 合計の行で" + measure_text(largest_residual(v.check, true)) +
                "、比例の行で" + measure_text(largest_residual(v.check, false)) + " (" +
                kResidualOf + ")、範囲外れ" +
                measure_text(std::fmax(v.check.below_bound, v.check.above_bound)));
}

void index_lines(const Explanation& e, std::string& out) {
  const SelectionIndex& x = e.index;
  // The weights, threshold and unit trait are used only when the index was found.
  if (!x.found) {
    line(out, "選抜指数: 最終基底の双対を求められませんでした (基底が特異、または値が有限でない)");
    return;
  }
  // unit_trait is 1-based, while trait_name and weight count from 0.
  const std::string unit = trait_name(x.unit_trait - 1);
  // The unit trait's weight is printed as 1 or -1. The sign has to stay, because flipping it would
  // reverse the order in which the index ranks the candidates.
  const bool negative = x.weight[x.unit_trait - 1] < 0.0;
  const std::string unit_weight = negative ? "-1" : "1";
  line(out,
       "選抜指数 = 重み x EBV の和 (重みは表の右端、" + unit + " = " + unit_weight +
           ")。閾値: " + per_group(e, [&](int g) { return column_text(x.threshold[g], 16, 5); }));
  if (x.unit_trait != e.iref) {
    line(out, "  基準形質" + count(e.iref) + "の重みは実質0のため、" + unit + "の重みを" +
                  unit_weight + "としています");
  }
  if (negative) {
    line(out, "  " + unit + "の重みは負: " + unit + "の EBV が低いほど選抜指数が高くなります");
  }
  line(out, "  閾値より上の個体は上限、下の個体は0、閾値上の個体は中間の寄与割合");
  if (!x.unique) {
    line(out, "  冗長な行が削除されたため重みと閾値は一意ではありません (閾値のどちら側かは一意)");
  }
  // Group 2 counts for LP type 0 only: 700 and 900 candidates give 1600, the number the check
  // below refers to.
  const int32_t candidates = e.groups[0].ncand + (e.lptype == 0 ? e.groups[1].ncand : 0);
  const std::string tolerance = " (許容差" + measure_text(x.tolerance) + ")";
  // The index explains the shares only if they all lie on the side of the threshold it predicts; a
  // single disagreement is enough to print that it does not.
  if (x.disagreements == 0) {
    line(out,
         "  照合: 全" + count(candidates) + "頭の寄与割合が閾値のどちら側かと一致" + tolerance);
  } else {
    line(out, "  照合: " + count(x.disagreements) + "頭の寄与割合が閾値のどちら側かと食い違います" +
                  tolerance + "。この指数は寄与割合を説明しません。");
  }
}

void optimal_summary(const Explanation& e, std::string& out) {
  // The warning comes before the figures it concerns, and the blank line after it is written only
  // if there is a warning.
  const std::vector<std::string> warning = drift_warning(e, TraitNaming::kNumbers);
  for (const std::string& sentence : warning) line(out, sentence);
  if (!warning.empty()) line(out, "");
  trait_table(e, out);
  line(out, "");
  share_line(e, out);
  validity_lines(e, out);
  index_lines(e, out);
}

void limit_summary(const Explanation& e, std::string& out) {
  // Stopping in phase 1 leaves open whether feasible shares exist at all; stopping in phase 2
  // leaves only optimality open. The causes and advice after the branch apply to both.
  if (e.outcome == SolveOutcome::kPhase1Limit) {
    line(out, "第1段階 (実行可能な寄与割合の探索) の反復回数が上限を超え、計算を打ち切りました。");
    line(out, "実行可能な寄与割合があるかどうかも分かっていません。");
  } else {
    line(out, "第2段階 (最適化) の反復回数が上限を超え、計算を打ち切りました。");
    line(out, "実行可能な寄与割合は見つかりましたが、最適かどうか分かりません。");
  }
  line(out, "退化した LP で同じ基底を巡回したか、許された回数より多くの反復が必要でした。");
  line(out, "この結果は使えません (dgsel も報告書を書きません)。");
  line(out, "試すこと: 希望改良量をわずかに変える。EBV の桁数を増やす (同じ値の個体が多いと");
  line(out, "退化しやすい)。同じ EBV の重複個体や、他の形質と比例する形質を除く。");
}

void broken_summary(const Explanation& e, std::string& out) {
  line(out, "ソルバーの答えが自身の LP を満たしません (元のデータで検算しました)。");
  line(out, "この寄与割合は使えません (dgsel も報告書を書きません)。");
  // Names the rows and shares that fail, before the hint at a possible cause in the input.
  validity_lines(e, out);
  const CandidateValue& f = e.validity.farthest_ebv;
  line(out, "確認すること: 桁違いの EBV (入力の誤り) がないか。群の中で最も外れた EBV:");
  // f.trait is 1-based, hence the - 1. The value is followed by its distance from the group's
  // median as a multiple of the typical distance, which makes a misplaced decimal point stand out.
  line(out, "  " + candidate_name(e, f.group, f.id) + " " + trait_name(f.trait - 1) + " = " +
                column_text(f.value, 24, 5) + " (群の中央値からの距離は、典型的な距離の" +
                column_text(e.validity.farthest_deviations, 16, 1) + "倍)");
}

// dgsel's own message for the outcome, without its line end.
std::string solver_message(const Explanation& e) {
  // Removes every trailing CR and LF, since line() adds its own line end; a message ending in CR
  // LF loses both.
  std::string message = e.solver_message;
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
    message.pop_back();
  }
  return message;
}

}  // namespace

std::string render_summary(const Explanation& explanation) {
  std::string out;
  run_lines(explanation, out);
  unshown_id_line(explanation, out);
  line(out, "");
  // Returns before the solver's message, which is therefore shown for the other outcomes only.
  if (explanation.outcome == SolveOutcome::kOptimal) {
    optimal_summary(explanation, out);
    return out;
  }
  line(out, solver_message(explanation));
  switch (explanation.outcome) {
    case SolveOutcome::kInfeasible:
      line(out, "実行可能な寄与割合がありません。希望改良量の比を保つ選抜は候補からは作れません。");
      // render_diagnosis returns complete lines, so its text is appended without line().
      out += render_diagnosis(explanation);
      break;
    case SolveOutcome::kPhase1Limit:
    case SolveOutcome::kPhase2Limit:
      limit_summary(explanation, out);
      break;
    case SolveOutcome::kBrokenSolution:
      broken_summary(explanation, out);
      break;
    // kOptimal has already returned above, and kOverflow adds nothing to the solver's message.
    case SolveOutcome::kOptimal:
    case SolveOutcome::kOverflow:
      break;
  }
  return out;
}

}  // namespace dgsel
