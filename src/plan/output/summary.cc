/*
 * Writes the console summary as plain text, one block after another, onto one string.
 * render_plan_summary sets the order: the run, dgsel's own outcome if it has no marks, the
 * frontier, then either the reason there is no plan or the plan's outcome, traits and animals.
 * Tables are gathered column by column and laid out by render_columns. Helpers that compare with
 * dgsel ask has_dgsel_selection first, because the marks' figures and lp_k mean something only
 * then.
 */
#include "plan/output/summary.h"

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "explain/console/columns.h"
#include "explain/text/number_text.h"
#include "plan/output/plan_labels.h"

namespace dgsel {
namespace {

std::string count(int64_t value) { return std::to_string(value); }

// A response, gain or k: five decimals, "-" when it is not a number.
std::string figure5(double value) { return std::isfinite(value) ? fixed_text(value, 5) : "-"; }

// A drift or limit in standard deviations.
std::string drift_text(double value) { return std::isfinite(value) ? fixed_text(value, 4) : "-"; }

// The dash replaces the whole text, percent sign included, when the fraction is not finite, for
// instance after a division by a zero lp_k.
std::string percent(double fraction) {
  return std::isfinite(fraction) ? fixed_text(100.0 * fraction, 2) + "%" : "-";
}

void line(std::string& out, std::string_view text) {
  out += text;
  out += '\n';
}

bool has_plan(const PlanSearch& search) {
  return search.status == PlanSearchStatus::kProven || search.status == PlanSearchStatus::kStopped;
}

// "雄a / 雌b" for LP type 0, "a" for one group.
template <typename Show>
std::string per_group(const PlanProblem& p, Show&& show) {
  // C++ leaves open which of the two show calls below runs first, so show must not depend on the
  // order. The one in animal_lines fits: it can only turn its flag on.
  if (p.lptype != 0) return show(0);
  return "雄" + show(0) + " / 雌" + show(1);
}

void run_lines(const PlanResult& r, const PlanProblem& p, std::string& out) {
  line(out, "dgsel-plan: " + r.data_file);
  std::string run = "LPの種類" + count(p.lptype) + (p.lptype == 0 ? " (雄・雌の2群)" : " (1群)") +
                    "  形質数" + count(p.ntrait) + "  基準形質" + count(p.iref + 1) + "  ";
  run +=
      per_group(p, [&](int g) { return count(p.ncand[g]) + "頭から" + count(p.nsel[g]) + "頭"; });
  line(out, run + "を選ぶ計画");
  // A run without max_drift is the frontier run, so the line names the limit only when one was
  // asked for.
  std::string asked = r.max_drift ? "ずれの限度" + drift_text(*r.max_drift) + " SD で k を最大化"
                                  : "ずれの限度ごとに k を最大化 (フロンティア)";
  if (!r.plan_file.empty()) asked += "  計画ファイル " + r.plan_file;
  line(out, asked + "   計算時間" + fixed_text(r.seconds, 3) + "秒");
}

// The plan's k beside the bound and dgsel's LP.
void outcome_lines(const PlanResult& r, std::string& out) {
  // Called only for a run that ended with a plan, so the search here is either proven or stopped.
  const PlanSearch& s = r.plan;
  std::string head =
      "結果: " + status_word(s) +
      (s.status == PlanSearchStatus::kProven ? " (差" + percent(r.gap_asked) + "以内を証明)"
                                             : " (最適かどうか未証明)");
  line(out, head + "  ずれの限度" + drift_text(r.limit) + " SD");
  line(out, "  k " + figure5(s.value) + "  上界" + figure5(s.bound) + "  差" + percent(s.gap) +
                "  (上界: どの計画の k もこれを超えない)");
  if (r.has_dgsel_selection()) {
    line(out, "  dgsel の LP の k " + figure5(r.lp_k) + "に対し" + percent(s.value / r.lp_k) +
                  "  / S印の個体の k " + figure5(r.marked_figures.k) + "、最大のずれ" +
                  drift_text(r.marked_figures.max_drift) + " SD");
  }
}

// Why there is no plan, and at what limit there would be one.
void no_plan_lines(const PlanResult& r, std::string& out) {
  switch (r.outcome) {
    case PlanOutcome::kNoPlan:
      line(out, std::string("結果: 計画なし。") +
                    (r.max_drift ? "ずれの限度" + drift_text(*r.max_drift) + " SD " : "") +
                    (r.plan_file.empty() ? "" : "と計画ファイルの条件") +
                    "を満たして希望の向きに進む");
      line(out, "(k > 0) 選び方はありません。");
      break;
    case PlanOutcome::kNotFound:
      line(out, "結果: 時間内に計画が見つかりませんでした (ないとは証明されていません)。");
      line(out, "--time-limit を長くするか、ずれの限度を緩めてください。");
      break;
    case PlanOutcome::kFailed:
      line(out, "結果: ソルバーが答えを出せませんでした (数値の問題)。");
      break;
    // The caller handles a run with a plan elsewhere; the case is here so that the switch names
    // every outcome.
    case PlanOutcome::kPlan:
      break;
  }
  // This search looks for the smallest drift limit, so its value is a limit and not a k. A
  // frontier run keeps its own copy with the frontier.
  const PlanSearch& least = r.frontier_run() ? r.frontier.least : r.least;
  if (has_plan(least)) {
    // Rounded up, because a limit rounded down would lie below the smallest one that has a plan,
    // and the suggested --max-drift would then find none.
    line(out, "計画がある最小のずれの限度: " + drift_text(rounded_up(least.value, 3)) +
                  " SD (--max-drift " + drift_text(rounded_up(least.value, 3)) +
                  " で計画が得られます)");
  } else if (least.status == PlanSearchStatus::kNoPlan) {
    // No plan even with the limit left free means that loosening the drift cannot help, so the
    // advice turns to the plan file's conditions. If the search settled neither way, nothing is
    // added.
    line(out,
         "どのずれの限度でも計画はありません: 計画ファイルの条件 (残す個体、範囲) "
         "を見直してください。");
  }
}

void frontier_table(const PlanResult& r, std::string& out) {
  line(out, "ずれの限度ごとの最良の計画 (ずれ: 標準偏差単位):");
  std::vector<TextColumn> columns = {{"限度", {}}, {"k", {}},  {"LPに対し", {}}, {"最大のずれ", {}},
                                     {"上界", {}}, {"差", {}}, {"状態", {}}};
  // The cells go in by position, so each call must pass one text for each column, in the order of
  // the headings above.
  auto row = [&](const std::vector<std::string>& cells) {
    for (size_t c = 0; c < columns.size(); ++c) columns[c].cells.push_back(cells[c]);
  };
  const std::vector<FrontierPoint>& points = r.frontier.points;
  for (size_t i = 0; i < points.size(); ++i) {
    const FrontierPoint& p = points[i];
    const PlanSearch& s = p.search;
    std::string limit = p.smallest ? "最小" : "";
    limit += drift_text(p.limit);
    const std::string status =
        status_word(s) + (static_cast<int32_t>(i) == r.frontier.chosen ? " (既定の計画)" : "");
    if (has_plan(s)) {
      row({limit, figure5(s.value), r.has_dgsel_selection() ? percent(s.value / r.lp_k) : "-",
           drift_text(s.figures.max_drift), figure5(s.bound), percent(s.gap), status});
    } else {
      // The limit and the status frame five dashes, one for each figure column.
      row({limit, "-", "-", "-", "-", "-", status});
    }
  }
  if (r.has_dgsel_selection()) {
    // The marks and the LP close the table as rows to compare with. They are not searches, so they
    // have no bound or gap; the LP is its own yardstick, at 100% and drift 0.
    row({"S印", figure5(r.marked_figures.k), percent(r.marked_figures.k / r.lp_k),
         drift_text(r.marked_figures.max_drift), "-", "-", "dgsel"});
    row({"LP", figure5(r.lp_k), percent(1.0), drift_text(0.0), "-", "-", "dgsel"});
  }
  out += render_columns(columns);
  line(out, default_plan_rule());
}

// The rule a trait's response keeps, as a few words.
std::string rule_text(const PlanResult& r, const PlanProblem& p, int32_t t) {
  const TraitRule& rule = p.rules[t];
  std::vector<std::string> parts;
  // The reference trait is tested first because it has no drift to limit: k is its response
  // divided by its desired gain, so response - k x gain is 0.
  if (t == p.iref) {
    parts.push_back("基準");
  } else if (rule.follows_ratio) {
    // A negative own_limit means that the trait has none and keeps the run's limit; an own limit
    // of 0 still counts as one.
    parts.push_back("ずれ±" + drift_text(rule.own_limit >= 0.0 ? rule.own_limit : r.limit));
  } else {
    parts.push_back("比に従わない");
  }
  // A bound at plus or minus kNoBound stands for no bound and adds no words.
  if (rule.lower > -kNoBound) parts.push_back(shortest_text(rule.lower) + "以上");
  if (rule.upper < kNoBound) parts.push_back(shortest_text(rule.upper) + "以下");
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : "、") + part;
  return text;
}

void trait_table(const PlanResult& r, const PlanProblem& p, std::string& out) {
  const bool marked = r.has_dgsel_selection();
  bool named = false;
  // One named trait is enough to show the name column; the others then fall back on their numbered
  // label.
  for (int32_t t = 0; t < p.ntrait; ++t) named = named || !r.labels[t].name.empty();
  std::vector<TextColumn> columns = {{"形質", {}},         {"名前", {}},
                                     {"希望改良量", {}},   {"計画の\n選抜反応", {}},
                                     {"計画の\nずれ", {}}, {"S印の\n選抜反応", {}},
                                     {"S印の\nずれ", {}},  {"条件", {}}};
  // The name column is dropped here and its cell in each row below. Both must use the same
  // position, or every later figure would slide under the wrong heading.
  if (!named) columns.erase(columns.begin() + 1);
  const PlanFigures& f = r.plan.figures;
  for (int32_t t = 0; t < p.ntrait; ++t) {
    std::vector<std::string> cells = {count(t + 1) + (t == p.iref ? "*" : " "),
                                      trait_label(r, t),
                                      figure5(p.dgain[t]),
                                      figure5(f.response[t]),
                                      drift_text(f.drift[t]),
                                      marked ? figure5(r.marked_figures.response[t]) : "-",
                                      marked ? drift_text(r.marked_figures.drift[t]) : "-",
                                      rule_text(r, p, t)};
    if (!named) cells.erase(cells.begin() + 1);
    for (size_t c = 0; c < columns.size(); ++c) columns[c].cells.push_back(cells[c]);
  }
  out += render_columns(columns);
  line(out,
       "* 基準形質。選抜反応: 選んだ個体の EBV の平均 (2群は群の平均の平均)、EBV "
       "の遺伝的ベースから。");
  line(out,
       "ずれ = (選抜反応 - k x 希望改良量) / 標準偏差 (全候補の EBV の標準偏差)。k = "
       "基準形質の選抜反応 "
       "/ 希望改良量。");
}

// The first kSummaryListedAnimals of `ids`, then how many more there are (`cut` set).
std::string listed_ids(std::vector<int32_t> ids, bool& cut) {
  // Exactly 50 ids still print whole. With 57, the first 50 are listed, 7 are reported as left out
  // and cut is set. The list is taken by value, so trimming it leaves the caller's alone.
  if (ids.size() <= kSummaryListedAnimals) return id_list(ids);
  const size_t more = ids.size() - kSummaryListedAnimals;
  ids.resize(kSummaryListedAnimals);
  cut = true;
  return id_list(ids) + " ほか" + std::to_string(more) + "頭";
}

// The chosen animals, and what the plan exchanges against dgsel's marks.
void animal_lines(const PlanResult& r, const PlanProblem& p, std::string& out) {
  const Choice& plan = r.plan.choice;
  const Choice none(plan.size(), 0);
  // Shared by all the lists and never reset between them, so the note on where to find the rest
  // appears once, however many lists were shortened.
  bool cut = false;
  auto list = [&](std::string_view title, const Choice& in, const Choice& not_in) {
    line(out, std::string(title) + per_group(p, [&](int g) {
                // With two groups the ids follow directly on the word for the sex and need a
                // space; with one group the title already ends in a space.
                std::string ids = p.lptype == 0 ? " " : "";
                ids += listed_ids(ids_only_in(r, p, in, not_in, g), cut);
                return ids;
              }));
  };
  list("選ぶ個体: ", plan, none);
  if (r.has_dgsel_selection()) {
    list("S印から外す: ", r.marked, plan);
    list("S印に加える: ", plan, r.marked);
  }
  if (cut) {
    line(out, "一覧は1群" + std::to_string(kSummaryListedAnimals) +
                  "頭まで。すべての個体は --csv の CSV (選ぶ個体) と --json の JSON "
                  "(選ぶ個体と S印の個体) にあります。");
  }
}

// What dgsel's own selection of the file came to, when it has no marks to compare with.
void dgsel_lines(const PlanResult& r, std::string& out) {
  if (r.has_dgsel_selection()) return;
  // An infeasible LP gets its own explanation, that no contributions keep the desired ratio; every
  // other outcome without marks is reported as an LP that was not solved.
  std::string message = r.dgsel == OutcomeKind::kInfeasible
                            ? "dgsel: 希望の比を保つ寄与割合がないため (NO FEASIBLE "
                              "SOLUTION)、S印の個体はありません。"
                            : "dgsel: LP が解けなかったため、S印の個体はありません。";
  line(out, message);
}

}  // namespace

std::string render_plan_summary(const PlanResult& result, const PlanProblem& problem) {
  std::string out;
  run_lines(result, problem, out);
  line(out, "");
  dgsel_lines(result, out);
  // Printed before the outcome is looked at, so a run without a plan still shows which limits were
  // tried.
  if (result.frontier_run() && !result.frontier.points.empty()) {
    frontier_table(result, out);
    line(out, "");
  }
  // Returns early because the blocks after this read the plan's figures and choice.
  if (result.outcome != PlanOutcome::kPlan) {
    no_plan_lines(result, out);
    return out;
  }
  outcome_lines(result, out);
  line(out, "");
  trait_table(result, problem, out);
  line(out, "");
  animal_lines(result, problem, out);
  return out;
}

}  // namespace dgsel
