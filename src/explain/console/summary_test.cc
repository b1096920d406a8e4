#include "explain/console/summary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "explain/test_run.h"
#include "test_console.h"

namespace dgsel {
namespace {

using testing::explain_generated;
using testing::explain_text;
using testing::lines_of;

// Columns on a terminal: a Japanese character (three UTF-8 bytes) takes two.
int columns(const std::string& line) {
  int width = 0;
  for (size_t i = 0; i < line.size();) {
    const auto byte = static_cast<unsigned char>(line[i]);
    const int bytes = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    width += bytes == 3 ? 2 : 1;
    i += bytes;
  }
  return width;
}

bool has_line(const std::vector<std::string>& lines, const std::string& wanted) {
  for (const std::string& line : lines) {
    if (line == wanted) return true;
  }
  return false;
}

// The first line that starts with `prefix`, or "" when none does.
std::string line_starting(const std::vector<std::string>& lines, const std::string& prefix) {
  for (const std::string& line : lines) {
    if (line.rfind(prefix, 0) == 0) return line;
  }
  return "";
}

// The largest kind of run, 20 traits and two groups, fits one screen, its table aligned, and
// every character exists in code page 932 (the Windows console's).
TEST(Summary, TwentyTraitsFitOneScreen) {
  const auto run = explain_generated(0, 20, {400, 600}, {20, 60}, 3);
  ASSERT_EQ(run.explanation.outcome, SolveOutcome::kOptimal);
  const std::string summary = render_summary(run.explanation);
  const std::vector<std::string> lines = lines_of(summary);
  EXPECT_LE(lines.size(), 40u) << summary;
  for (const std::string& line : lines) EXPECT_LE(columns(line), 100) << line;
  EXPECT_NO_THROW(testing::sjis(summary));
  const std::string header = line_starting(lines, " 形質");
  ASSERT_NE(header, "") << summary;
  for (int t = 1; t <= 20; ++t) {
    const std::string row = line_starting(lines, (t < 10 ? "   " : "  ") + std::to_string(t));
    EXPECT_EQ(columns(row), columns(header)) << row;
  }
}

// The run figures' tests' LP of two groups: every trait's figures in fixed columns, the shares,
// the validity and the index with its check.
TEST(Summary, OptimalRunShowsTheFiguresAndTheIndex) {
  auto run = explain_text(
      "0\n3\n1 1 0\n4 4 2 2\n"
      "101 3 1 0\n102 2 1 1\n103 0 1 -1\n104 0 0 0\n"
      "201 1 2 0\n202 0 2 1\n203 3 -3 -1\n204 -1 0 0\n");
  run.explanation.data_file = "known.txt";
  const std::vector<std::string> lines = lines_of(render_summary(run.explanation));
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "dgsel-explain: known.txt");
  EXPECT_EQ(lines[1],
            "LPの種類0 (雄・雌の2群)  形質数3  基準形質1  雄4頭から2頭 / 雌4頭から2頭を選抜");
  EXPECT_EQ(lines[2].rfind("反復回数 第1段階", 0), 0u) << lines[2];
  for (const char* wanted : {
           " 形質 希望改良量 LP選抜反応       LP比     希望比  S印選抜反応       ずれ     選抜差 "
           "指数の重み",
           "   1*    1.00000    1.25000    1.00000    1.00000      1.00000    0.00000    0.00000 "
           "   1.00000",
           "   2     1.00000    1.25000    1.00000    1.00000      1.50000    0.50000    1.00000 "
           "   1.00000",
           "   3     0.00000    0.00000    0.00000    0.00000      0.00000    0.00000    0.00000 "
           "  -1.00000",
           "寄与割合: 雄 上限1頭、中間2頭 / 雌 上限1頭、中間2頭  (中間: 0と上限1/選抜数の間)",
           "選抜指数 = 重み x EBV の和 (重みは表の右端、形質1 = 1)。閾値: 雄2.00000 / 雌1.00000",
           "  閾値より上の個体は上限、下の個体は0、閾値上の個体は中間の寄与割合",
       }) {
    EXPECT_TRUE(has_line(lines, wanted)) << wanted;
  }
  EXPECT_EQ(
      line_starting(lines, "妥当性: 元の (尺度変換前の) データで LP の全行が許容誤差1.0e-06以内"),
      "妥当性: 元の (尺度変換前の) データで LP の全行が許容誤差1.0e-06以内、全寄与割合が範囲内");
  EXPECT_NE(line_starting(lines, "  照合: 全8頭の寄与割合が閾値のどちら側かと一致 (許容差"), "");
}

// The data file's name as the command line gives it, Shift-JIS on Windows, is UTF-8 text in
// the summary: in its first line and in the command the drift warning suggests.
TEST(Summary, NamesTheDataFileInUtf8) {
  ExplainedRun run = explain_generated(1, 20, {200, 0}, {5, 0}, 5);
#ifdef _WIN32
  run.explanation.data_file = "\x8e\xed\x97\x59\x8b\x8d 2026.txt";
#else
  run.explanation.data_file = "種雄牛 2026.txt";
#endif
  const std::vector<std::string> lines = lines_of(render_summary(run.explanation));
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[0], "dgsel-explain: 種雄牛 2026.txt");
  EXPECT_NE(lines[7].find("(例: dgsel-plan \"種雄牛 2026.txt\")。"), std::string::npos) << lines[7];
}

