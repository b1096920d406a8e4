#include "explain/page/page.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "run_tables.h"
#include "test_console.h"

namespace dgsel {
namespace {

// The example LP type 0 file: dgsel's report gives 1106 and 1102 (males), 2201 and 2207
// (females) shares strictly between 0 and the upper share.
const std::string kExample = testing::example_file("lptype0.txt");

// The example read, and solved with its lists chosen when `solve` holds (otherwise read
// only, as for a run whose solve failed).
struct ExampleRun {
  std::unique_ptr<RunTables> tables;
  Explanation explanation;
};

ExampleRun example_run(bool solve) {
  ExampleRun run{testing::read_tables(kExample, solve), {}};
  if (!solve) run.explanation.outcome = SolveOutcome::kInfeasible;
  const RunParams& p = run.tables->params;
  Explanation& e = run.explanation;
  e.data_file = "example.txt";
  e.lptype = p.lptype;
  e.ntrait = p.ntrait;
  e.iref = p.iref;
  for (int32_t t = 0; t < p.ntrait; ++t) e.traits[t].dgain = p.dgain[t];
  for (int g = 0; g < 2; ++g) e.groups[g] = {p.ncand[g], p.nsel[g], 0, 0};
  return run;
}

// An index for the solved example, every value distinct.
void give_index(Explanation& e) {
  e.index.found = true;
  e.index.unique = true;
  e.index.weight = {1.0, 0.75, -2.0};
  e.index.threshold = {3.25, 4.5};
  e.index.tolerance = 1e-9;
  for (int g = 0; g < 2; ++g) {
    for (int32_t i = 0; i < e.groups[g].ncand; ++i) {
      e.index.value[g].push_back(10.0 - i - 0.5 * g);
    }
  }
}

size_t count_of(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

// Every element closed in order (meta the one void element, SVG's elements may close
// themselves): a tag left open or closed twice would swallow the rest of the page.
std::string unbalanced_tag(const std::string& page) {
  std::vector<std::string> open;
  for (size_t at = page.find('<'); at != std::string::npos; at = page.find('<', at + 1)) {
    if (page.compare(at, 2, "<!") == 0) continue;
    const size_t end = page.find('>', at);
    if (end == std::string::npos) return "an unended tag";
    const bool closing = page[at + 1] == '/';
    const size_t name_at = at + (closing ? 2 : 1);
    const std::string name = page.substr(name_at, page.find_first_of(" />", name_at) - name_at);
    if (closing) {
      if (open.empty() || open.back() != name) return "</" + name + ">";
      open.pop_back();
    } else if (name != "meta" && page[end - 1] != '/') {
      open.push_back(name);
    }
  }
  return open.empty() ? "" : "<" + open.back() + "> left open";
}

// What must hold for every page: one document, Japanese, UTF-8, nothing fetched.
void expect_self_contained(const std::string& page, const std::string& what) {
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"ja\">", 0), 0u) << what;
  EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos) << what;
  EXPECT_NE(page.find("Content-Security-Policy\" content=\"default-src 'none'"), std::string::npos)
      << what;
  for (const char* fetching : {"<script", "src=", "href", "url(", "@import", "://", "<link"}) {
    EXPECT_EQ(page.find(fetching), std::string::npos) << what << ": " << fetching;
  }
  EXPECT_EQ(unbalanced_tag(page), "") << what;
}

TEST(Page, EveryOutcomeGivesASelfContainedPageWithItsCharts) {
  const struct {
    SolveOutcome outcome;
    bool index;
    size_t charts;  // responses or reach, a histogram per trait and group, index per group
    const char* statement;
  } cases[] = {
      {SolveOutcome::kOptimal, true, 1 + 6 + 2, "最適な分担率が得られました"},
      {SolveOutcome::kOptimal, false, 1 + 6, "選抜指数を求められませんでした"},
      {SolveOutcome::kInfeasible, false, 1 + 6, "希望改良量の比を保つ分担率がありません"},
      {SolveOutcome::kPhase1Limit, false, 6, "第1段階 (実行可能な分担率の探索) が反復回数"},
      {SolveOutcome::kPhase2Limit, false, 6, "第2段階 (最適化) が反復回数の上限"},
      {SolveOutcome::kBrokenSolution, false, 6, "この分担率は信頼できないため"},
  };
  for (const auto& c : cases) {
    const bool solved = c.outcome == SolveOutcome::kOptimal;
    ExampleRun run = example_run(solved);
    run.explanation.outcome = c.outcome;
    if (c.index) give_index(run.explanation);
    const std::string page = render_page(*run.tables, run.explanation);
    const std::string what = std::string(c.statement);
    expect_self_contained(page, what);
    EXPECT_NE(page.find(c.statement), std::string::npos) << what;
    EXPECT_EQ(count_of(page, "<svg class=\"chart\" role=\"img\" aria-label=\""), c.charts) << what;
    EXPECT_EQ(count_of(page, "<svg"), c.charts) << what;
    EXPECT_EQ(count_of(page, "<title>"), c.charts + 1) << what;  // and the page's own
    // Only a solved run has marked animals to draw over the candidates.
    EXPECT_EQ(page.find("<path class=\"mk\"") != std::string::npos, solved) << what;
    EXPECT_EQ(page.find("形質ごとの反応") != std::string::npos, solved) << what;
  }
}

