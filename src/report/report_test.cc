/*
 * Builds small runs in memory, sends them through choose_selected and render_report, and checks
 * the finished report's lines or bytes. A test fills a ReportRun with candidates, selection counts
 * and standard deviations; render() forms the EBV table and its sums from them, and split_lines
 * cuts the result into lines. Expected text comes from a golden file or is written in UTF-8 and
 * passed through sjis to match the report's Shift-JIS. The standard deviations are plain input
 * that render() does not derive from the EBVs, so a test must set those whose figures it checks.
 */
#include "report/report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "test_console.h"

namespace dgsel {
namespace {

using testing::sjis;

struct Candidate {
  int32_t id;
  double lpval;
  // May be shorter than kReportTraits: render() fills the remaining traits with 0.
  std::vector<double> ebv;
};

// A run as the report sees it: candidates in data-file order, group 2's rows after group 1's.
struct ReportRun {
  ReportRun(int32_t lptype, int32_t ntrait) : lptype(lptype), ntrait(ntrait) {}

  int32_t lptype;
  int32_t ntrait;
  std::vector<Candidate> groups[2];
  // Set by the test before render(). With 0 the selected mean is 0 / 0.
  int32_t nsel[2] = {};
  double ebvsd[2][kReportTraits] = {};

  // Copies the candidates into the parallel columns GroupList wants and chooses on the copies, so
  // the run itself stays in data-file order.
  std::string render() const {
    std::vector<int32_t> idno[2];
    std::vector<double> lpval[2];
    std::vector<int32_t> rows[2];
    std::vector<double> ebv;
    double ebvsum[2][kReportTraits] = {};
    // The stride is kReportTraits whatever `ntrait` is, since every row below is filled to that
    // width. The EBV pointer stays null until the table is complete.
    ReportInput input{lptype, ntrait, {}, nullptr, kReportTraits, ebvsum, ebvsd};
    int32_t first_row = 0;
    for (int g = 0; g < 2; ++g) {
      for (const Candidate& c : groups[g]) {
        idno[g].push_back(c.id);
        lpval[g].push_back(c.lpval);
        for (int32_t t = 0; t < kReportTraits; ++t) {
          const double value = t < static_cast<int32_t>(c.ebv.size()) ? c.ebv[t] : 0.0;
          ebv.push_back(value);
          ebvsum[g][t] += value;
        }
      }
      const int32_t n = static_cast<int32_t>(groups[g].size());
      rows[g].resize(n);
      // The group's columns have reached their final size here, so their data pointers stay valid.
      // The rows are still zeros; choose_selected fills them.
      input.groups[g] = {idno[g].data(), lpval[g].data(), rows[g].data(), first_row, n, nsel[g]};
      // Rows count on across the groups: after three candidates in group 1, group 2 starts at row
      // 3, which is ebv[60].
      first_row += n;
      // A one-group run leaves group 2 empty, and an empty group is not chosen from.
      if (n > 0) choose_selected(input.groups[g]);
    }
    // Only now, because push_back for group 2 may have moved the table.
    input.ebv = ebv.data();
    return render_report(input);
  }
};

// The report's lines without their CR LF; every line must have one.
std::vector<std::string> split_lines(const std::string& report) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < report.size()) {
    const size_t end = report.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "last line without CR LF: " << report.substr(start);
      // Without leaving the loop, npos + 2 would wrap round to 1 and the search would start over.
      break;
    }
    lines.push_back(report.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Reads a file from testdata beside this source file, in binary so that CR LF survives on every
// platform. A file that cannot be opened fails the test and yields an empty string.
std::string golden(const char* name) {
  std::string path = __FILE__;
  path.erase(path.find_last_of('/') + 1);
  std::ifstream file(path + "testdata/" + name, std::ios::binary);
  EXPECT_TRUE(file) << path << "testdata/" << name;
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(ReportTest, OneGroupReportByteForByte) {
  ReportRun run{1, 2};
  run.groups[0] = {{1, 0.0, {1, 0.5}},
                   {2, 0.0, {2, -0.3}},
                   {3, 0.0, {3, 1.2}},
                   {4, 0.5, {4, 0.8}},
                   {5, 0.5, {5, -0.1}}};
  run.nsel[0] = 2;
  // Standard deviations with divisor n: EBVs 1..5 have variance 10 / 5 = 2, and trait 2 has 2.43 /
  // 5 - 0.42 * 0.42 = 0.3096.
  run.ebvsd[0][0] = std::sqrt(2.0);
  run.ebvsd[0][1] = std::sqrt(0.3096);
  EXPECT_EQ(run.render(), golden("lptype1_report.txt"));
}

// Two traits, two groups; every line derived by hand. The female group's second trait is
// the same for all, so its standard deviation is 0 and its standardized differential 0/0:
// the default NaN, whose sign bit is set on x86-64 (and clear on ARM).
TEST(ReportTest, TwoGroupReportLineByLine) {
  // Volatile keeps the division from being folded at compile time, so the sign is the one the
  // processor gives at run time.
  volatile double zero = 0.0;
  const std::string nan = std::signbit(zero / zero) ? "-NaN      " : "NaN       ";
  ReportRun run{0, 2};
  // Trait 1 of group 1: 12 and 13 are selected, mean (3 + 2) / 2 = 2.5; all three average 2, so
  // the differential is 0.5 and the standardized one 0.5 / 0.8165 = 0.61237.
  run.groups[0] = {{11, 0.0, {1.0, -2.0}}, {12, 0.5, {3.0, 0.5}}, {13, 0.5, {2.0, 1.5}}};
  run.groups[1] = {{21, 0.0, {4.0, 1.0}}, {22, 1.0, {-1.0, 1.0}}};
  run.nsel[0] = 2;
  run.nsel[1] = 1;
  run.ebvsd[0][0] = std::sqrt(2.0 / 3.0);
  run.ebvsd[0][1] = std::sqrt(6.5 / 3.0);
  run.ebvsd[1][0] = 2.5;
  run.ebvsd[1][1] = 0.0;
  const std::vector<std::string> expected = {
      "♂候補個体",
      " 選抜   個体番号        LP-解     EBV1,  EBV2, ...",
      " ",
      "   S          12       0.50000   3.00000   0.50000",
      "   S          13       0.50000   2.00000   1.50000",
      "              11       0.00000   1.00000  -2.00000",
      " ",
      " ",
      "♀候補個体",
      " 選抜   個体番号        LP-解     EBV1,  EBV2, ...",
      " ",
      "   S          22       1.00000  -1.00000   1.00000",
      "              21       0.00000   4.00000   1.00000",
      " ",
      " ",
      "選抜個体の推定育種価の平均",
      "                形質１，形質２，...",
      " ",
      "    ♂     =    2.50000   1.00000",
      "    ♀     =   -1.00000   1.00000",
      "    平均   =    0.75000   1.00000",
      " ",
      " ",
      "全選抜候補個体の推定育種価の平均",
      "                形質１，形質２，...",
      " ",
      "    ♂     =    2.00000   0.00000",
      "    ♀     =    1.50000   1.00000",
      "    平均   =    1.75000   0.50000",
      " ",
      " ",
      "形質毎の選抜差",
      "                形質１，形質２，...",
      " ",
      "    ♂     =    0.50000   1.00000",
      "    ♀     =   -2.50000   0.00000",
      "    平均   =   -1.00000   0.50000",
      " ",
      " ",
      "形質毎の標準選抜差",
      "                形質１，形質２，...",
      " ",
      "    ♂     =    0.61237   0.67937",
      "    ♀     =   -1.00000" + nan,
      "    平均   =   -0.19381" + nan,
  };
  const std::vector<std::string> lines = split_lines(run.render());
  // Must hold before the loop, which indexes `expected` by the report's line number.
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i], sjis(expected[i])) << "line " << i + 1 << ": " << expected[i];
  }
}