// What the index section says for each of its findings, on the one-group LP of the index tests.
// The generated run of 20 traits, 5 of 200 selected: the marked animals drift beyond 0.05 SD,
// and the summary says so before its table, with what to do.
TEST(Summary, DriftOfTheMarkedAnimalsIsAWarning) {
  ExplainedRun run = explain_generated(1, 20, {200, 0}, {5, 0}, 5);
  run.explanation.data_file = "gen.txt";
  ASSERT_EQ(run.explanation.outcome, SolveOutcome::kOptimal);
  const std::vector<std::string> lines = lines_of(render_summary(run.explanation));
  ASSERT_GE(lines.size(), 10u);
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[4], "注意: S印の個体の選抜反応が希望改良量の比からずれています。");
  EXPECT_EQ(lines[5].rfind("ずれが最も大きいのは形質", 0), 0u) << lines[5];
  EXPECT_EQ(lines[6].rfind("0.05 SD を超えた形質は", 0), 0u) << lines[6];
  EXPECT_EQ(lines[7],
            "整数計画で丸ごとの個体を選ぶ dgsel-plan で選び直してください "
            "(例: dgsel-plan gen.txt)。");
  EXPECT_EQ(lines[8], "");
  EXPECT_EQ(lines[9].rfind(" 形質", 0), 0u) << lines[9];
}

TEST(Summary, IndexFindings) {
  const auto base = explain_text("1\n2\n1 0\n5 2\n1 3 -1\n2 4 2\n3 1 -1\n4 0 0\n5 1 1\n");
  const struct {
    const char* name;
    void (*change)(SelectionIndex&);
    const char* wanted;  // the start of a line
  } cases[] = {
      {"agreement", [](SelectionIndex&) {}, "  照合: 全5頭の寄与割合が閾値のどちら側かと一致"},
      {"disagreement", [](SelectionIndex& x) { x.disagreements = 3; },
       "  照合: 3頭の寄与割合が閾値のどちら側かと食い違います (許容差"},
      {"negative unit weight", [](SelectionIndex& x) { x.weight[0] = -1.0; },
       "  形質1の重みは負: 形質1の EBV が低いほど選抜指数が高くなります"},
      {"negative unit weight, the rule unchanged", [](SelectionIndex& x) { x.weight[0] = -1.0; },
       "  閾値より上の個体は上限、下の個体は0、閾値上の個体は中間の寄与割合"},
      {"negative unit weight in the formula", [](SelectionIndex& x) { x.weight[0] = -1.0; },
       "選抜指数 = 重み x EBV の和 (重みは表の右端、形質1 = -1)。"},
      {"not unique", [](SelectionIndex& x) { x.unique = false; },
       "  冗長な行が削除されたため重みと閾値は一意ではありません"},
      {"another unit trait", [](SelectionIndex& x) { x.unit_trait = 2; },
       "  基準形質1の重みは実質0のため、形質2の重みを"},
      {"no duals", [](SelectionIndex& x) { x.found = false; },
       "選抜指数: 最終基底の双対を求められませんでした"},
  };
  for (const auto& c : cases) {
    Explanation e = base.explanation;
    c.change(e.index);
    const std::vector<std::string> lines = lines_of(render_summary(e));
    EXPECT_NE(line_starting(lines, c.wanted), "") << c.name << "\n" << render_summary(e);
  }
}

