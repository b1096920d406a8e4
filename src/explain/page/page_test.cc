#include "explain/page/page.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "explain/console/summary.h"
#include "explain/csv/csv.h"
#include "explain/figures/trait_spread.h"
#include "explain/page/animal_list.h"
#include "explain/test_run.h"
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
  const TraitSpreads spreads = trait_spreads(selection_input(*run.tables));
  for (int32_t t = 0; t < p.ntrait; ++t) {
    e.traits[t].dgain = p.dgain[t];
    e.traits[t].spread = spreads[t];
  }
  for (int g = 0; g < 2; ++g) e.groups[g] = {p.ncand[g], p.nsel[g], 0, 0};
  return run;
}

// An index for the solved example, every value distinct.
void give_index(Explanation& e) {
  e.index.found = true;
  e.index.unique = true;
  e.index.unit_trait = 1;
  e.index.weight = {1.0, 0.75, -2.0};
  e.index.threshold = {3.25, 4.5};
  e.index.tolerance = 1e-9;
  for (int g = 0; g < 2; ++g) {
    for (int32_t i = 0; i < e.groups[g].ncand; ++i) {
      e.index.value[g].push_back(10.0 - i - 0.5 * g);
    }
  }
}

// The run as a test gives it: a fixed date, so that the page's bytes are the same every time.
const PageRun kRun{"2026-04-01 09:30", ""};

std::string page_of(const ExampleRun& run, const PageRun& page_run = kRun) {
  return render_page(*run.tables, run.explanation, page_run);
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
      {SolveOutcome::kOptimal, true, 1 + 6 + 2, "最適な寄与割合 (報告書の LP-解) が得られました"},
      {SolveOutcome::kOptimal, false, 1 + 6, "選抜指数を求められませんでした"},
      {SolveOutcome::kInfeasible, false, 1 + 6, "希望改良量の比を保つ寄与割合がありません"},
      {SolveOutcome::kPhase1Limit, false, 6, "第1段階 (実行可能な寄与割合の探索) が反復回数"},
      {SolveOutcome::kPhase2Limit, false, 6, "第2段階 (最適化) が反復回数の上限"},
      {SolveOutcome::kBrokenSolution, false, 6, "この寄与割合は信頼できないため"},
  };
  for (const auto& c : cases) {
    const bool solved = c.outcome == SolveOutcome::kOptimal;
    ExampleRun run = example_run(solved);
    run.explanation.outcome = c.outcome;
    if (c.index) give_index(run.explanation);
    const std::string page = page_of(run);
    const std::string what = std::string(c.statement);
    expect_self_contained(page, what);
    EXPECT_NE(page.find(c.statement), std::string::npos) << what;
    EXPECT_EQ(count_of(page, "<svg class=\"chart\" role=\"img\" aria-label=\""), c.charts) << what;
    EXPECT_EQ(count_of(page, "<svg"), c.charts) << what;
    EXPECT_EQ(count_of(page, "<title>"), c.charts + 1) << what;  // and the page's own
    // Only a solved run has marked animals to draw over the candidates.
    EXPECT_EQ(page.find("<path class=\"mk\"") != std::string::npos, solved) << what;
    EXPECT_EQ(page.find("形質ごとの選抜反応") != std::string::npos, solved) << what;
    // The date, the data file and the program's version, under the heading.
    EXPECT_NE(page.find("<p class=\"stamp\"><span>データファイル <code>example.txt</code></span>"
                        "<span>2026-04-01 09:30に実行</span><span>dgsel-explain "),
              std::string::npos)
        << what;
    EXPECT_EQ(page, page_of(run)) << what;  // the same bytes every time
  }
}