// Identification numbers the report cannot show are a warning beside the outcome.
TEST(Page, IdsTheReportCannotShowAreAWarning) {
  ExampleRun run = example_run(true);
  const std::string warning =
      "個体番号 -1000000000 以下の 3 頭 (最初は♀の個体番号 -1000000000) "
      "は、dgsel の報告書の 10 桁の欄に入らず ********** と書かれます。";
  EXPECT_EQ(render_page(*run.tables, run.explanation).find("10 桁の欄"), std::string::npos);
  run.explanation.unshown_ids = 3;
  run.explanation.first_unshown_id = {1, -1000000000, 0, 0.0};
  const std::string page = render_page(*run.tables, run.explanation);
  const size_t at = page.find("<p class=\"notice warn\">" + warning + "</p>");
  EXPECT_NE(at, std::string::npos) << page;
  EXPECT_LT(page.find("最適な分担率が得られました"), at);
}

// A name comes as the command line gives it: Shift-JIS on Windows, UTF-8 (or any bytes) on
// Linux; the page shows it as UTF-8, escaped.
TEST(Page, FileNameFromTheCommandLineIsEscaped) {
#ifdef _WIN32
  const std::string japanese = testing::sjis("形質");
#else
  const std::string japanese = "形質";
#endif
  ExampleRun run = example_run(true);
  run.explanation.data_file = "<b>R&D \"x\" 'y' " + japanese + ".txt";
  std::string page = render_page(*run.tables, run.explanation);
  const std::string escaped = "&lt;b&gt;R&amp;D &quot;x&quot; &#39;y&#39; 形質.txt";
  EXPECT_NE(page.find("<title>dgsel-explain: " + escaped + "</title>"), std::string::npos);
  EXPECT_EQ(count_of(page, escaped), 3u);  // title, heading, run table
  EXPECT_EQ(page.find("<b>"), std::string::npos);
#ifndef _WIN32
  run.explanation.data_file = "a\xff.txt";  // not UTF-8
  page = render_page(*run.tables, run.explanation);
  EXPECT_EQ(count_of(page, "a\xef\xbf\xbd.txt"), 3u);
  EXPECT_EQ(page.find('\xff'), std::string::npos);
#endif
}

TEST(Page, SolvedRunShowsItsFigures) {
  ExampleRun run = example_run(true);
  Explanation& e = run.explanation;
  e.traits[1].direction_error = 0.00125;
  e.traits[2].marked_ratio = -0.0625;
  e.groups[1].fractional = 2;
  e.groups[1].at_upper = 1;
  give_index(e);
  e.validity.checked = true;
  SolutionCheck& check = e.validity.check;
  check.rows = 4;  // two share rows, then traits 2 and 3
  check.row_sum[0] = 1.0;
  check.row_sum[1] = 1.0 + 5e-7;
  check.share_row[0] = check.share_row[1] = true;
  check.row_median[2] = check.row_median[3] = 2.0;
  check.row_terms[3] = 1e-3;
  check.row_sum[3] = 1e-3;  // 5e-4 relative to its median coefficient: broken
  std::string page = render_page(*run.tables, e);
  EXPECT_NE(page.find("<td class=\"n\">0.00125</td>"), std::string::npos);
  EXPECT_NE(page.find("<td class=\"n\">-0.0625</td>"), std::string::npos);
  EXPECT_NE(page.find("<tr><th scope=\"row\">♀</th><td class=\"n\">7</td><td class=\"n\">3</td>"
                      "<td class=\"n\">0.333333</td><td class=\"n\">1</td><td class=\"n\">2</td>"
                      "<td class=\"n\">4.5</td></tr>"),
            std::string::npos);
  EXPECT_NE(page.find("<tr><th scope=\"row\">形質3</th><td class=\"n\">-2</td></tr>"),
            std::string::npos);
  EXPECT_NE(page.find("すべての候補個体の分担率が、しきい値に対する位置と合っています"),
            std::string::npos);
  EXPECT_NE(page.find("<th scope=\"row\">比例 (形質2)</th><td class=\"n\">0</td>"
                      "<td class=\"n\">0</td><td>成立</td>"),
            std::string::npos);
  EXPECT_NE(page.find("<th scope=\"row\">比例 (形質3)</th><td class=\"n\">0.001</td>"
                      "<td class=\"n\">0.0005</td><td>不成立</td>"),
            std::string::npos);
  EXPECT_NE(page.find("を超える行、または上下限を外れた分担率があります"), std::string::npos);

  e.index.disagreements = 3;
  e.index.unique = false;
  page = render_page(*run.tables, e);
  EXPECT_NE(page.find("3 個体の分担率がしきい値に対する位置と合いません"), std::string::npos);
  EXPECT_NE(page.find("この重みは一通りには決まりません"), std::string::npos);
}