// The values as adjoining fields of ten columns with five decimals: -12 becomes " -12.00000". A
// value too wide for ten columns would stretch its field and shift the rest.
std::string fields(const std::vector<double>& values) {
  std::string out;
  for (double v : values) {
    char field[32];
    std::snprintf(field, sizeof field, "%10.5f", v);
    out += field;
  }
  return out;
}

// Twelve traits: numbers 11 and 12 go on a continuation line in the columns of numbers 1
// and 2.
TEST(ReportTest, MoreThanTenTraitsContinueBelowTheFirstNumbers) {
  ReportRun run{1, 12};
  // Trait t is t for candidate 1 and -t for candidate 2, so the candidate mean is 0 and the
  // differential is t. Over the standard deviation of 2 set below, the standardized figure is t /
  // 2, which is `halves`.
  std::vector<double> up, down, halves, twos;
  for (int t = 1; t <= 12; ++t) {
    up.push_back(t);
    down.push_back(-t);
    halves.push_back(t / 2.0);
    twos.push_back(2.0);
    run.ebvsd[0][t - 1] = 2.0;
  }
  run.groups[0] = {{1, 1.0, up}, {2, 0.0, down}};
  run.nsel[0] = 1;
  const auto first10 = [](const std::vector<double>& v) {
    return std::vector<double>(v.begin(), v.begin() + 10);
  };
  const auto last2 = [](const std::vector<double>& v) {
    return std::vector<double>(v.begin() + 10, v.end());
  };
  const std::string label1 = sjis("    選抜個体             = ");
  const std::string label_sd = sjis("    ♂     = ");
  const std::string label_std = sjis("    形質毎の標準選抜差   = ");
  const std::vector<std::string> lines = split_lines(run.render());
  // Three list header lines, two candidates of two lines each, five summary header lines, then
  // five value rows of two lines each. The value rows therefore start at line index 12.
  ASSERT_EQ(lines.size(), 3u + 4u + 5u + 10u);
  EXPECT_EQ(lines[3], "   S           1       1.00000" + fields(first10(up)));
  EXPECT_EQ(lines[4], std::string(30, ' ') + fields(last2(up)));
  EXPECT_EQ(lines[5], "               2       0.00000" + fields(first10(down)));
  EXPECT_EQ(lines[6], std::string(30, ' ') + fields(last2(down)));
  EXPECT_EQ(lines[12], label1 + fields(first10(up)));
  // The continuation's blanks are the 4 columns before the label plus its 23 bytes; the short
  // label below gives 4 + 9 = 13.
  EXPECT_EQ(lines[13], std::string(27, ' ') + fields(last2(up)));
  EXPECT_EQ(lines[18], label_sd + fields(first10(twos)));
  EXPECT_EQ(lines[19], std::string(13, ' ') + fields(last2(twos)));
  EXPECT_EQ(lines[20], label_std + fields(first10(halves)));
  EXPECT_EQ(lines[21], std::string(27, ' ') + fields(last2(halves)));
}