// Identification numbers the report cannot show are a warning beside the outcome.
TEST(Page, IdsTheReportCannotShowAreAWarning) {
  ExampleRun run = example_run(true);
  const std::string warning =
      "個体番号-1000000000以下の3頭 (最初は雌の個体番号-1000000000) "
      "は、dgsel の報告書の10桁の欄に入らず ********** と書かれます。";
  EXPECT_EQ(page_of(run).find("10桁の欄"), std::string::npos);
  run.explanation.unshown_ids = 3;
  run.explanation.first_unshown_id = {1, -1000000000, 0, 0.0};
  const std::string page = page_of(run);
  const size_t at = page.find("<p class=\"notice warn\">" + warning + "</p>");
  EXPECT_NE(at, std::string::npos) << page;
  EXPECT_LT(page.find("最適な寄与割合"), at);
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
  std::string page = page_of(run);
  const std::string escaped = "&lt;b&gt;R&amp;D &quot;x&quot; &#39;y&#39; 形質.txt";
  EXPECT_NE(page.find("<title>dgsel-explain: " + escaped + "</title>"), std::string::npos);
  EXPECT_EQ(count_of(page, escaped), 3u);  // title, stamp, run table
  EXPECT_EQ(page.find("<b>"), std::string::npos);
#ifndef _WIN32
  run.explanation.data_file = "a\xff.txt";  // not UTF-8
  page = page_of(run);
  EXPECT_EQ(count_of(page, "a\xef\xbf\xbd.txt"), 3u);
  EXPECT_EQ(page.find('\xff'), std::string::npos);
#endif
}

// The text a reader sees: no tags, no style sheet, and no dgsel message (its own fixed text).
std::string shown_text(const std::string& page) {
  std::string text;
  bool in_tag = false;
  for (size_t at = 0; at < page.size(); ++at) {
    for (const char* skipped : {"<style>", "<pre>"}) {
      if (page.compare(at, std::string(skipped).size(), skipped) == 0) {
        const std::string end = std::string("</") + (skipped + 1);
        at = page.find(end, at) + end.size() - 1;
        break;
      }
    }
    if (page[at] == '<') in_tag = true;
    if (!in_tag) text += page[at];
    if (page[at] == '>') in_tag = false;
  }
  return text;
}

// Whether the UTF-8 character that ends just before `at` is Japanese (kana, kanji, the CJK
// punctuation and the full-width forms).
bool japanese_before(const std::string& text, size_t at) {
  size_t start = at;
  while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xc0) == 0x80) --start;
  if (start == 0 || start == at) return false;
  const auto lead = static_cast<unsigned char>(text[start - 1]);
  return lead >= 0xe3 && lead <= 0xef;
}

// The words of the page are the glossary's, its sentences end in 。 and its lists take 、.
TEST(Page, WordsFollowTheGlossary) {
  const struct {
    SolveOutcome outcome;
    bool index;
  } cases[] = {{SolveOutcome::kOptimal, true},        {SolveOutcome::kOptimal, false},
               {SolveOutcome::kInfeasible, false},    {SolveOutcome::kPhase1Limit, false},
               {SolveOutcome::kPhase2Limit, false},   {SolveOutcome::kOverflow, false},
               {SolveOutcome::kBrokenSolution, false}};
  for (const auto& c : cases) {
    ExampleRun run = example_run(c.outcome == SolveOutcome::kOptimal);
    run.explanation.outcome = c.outcome;
    run.explanation.validity.checked = true;
    if (c.index) give_index(run.explanation);
    if (c.outcome == SolveOutcome::kInfeasible) {
      run.explanation.diagnosis = {true, 0.5, 1.75, false, true, true};
      run.explanation.traits[1].gives_way = run.explanation.traits[2].gives_way = true;
    }
    const std::string text = shown_text(page_of(run));
    const std::string what = std::to_string(static_cast<int>(c.outcome));
    for (const char* old : {"分担率", "端数", "しきい値", "♂", "♀", "選抜個体", "譲る", "候補個体",
                            "到達可能な方向", "代わりに試す"}) {
      EXPECT_EQ(text.find(old), std::string::npos) << what << ": " << old;
    }
    for (size_t at = text.find_first_of(",."); at != std::string::npos;
         at = text.find_first_of(",.", at + 1)) {
      size_t before = at;
      while (before > 0 && (text[before - 1] == ')' || text[before - 1] == ' ')) --before;
      EXPECT_FALSE(japanese_before(text, before))
          << what << ": " << text.substr(at < 30 ? 0 : at - 30, 40);
    }
  }
}