// Numbers keep their columns: fewer decimals for a wide value, exponent form past that, no
// sign on a value that rounds to zero, "-" for a ratio without a reference response.
TEST(Summary, NumbersKeepTheirColumns) {
  auto run = explain_text("1\n2\n1 0\n5 2\n1 3 -1\n2 4 2\n3 1 -1\n4 0 0\n5 1 1\n");
  TraitFigures& f = run.explanation.traits[1];
  f.dgain = 123456.789;
  f.lp_response = -1e-17;
  f.lp_ratio = std::nan("");
  f.desired_ratio = 1234567890123.0;
  const std::vector<std::string> lines = lines_of(render_summary(run.explanation));
  EXPECT_NE(line_starting(lines, "   2  123456.789    0.00000          -   1.23e+12"), "")
      << render_summary(run.explanation);
}

Explanation failed_run(SolveOutcome outcome, const char* message) {
  Explanation e;
  e.data_file = "data.txt";
  e.lptype = 1;
  e.ntrait = 2;
  e.iref = 1;
  e.outcome = outcome;
  e.solver_message = message;
  e.groups[0] = {12, 3, 0, 0};
  return e;
}

// A solve without usable shares: dgsel's message, then what it means and what to do.
// An identification number of 11 characters prints as asterisks in the report's 10-column
// field: the summary says how many and names the first in data-file order, whatever the
// solve's outcome; -999999999 still fits.
TEST(Summary, IdsTheReportCannotShowAreNamed) {
  const struct {
    const char* data;
    const char* warning;  // "" : none
  } cases[] = {
      {"0\n2\n1 1\n3 2 1 1\n-2147483648 1 1\n-1000000000 2 2\n5 3 3.5\n"
       "-999999999 1 1\n3 2 2\n",
       "注意: 個体番号-1000000000以下の2頭 (最初は雄の個体番号-2147483648) は、"
       "報告書の10桁の欄に入らず ********** と書かれます。"},
      {"0\n2\n1 1\n2 3 1 1\n1 1 1\n2 2 2\n-1500000000 1 1\n3 2 2\n4 3 3\n",
       "注意: 個体番号-1000000000以下の1頭 (最初は雌の個体番号-1500000000) は、"
       "報告書の10桁の欄に入らず ********** と書かれます。"},
      {"1\n2\n1 0\n2 1\n-1000000000 1 1\n2 2 2\n",  // infeasible: trait 2 cannot stay 0
       "注意: 個体番号-1000000000以下の1頭 (最初は個体番号-1000000000) は、"
       "報告書の10桁の欄に入らず ********** と書かれます。"},
      {"1\n2\n1 1\n2 1\n-999999999 1 1\n2147483647 2 2\n", ""},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> lines =
        lines_of(render_summary(explain_text(c.data).explanation));
    ASSERT_GE(lines.size(), 4u) << c.data;
    EXPECT_EQ(lines[3], *c.warning ? c.warning : "") << c.data;
  }
}