TEST(ReportTest, TwentyTraitsTwoGroupsFillBothLines) {
  ReportRun run{0, 20};
  std::vector<double> ebv(20, 1.0);
  run.groups[0] = {{1, 1.0, ebv}};
  run.groups[1] = {{2, 1.0, ebv}};
  run.nsel[0] = run.nsel[1] = 1;
  const std::vector<std::string> lines = split_lines(run.render());
  // 8 list lines (4 of them continuations) + 2 blanks, then 4 blocks of 5 + 3 x 2 lines.
  ASSERT_EQ(lines.size(), 3u + 2u + 2u + 3u + 2u + 4u * (5u + 6u));
  // All twenty EBVs are 1, so the first 100 bytes, ten fields, serve for either line of a pair.
  EXPECT_EQ(lines[3], "   S           1       1.00000" + fields(ebv).substr(0, 100));
  EXPECT_EQ(lines[4], std::string(30, ' ') + fields(ebv).substr(0, 100));
  const std::string mean_label = sjis("    平均   = ");
  // The first block starts at index 12: five header lines, then two lines each for male and
  // female, which puts the average at 21 and its continuation at 22.
  EXPECT_EQ(lines[21], mean_label + fields(ebv).substr(0, 100));
  EXPECT_EQ(lines[22], std::string(13, ' ') + fields(ebv).substr(0, 100));
}

// Numbers out of order and repeated: every line shows its own candidate's EBVs (row r holds
// r + 1 and 10 (r + 1)), and so do the selected means.
TEST(ReportTest, EachLineShowsItsOwnCandidatesEbvs) {
  ReportRun run{1, 2};
  // The two candidates numbered 10 tie on LP value and number. The expected lines pin row 3 (4,
  // 40) before row 1 (2, 20), so a change in how ties fall shows up here.
  run.groups[0] = {{30, 0.0, {1, 10}}, {10, 0.5, {2, 20}}, {20, 0.0, {3, 30}}, {10, 0.5, {4, 40}}};
  run.nsel[0] = 2;
  run.ebvsd[0][0] = run.ebvsd[0][1] = 1.0;
  const std::vector<std::string> lines = split_lines(run.render());
  ASSERT_GE(lines.size(), 13u);
  EXPECT_EQ(lines[3], "   S          10       0.50000   4.00000  40.00000");
  EXPECT_EQ(lines[4], "   S          10       0.50000   2.00000  20.00000");
  EXPECT_EQ(lines[5], "              20       0.00000   3.00000  30.00000");
  EXPECT_EQ(lines[6], "              30       0.00000   1.00000  10.00000");
  // The selected means come from the same rows as the two S lines: (4 + 2) / 2 = 3 and (40 + 20) /
  // 2 = 30.
  EXPECT_EQ(lines[12], sjis("    選抜個体             =    3.00000  30.00000"));
}

TEST(ReportTest, LargeReportHasEveryLine) {
  ReportRun run{1, 20};
  std::vector<double> ebv(20);
  // From -9.75 to 9.25, all exact in binary and narrow enough for their ten-column fields.
  for (int t = 0; t < 20; ++t) ebv[t] = t - 9.75;
  constexpr int32_t n = 100000;
  for (int32_t i = 0; i < n; ++i) run.groups[0].push_back({i + 1, i < 50 ? 0.02 : 0.0, ebv});
  run.nsel[0] = 50;
  const std::string report = run.render();
  // Each candidate: a 130-byte line and a 130-byte continuation, each with CR LF.
  const size_t list_bytes = static_cast<size_t>(n) * 2 * 132;
  // Everything before the first selected line is the list header, which does not depend on the
  // number of traits, so the two-trait golden file serves here too.
  const size_t head_bytes = golden("lptype1_report.txt").find("   S");
  ASSERT_GT(report.size(), head_bytes + list_bytes);
  EXPECT_EQ(report.substr(0, head_bytes), golden("lptype1_report.txt").substr(0, head_bytes));
  const std::vector<std::string> lines = split_lines(report);
  EXPECT_EQ(lines.size(), 3u + 2u * n + 5u + 10u);
  EXPECT_EQ(lines[3 + 2 * 49].substr(0, 4), "   S");
  EXPECT_EQ(lines[3 + 2 * 50].substr(0, 4), "    ");
}

}  // namespace
}  // namespace dgsel