TEST(Page, SolvedRunShowsItsFigures) {
  ExampleRun run = example_run(true);
  Explanation& e = run.explanation;
  e.traits[1].direction_error = 0.015625;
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
  std::string page = page_of(run);
  // In the column's decimals, those of trait 3's spread (0.45).
  EXPECT_NE(page.find("<td class=\"n\">0.01562</td>"), std::string::npos);  // a tie: to even
  EXPECT_NE(page.find("<td class=\"n\">-0.0625</td>"), std::string::npos);  // beside 1
  EXPECT_NE(page.find("<tr><th scope=\"row\">雌</th><td class=\"n\">7</td><td class=\"n\">3</td>"
                      "<td class=\"n\">0.33333</td><td class=\"n\">1</td><td class=\"n\">2</td>"
                      "<td class=\"n\">4.500</td></tr>"),
            std::string::npos);
  EXPECT_NE(page.find("<tr><th scope=\"row\">形質3</th><td class=\"n\">-2.0000</td></tr>"),
            std::string::npos);
  EXPECT_NE(page.find("すべての候補の寄与割合が、閾値に対する位置と合っています"),
            std::string::npos);
  EXPECT_NE(page.find("<th scope=\"row\">寄与割合の和 (雌)</th><td class=\"n\">1.0000</td>"
                      "<td class=\"n\">5.0e-07</td><td>成立</td>"),
            std::string::npos);
  EXPECT_NE(page.find("<th scope=\"row\">比例 (形質2)</th><td class=\"n\">0</td>"
                      "<td class=\"n\">0</td><td>成立</td>"),
            std::string::npos);
  EXPECT_NE(page.find("<th scope=\"row\">比例 (形質3)</th><td class=\"n\">0.0010</td>"
                      "<td class=\"n\">5.0e-04</td><td>不成立</td>"),
            std::string::npos);
  EXPECT_NE(page.find("を超える行、または上下限を外れた寄与割合があります"), std::string::npos);

  e.index.disagreements = 3;
  e.index.unique = false;
  page = page_of(run);
  EXPECT_NE(page.find("3頭の寄与割合が閾値に対する位置と合いません"), std::string::npos);
  EXPECT_NE(page.find("この重みは一通りには決まりません"), std::string::npos);
}

// Every share on the page has the same decimals (those of dgsel's report for the example),
// and what is within rounding of 0 shows as 0 wherever it stands.
TEST(Page, SharesInOnePrecisionAndZeroAsZero) {
  ExampleRun run = example_run(true);
  Explanation& e = run.explanation;
  e.traits[2].lp_response = 1.7e-16;  // the rounding left of a response of 0
  e.traits[2].lp_ratio = 2.5e-17;
  e.traits[0].direction_error = -4.4e-16;
  e.validity.checked = true;
  e.validity.check.rows = 4;
  e.validity.check.row_sum[0] = e.validity.check.row_sum[1] = 1.0;
  e.validity.check.share_row[0] = e.validity.check.share_row[1] = true;
  e.validity.check.row_sum[2] = 1.66533e-15;
  e.validity.check.row_terms[2] = 12.5;
  e.validity.check.below_bound = 1.1e-17;
  const std::string page = page_of(run);
  for (const char* share :
       {">0.50000<", ">0.29937<", ">0.20063<", ">0.33333<", ">0.29974<", ">0.03359<"}) {
    EXPECT_NE(page.find(share), std::string::npos) << share;
  }
  for (const char* unrounded : {"e-16", "e-17", "e-15", "0.299370", "0.3333333", "-0<"}) {
    EXPECT_EQ(page.find(unrounded), std::string::npos) << unrounded;
  }
  std::string zeros = "<tr><th scope=\"row\">形質3</th>";
  for (int column = 0; column < 9; ++column) zeros += "<td class=\"n\">0</td>";
  EXPECT_NE(page.find(zeros + "</tr>"), std::string::npos);
  EXPECT_NE(page.find("<th scope=\"row\">比例 (形質2)</th><td class=\"n\">0</td>"),
            std::string::npos);
  EXPECT_NE(page.find("からのはみ出し</th><td class=\"n\">0</td>"), std::string::npos);
}