TEST(Summary, FailedSolvesSayWhatHappenedAndWhatToTry) {
  const struct {
    const char* name;
    Explanation explanation;
    std::vector<std::string> wanted;  // whole lines
  } cases[] = {
      {"infeasible",
       failed_run(SolveOutcome::kInfeasible, " NO FEASIBLE SOLUTION ! 3\n"),
       {" NO FEASIBLE SOLUTION ! 3",
        "実行可能な寄与割合がありません。希望改良量の比を保つ選抜は候補からは作れません。"}},
      {"phase 1 limit",
       failed_run(SolveOutcome::kPhase1Limit, " 反復回数が制限を超えた (Phase 1) !\r\n"),
       {" 反復回数が制限を超えた (Phase 1) !",
        "第1段階 (実行可能な寄与割合の探索) の反復回数が上限を超え、計算を打ち切りました。",
        "この結果は使えません (dgsel も報告書を書きません)。"}},
      {"phase 2 limit",
       failed_run(SolveOutcome::kPhase2Limit, " 反復回数が制限を超えた (Phase 2) !\n"),
       {"第2段階 (最適化) の反復回数が上限を超え、計算を打ち切りました。",
        "退化した LP で同じ基底を巡回したか、許された回数より多くの反復が必要でした。"}},
  };
  for (const auto& c : cases) {
    const std::string summary = render_summary(c.explanation);
    const std::vector<std::string> lines = lines_of(summary);
    for (const std::string& wanted : c.wanted) {
      EXPECT_TRUE(has_line(lines, wanted)) << c.name << ": " << wanted << "\n" << summary;
    }
    EXPECT_EQ(line_starting(lines, "選抜指数"), "") << c.name;
    EXPECT_NO_THROW(testing::sjis(summary)) << c.name;
  }
  const std::vector<std::string> infeasible =
      lines_of(render_summary(failed_run(SolveOutcome::kInfeasible, "")));
  EXPECT_EQ(line_starting(infeasible, "反復回数"),
            "反復回数 第1段階0 (第2段階には進まず)   計算時間0.000秒");
}

// Shares that break their LP: which shares and rows, by how much, and the EBV to check.
TEST(Summary, BrokenSharesNameWhatToCheck) {
  const auto run = explain_text(
      "0\n2\n1 1\n3 3 2 2\n"
      "101 1.1 1.04\n102 0.64 0.78\n103 0.6 1.25\n"
      "201 -9200890 0.7\n202 1.16 0.61\n203 0.81 0.75\n");
  ASSERT_EQ(run.explanation.outcome, SolveOutcome::kBrokenSolution);
  const std::string summary = render_summary(run.explanation);
  const std::vector<std::string> lines = lines_of(summary);
  for (const char* wanted : {
           "ソルバーの答えが自身の LP を満たしません (元のデータで検算しました)。",
           "この寄与割合は使えません (dgsel も報告書を書きません)。",
           "妥当性: 寄与割合は元のデータの LP を満たしません (許容誤差1.0e-06)",
           "確認すること: 桁違いの EBV (入力の誤り) がないか。群の中で最も外れた EBV:",
       }) {
    EXPECT_TRUE(has_line(lines, wanted)) << wanted << "\n" << summary;
  }
  EXPECT_NE(line_starting(lines, "  範囲外の寄与割合2個、最も外れたのは雄の個体番号"), "")
      << summary;
  EXPECT_NE(line_starting(lines, "  雌の個体番号201 形質1 = -9200890.00000 ("), "") << summary;
  EXPECT_NO_THROW(testing::sjis(summary));
}

// A missing-value code that let an infeasible LP pass as solved: the row it breaks, its sum
// and its residual against the size of its terms.
TEST(Summary, BrokenRowSaysByHowMuch) {
  const auto run = explain_text("1\n2\n1 0\n3 1\n1 1 1\n2 2 1\n3 0 999999999\n");
  ASSERT_EQ(run.explanation.outcome, SolveOutcome::kBrokenSolution);
  const std::string summary = render_summary(run.explanation);
  const std::vector<std::string> lines = lines_of(summary);
  EXPECT_TRUE(has_line(lines, "  形質2の比例の行: 和-1.0e+00、残差1.0e+00 (項の大きさに対する比)"))
      << summary;
  EXPECT_NE(line_starting(lines, "  個体番号3 形質2 = 999999999.00000 ("), "") << summary;
}

}  // namespace
}  // namespace dgsel