// The candidates whose shares lie strictly between 0 and the upper share, as dgsel's report
// of the example shows them, in list order.
TEST(Page, FractionalSharesAreListed) {
  ExampleRun run = example_run(true);
  const std::string page = render_page(*run.tables, run.explanation);
  const size_t table = page.find("<caption>端数の分担率を持つ個体</caption>");
  ASSERT_NE(table, std::string::npos);
  const std::string rows = page.substr(table, page.find("</table>", table) - table);
  EXPECT_EQ(count_of(rows, "<tr><th scope=\"row\">"), 4u) << rows;
  size_t at = 0;
  for (const char* id : {">1106<", ">1102<", ">2201<", ">2207<"}) {
    at = rows.find(id, at);
    EXPECT_NE(at, std::string::npos) << id;
  }
  EXPECT_NE(rows.find("<td class=\"n\">0.29937037037037073</td><td>S</td>"), std::string::npos);
}

TEST(Page, InfeasibleRunShowsTheReachAndWhatToTry) {
  ExampleRun run = example_run(false);
  Explanation& e = run.explanation;
  for (int32_t t = 0; t < 3; ++t) {
    e.traits[t].reachable_low = -1.0 - t;
    e.traits[t].reachable_high = 2.0 + t;
    e.traits[t].candidate_mean = 0.25 + t;
  }
  std::string page = render_page(*run.tables, e);
  EXPECT_NE(page.find("<caption>形質ごとの到達できる範囲</caption>"), std::string::npos);
  EXPECT_NE(page.find("<th scope=\"row\">形質3</th><td class=\"n\">0</td><td class=\"n\">-3</td>"
                      "<td class=\"n\">4</td><td class=\"n\">2.25</td><td>—</td><td>—</td>"),
            std::string::npos);
  EXPECT_NE(page.find("最も近い到達可能な方向は求められませんでした"), std::string::npos);

  e.diagnosis = {true, 0.5, 1.75};
  e.traits[0].nearest = 0.5;
  e.traits[1].nearest = 0.125;
  e.traits[2].nearest = 0.375;
  e.traits[1].deviation = -0.125;
  e.traits[2].deviation = 0.375;
  e.traits[1].gives_way = true;
  e.traits[2].gives_way = true;
  page = render_page(*run.tables, e);
  EXPECT_NE(page.find("希望改良量の 0.5 倍との距離"), std::string::npos);
  EXPECT_NE(page.find("解けることを確かめた代わりの希望改良量は見つかりませんでした"),
            std::string::npos);
  EXPECT_NE(page.find("譲る必要のある形質: 形質2, 形質3。"), std::string::npos);

  // The checked gains to try instead, as the summary prints them.
  e.diagnosis.suggested = true;
  e.traits[0].suggested_gain = 1;
  e.traits[1].suggested_gain = 0.25;
  e.traits[2].suggested_gain = 0.75;
  page = render_page(*run.tables, e);
  EXPECT_NE(page.find("代わりに試す希望改良量: 1, 0.25, 0.75 (dgsel で解けることを確かめた値です)"),
            std::string::npos);
}

// The largest run: 40000 and 60000 candidates with 20 traits, lists and index filled by hand.
TEST(Page, FullScalePageStaysUnderTwoMegabytes) {
  const auto tables = testing::blank_tables(0, 20, {40000, 60000}, {200, 2000});
  const RunParams& p = tables->params;
  Explanation e;
  e.data_file = "full.txt";
  e.lptype = 0;
  e.ntrait = 20;
  e.iref = 1;
  e.index.found = true;
  uint64_t state = 1;
  const auto next = [&] {  // a few thousand distinct values in -50..50
    state = state * 6364136223846793005u + 1442695040888963407u;
    return static_cast<double>(state >> 52) / 40.96 - 50.0;
  };
  int32_t row = 0;
  for (int g = 0; g < 2; ++g) {
    for (int32_t i = 0; i < p.ncand[g]; ++i, ++row) {
      tables->candidates.idno[g][i] = 1001 + row;
      tables->candidates.ebvrow[g][i] = row;
      for (int32_t t = 0; t < 20; ++t) tables->candidates.ebv[row * kMaxTraits + t] = next();
      tables->lp.lpval[g][i] = i < p.nsel[g] ? 1.0 / p.nsel[g] : 0.0;
      e.index.value[g].push_back(next());
    }
    e.groups[g] = {p.ncand[g], p.nsel[g], 0, p.nsel[g]};
  }
  for (int32_t t = 0; t < 20; ++t) {
    e.traits[t] = {1.0, 1.0, 2.0, 1.0, 2.5, 1.0, 0.5, 2.5};
    e.traits[t].spread = 29.0;
  }
  const std::string page = render_page(*tables, e);
  EXPECT_LT(page.size(), 2000000u);
  EXPECT_EQ(count_of(page, "<svg class=\"chart\""), 1u + 40 + 2);
  expect_self_contained(page, "full scale");
}

}  // namespace
}  // namespace dgsel