// The marked animals of the example, group by group in list order, with their shares, index
// and EBVs as the data file gives them.
TEST(Page, MarkedAnimalsAreListed) {
  ExampleRun run = example_run(true);
  give_index(run.explanation);
  const std::string page = page_of(run);
  const size_t male = page.find("<caption>雄の S印の個体 (2頭)</caption>");
  const size_t female = page.find("<caption>雌の S印の個体 (3頭)</caption>");
  ASSERT_NE(male, std::string::npos);
  ASSERT_NE(female, std::string::npos);
  const std::string males = page.substr(male, female - male);
  EXPECT_EQ(count_of(males, "<tr><th scope=\"row\">"), 2u);
  EXPECT_NE(males.find("<th scope=\"colgroup\" colspan=\"3\">EBV</th></tr><tr><th scope=\"col\">"
                       "形質1</th><th scope=\"col\">形質2</th><th scope=\"col\">形質3</th></tr>"),
            std::string::npos);
  EXPECT_NE(males.find("<tr><th scope=\"row\">1104</th><td class=\"n\">1</td><td class=\"n\">"
                       "0.50000</td><td class=\"n\">10.000</td><td class=\"n\">3.70</td><td "
                       "class=\"n\">6.8</td><td class=\"n\">-0.90</td></tr>"),
            std::string::npos)
      << males;
  const std::string females = page.substr(female, page.find("</table>", female) - female);
  size_t at = 0;
  for (const char* id : {">2203<", ">2205<", ">2201<"}) {
    at = females.find(id, at);
    EXPECT_NE(at, std::string::npos) << id;
  }
  EXPECT_EQ(females.find(">2207<"), std::string::npos);  // a share, but not marked
  EXPECT_EQ(page.find("最初の "), std::string::npos);    // all of them are listed
}

// A group with more marked animals than the page lists: the first kListedAnimals, and a line
// that says where the rest are.
TEST(Page, ListStopsAtItsLimitAndNamesTheCsv) {
  const int32_t marked = kListedAnimals + 50;
  ExampleRun run{testing::blank_tables(1, 2, {marked + 10, 0}, {marked, 0}), {}};
  RunTables* tables = run.tables.get();
  Explanation& e = run.explanation;
  e.data_file = "many.txt";
  e.lptype = 1;
  e.ntrait = 2;
  e.iref = 1;
  e.groups[0] = {marked + 10, marked, 0, marked};
  for (int32_t i = 0; i < marked + 10; ++i) {
    tables->candidates.idno[0][i] = 5001 + i;
    tables->candidates.ebvrow[0][i] = i;
    tables->candidates.ebv[i * kMaxTraits] = 0.5 * i;
    tables->lp.lpval[0][i] = i < marked ? 1.0 / marked : 0.0;
  }
  const std::string without_csv = page_of(run);
  const std::string with_csv = page_of(run, {"2026-04-01 09:30", "all.csv"});
  const size_t list = with_csv.find("<caption>S印の個体 (350頭)</caption>");
  ASSERT_NE(list, std::string::npos);
  const std::string rows = with_csv.substr(list, with_csv.find("</table>", list) - list);
  EXPECT_EQ(count_of(rows, "<tr><th scope=\"row\">"), static_cast<size_t>(kListedAnimals));
  EXPECT_NE(rows.find(">5300<"), std::string::npos);
  EXPECT_EQ(rows.find(">5301<"), std::string::npos);
  EXPECT_NE(with_csv.find("最初の300頭です。残りの50頭は、全候補の一覧の CSV (all.csv) "
                          "にあります。"),
            std::string::npos);
  EXPECT_NE(without_csv.find("残りの50頭は、全候補の一覧の CSV (--csv ファイル で書き出せます) "
                             "にあります。"),
            std::string::npos);
  EXPECT_NE(with_csv.find("S印と選抜指数の一覧は all.csv にあります。"), std::string::npos);
}

// A phone: the viewport's width, tables that scroll in their own box, charts that shrink to
// the screen and are drawn narrow enough that their 12 px text stays at 9 px or more on a
// 390 px screen. Paper: A4, charts kept with their legends.
TEST(Page, FitsAPhoneAndPrintsOnA4) {
  ExampleRun run = example_run(true);
  give_index(run.explanation);
  const std::string page = page_of(run);
  EXPECT_NE(page.find("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"),
            std::string::npos);
  EXPECT_EQ(count_of(page, "<table>"), count_of(page, "<div class=\"wide\"><table>"));
  EXPECT_NE(page.find("svg.chart{display:block;max-width:100%;height:auto;font-size:12px"),
            std::string::npos);
  constexpr double kPhoneContent = 390 - 2 * 12;  // the phone's padding of .75rem a side
  for (size_t at = page.find("viewBox=\"0 0 "); at != std::string::npos;
       at = page.find("viewBox=\"0 0 ", at + 1)) {
    const double width = std::stod(page.substr(at + 13));
    EXPECT_GE(12.0 * kPhoneContent / width, 9.0) << page.substr(at, 30);
  }
  EXPECT_NE(page.find("@media (max-width:40rem){body{padding:.75rem}"), std::string::npos);
  const size_t print = page.find("@media print{@page{size:A4;");
  ASSERT_NE(print, std::string::npos);
  EXPECT_NE(page.find("figure,.notice,pre{break-inside:avoid}", print), std::string::npos);
  // Each figure holds its charts and, under them, their legend.
  EXPECT_EQ(count_of(page, "<figure>"),
            3u);  // the responses, the three traits' histograms, the index
  for (size_t at = page.find("<figure>"); at != std::string::npos;
       at = page.find("<figure>", at + 1)) {
    const size_t end = page.find("</figure>", at);
    const std::string figure = page.substr(at, end - at);
    EXPECT_NE(figure.find("<svg class=\"chart\""), std::string::npos);
    EXPECT_NE(figure.find("<figcaption><ul class=\"legend\">"), std::string::npos);
  }
}

void expect_in_order(const std::string& page, const std::vector<std::string>& parts) {
  size_t at = 0;
  for (const std::string& part : parts) {
    const size_t found = page.find(part);
    EXPECT_NE(found, std::string::npos) << part;
    EXPECT_GE(found, at) << part;
    at = found;
  }
}

// What a breeder acts on first: the outcome, then the responses and the marked animals (or
// the gains to try); the charts; the validity and the run's details last.
TEST(Page, WhatABreederActsOnComesFirst) {
  ExampleRun run = example_run(true);
  give_index(run.explanation);
  run.explanation.validity.checked = true;
  expect_in_order(page_of(run),
                  {"<p class=\"notice ok\">最適な寄与割合", "<h2>選抜反応</h2>",
                   "<h2>S印の個体</h2>", "<h2>形質ごとの分布</h2>", "<h2>選抜指数</h2>",
                   "<h2>詳細</h2>", "<caption>妥当性", "<caption>実行</caption>"});
  ExampleRun unsolved = example_run(false);
  unsolved.explanation.diagnosis = {true, 0.5, 1.75, false, true, true};
  expect_in_order(
      page_of(unsolved),
      {"<p class=\"notice bad\">希望改良量の比を保つ", "<h2>代わりの希望改良量 (案)</h2>",
       "<caption>形質ごとの希望改良量</caption>", "<h2>到達できる範囲</h2>",
       "<h2>形質ごとの分布</h2>", "<h2>詳細</h2>", "<caption>実行</caption>"});
}

// Marked animals that drift beyond 0.05 SD are a warning beside the outcome, not a green
// notice alone: the generated run of 20 traits, 5 of 200 selected.
TEST(Page, DriftOfTheMarkedAnimalsIsAWarningBesideTheOutcome) {
  const ExplainedRun run = testing::explain_generated(1, 20, {200, 0}, {5, 0}, 5);
  ASSERT_EQ(run.explanation.outcome, SolveOutcome::kOptimal);
  const std::string page = render_page(*run.tables, run.explanation, kRun);
  expect_in_order(page, {"<p class=\"notice ok\">最適な寄与割合",
                         "<p class=\"notice warn\">注意: S印の個体の選抜反応が希望改良量の比から"
                         "ずれています。ずれが最も大きいのは",
                         "dgsel-plan で選び直してください", "<h2>選抜反応</h2>"});
}

// The candidates whose shares lie strictly between 0 and the upper share, as dgsel's report
// of the example shows them, in list order.
TEST(Page, FractionalSharesAreListed) {
  ExampleRun run = example_run(true);
  const std::string page = page_of(run);
  const size_t table = page.find("<caption>中間の寄与割合を持つ個体</caption>");
  ASSERT_NE(table, std::string::npos);
  const std::string rows = page.substr(table, page.find("</table>", table) - table);
  EXPECT_EQ(count_of(rows, "<tr><th scope=\"row\">"), 4u) << rows;
  size_t at = 0;
  for (const char* id : {">1106<", ">1102<", ">2201<", ">2207<"}) {
    at = rows.find(id, at);
    EXPECT_NE(at, std::string::npos) << id;
  }
  EXPECT_NE(rows.find("<td class=\"n\">0.29937</td><td>S</td>"), std::string::npos);
}

// Shares that tie at a bound but for the solver's rounding (0.0999999999999996, 2.7e-16) are
// at it, on the page's list of fractional shares as in the group table, the summary and the
// CSV: the outputs count the same candidates as fractional, none here.
TEST(Page, EveryOutputCountsTheSameFractionalShares) {
  const ExplainedRun run = testing::explain_generated(0, 2, {200, 300}, {10, 30}, 30, 0);
  ASSERT_EQ(run.explanation.outcome, SolveOutcome::kOptimal);
  const auto& groups = run.explanation.groups;
  EXPECT_EQ(groups[0].fractional + groups[1].fractional, 0);
  const std::string page = render_page(*run.tables, run.explanation, kRun);
  const size_t table = page.find("<caption>中間の寄与割合を持つ個体</caption>");
  ASSERT_NE(table, std::string::npos);
  const std::string rows = page.substr(table, page.find("</table>", table) - table);
  EXPECT_EQ(count_of(rows, "<tr><th scope=\"row\">なし</th>"), 1u) << rows;
  EXPECT_NE(render_summary(run.explanation).find("雄 上限10頭、中間0頭 / 雌 上限30頭、中間0頭"),
            std::string::npos);
  const std::string csv = render_csv(*run.tables, run.explanation);
  EXPECT_EQ(csv.rfind("group,rank,id,share,fractional,", 0), 0u);
  for (size_t line = csv.find('\n'); line + 1 < csv.size(); line = csv.find('\n', line + 1)) {
    // group,rank,id,share,fractional: the fifth field.
    size_t field = line + 1;
    for (int k = 0; k < 4; ++k) field = csv.find(',', field) + 1;
    EXPECT_EQ(csv[field], '0') << csv.substr(line + 1, 60);
  }
}

// A proportionality row whose coefficients are all 0 (a trait without variation and without
// a desired gain, or one whose EBVs keep the desired ratio to the reference trait's in every
// candidate) has nothing to measure its sum against: it holds, with the sum and the residual 0,
// and no NaN on the page or in the summary.
TEST(Page, ProportionalityRowWithoutCoefficientsHolds) {
  const struct {
    const char* name;
    const char* data;
  } cases[] = {
      {"no variation, one group", "1\n2\n1 0\n5 2\n1 3 0\n2 4 0\n3 1 0\n4 0 0\n5 1 0\n"},
      {"no variation, two groups",
       "0\n2\n1 0\n3 4 1 2\n1 3 0\n2 2.5 0\n3 1 0\n11 4 0\n12 3 0\n13 2 0\n14 1 0\n"},
      {"the desired ratio in every candidate",
       "1\n2\n2 1\n5 2\n1 4 2\n2 2 1\n3 6 3\n4 0 0\n5 -2 -1\n"},
  };
  for (const auto& c : cases) {
    const ExplainedRun run = testing::explain_text(c.data);
    ASSERT_EQ(run.explanation.outcome, SolveOutcome::kOptimal) << c.name;
    const SolutionCheck& check = run.explanation.validity.check;
    const int32_t row = run.explanation.group_count();  // trait 2's
    ASSERT_EQ(check.row_measure(row), 0.0) << c.name;
    const std::string page = render_page(*run.tables, run.explanation, kRun);
    EXPECT_NE(page.find("<th scope=\"row\">比例 (形質2)</th><td class=\"n\">0</td>"
                        "<td class=\"n\">0</td><td>成立</td>"),
              std::string::npos)
        << c.name;
    EXPECT_EQ(page.find("NaN"), std::string::npos) << c.name;
    EXPECT_EQ(render_summary(run.explanation).find("NaN"), std::string::npos) << c.name;
  }
}

TEST(Page, InfeasibleRunShowsTheReachAndWhatToTry) {
  ExampleRun run = example_run(false);
  Explanation& e = run.explanation;
  for (int32_t t = 0; t < 3; ++t) {
    e.traits[t].reachable_low = -1.0 - t;
    e.traits[t].reachable_high = 2.0 + t;
    e.traits[t].candidate_mean = 0.25 + t;
  }
  std::string page = page_of(run);
  EXPECT_NE(page.find("<caption>形質ごとの到達できる範囲</caption>"), std::string::npos);
  EXPECT_NE(page.find("<th scope=\"row\">形質3</th><td class=\"n\">0</td><td class=\"n\">-3.00000"
                      "</td><td class=\"n\">4.00000</td><td class=\"n\">2.25000</td><td>—</td>"
                      "<td>—</td>"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("最も近い到達可能点は求められず、代わりの希望改良量 (案) もありません。"),
            std::string::npos);

  e.diagnosis = {true, 0.5, 1.75};
  e.traits[0].nearest = 0.5;
  e.traits[1].nearest = 0.125;
  e.traits[2].nearest = 0.375;
  e.traits[1].deviation = -0.125;
  e.traits[2].deviation = 0.375;
  e.traits[1].gives_way = true;
  e.traits[2].gives_way = true;
  page = page_of(run);
  EXPECT_NE(page.find("希望改良量の0.5倍に最も近い選抜反応で、距離 (ずれ (SD) の和) は1.75"
                      "です。"),
            std::string::npos);
  EXPECT_NE(page.find("解けることを確かめた代わりの希望改良量 (案) は見つかりませんでした"),
            std::string::npos);
  EXPECT_NE(page.find("希望を緩める必要がある形質 (ずれの大きい順): 形質3、形質2。"),
            std::string::npos);

  // The checked gains to try instead, as the summary prints them, and as a line to copy.
  e.diagnosis.suggested = true;
  e.diagnosis.reference_kept = true;
  e.traits[0].suggested_gain = 1;
  e.traits[1].suggested_gain = 0.25;
  e.traits[2].suggested_gain = 0.75;
  page = page_of(run);
  EXPECT_NE(page.find("次の希望改良量なら dgsel で解けることを確かめました (基準形質の希望改良量"
                      "はそのまま)。"),
            std::string::npos);
  EXPECT_NE(page.find("<tr><th scope=\"row\">形質2</th><td class=\"n\">0.5</td>"
                      "<td class=\"n\">0.25</td></tr>"),
            std::string::npos);
  EXPECT_NE(page.find("<code>1  0.25  0.75</code>"), std::string::npos);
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
  e.index.unit_trait = 1;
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
  const std::string page = render_page(*tables, e, kRun);
  EXPECT_LT(page.size(), 2000000u);
  EXPECT_EQ(count_of(page, "<svg class=\"chart\""), 1u + 40 + 2);
  expect_self_contained(page, "full scale");
}

}  // namespace
}  // namespace dgsel
