// dgsel-explain run as a user runs it: on the data file, with its options. It reads and
// solves the file as dgsel does, so its report is dgsel's, byte for byte.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "e2e/expect.h"
#include "e2e/harness.h"
#include "tools/datagen.h"

namespace dgsel::testing {
namespace {

const std::string kSourceDir = DGSEL_SOURCE_DIR;

// dgsel's own report of a data file, by the dialogue.
std::string dgsel_report(const ScratchDir& dir, const std::string& data) {
  const RunOutcome r = run_dgsel(dir.path(), "'" + data + "'\ndgsel-report.txt\n");
  EXPECT_EQ(r.exit_status, 0) << r.err;
  std::string report = read_file(dir / "dgsel-report.txt");
  std::filesystem::remove(dir / "dgsel-report.txt");
  return report;
}

TEST(Explain, ReportIsDgselsReport) {
  for (const char* example : {"lptype0.txt", "lptype1.txt"}) {
    ScratchDir dir;
    const std::string data = kSourceDir + "/examples/" + example;
    const std::string expected = dgsel_report(dir, data);
    const RunOutcome r = run_explain(dir.path(), {data, "--report", "r.txt"});
    EXPECT_EQ(r.exit_status, 0) << example << ": " << r.err;
    EXPECT_EQ(read_file(dir / "r.txt"), expected) << example;
  }
}

// An existing report is replaced only with --force; without it nothing is read or written.
TEST(Explain, ExistingReportNeedsForce) {
  ScratchDir dir;
  const std::string data = kSourceDir + "/examples/lptype1.txt";
  write_file(dir / "r.txt", "old report\r\n");
  const RunOutcome refused = run_explain(dir.path(), {data, "--report", "r.txt"});
  EXPECT_EQ(refused.exit_status, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err,
            "dgsel-explain: r.txt exists; add --force to replace it (see dgsel-explain --help)\n");
  EXPECT_EQ(read_file(dir / "r.txt"), "old report\r\n");
  const RunOutcome forced = run_explain(dir.path(), {data, "--report", "r.txt", "--force"});
  EXPECT_EQ(forced.exit_status, 0) << forced.err;
  EXPECT_EQ(read_file(dir / "r.txt"), dgsel_report(dir, data));
}

// An output that is the data file, or the file of another output, would replace the data or
// lose an output: refused before anything is read or written, even with --force.
TEST(Explain, OutputsThatWouldClobberAreRefusedAndTouchNothing) {
  const std::string data = read_file(kSourceDir + "/examples/lptype1.txt");
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"d.txt", "--csv", "d.txt"},
           {"d.txt", "--html", "./d.txt"},
           {"d.txt", "--report", "d.txt", "--force"},
           {"d.txt", "--csv", "x.txt", "--html", "x.txt"},
           {"d.txt", "--csv", "x.txt", "--report", "./x.txt", "--force"},
           {"d.txt", "--csv", ""},
       }) {
    ScratchDir dir;
    write_file(dir / "d.txt", data);
    const RunOutcome r = run_explain(dir.path(), args);
    EXPECT_EQ(r.exit_status, 2) << args[2] << ' ' << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("dgsel-explain: --", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_EQ(read_file(dir / "d.txt"), data);
    EXPECT_EQ(file_names(dir.path()), std::set<std::string>{"d.txt"}) << r.err;
  }
}

TEST(Explain, UsageErrorsExitWithTwoAndOneLine) {
  ScratchDir dir;
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {}, {"--csv"}, {"a.txt", "b.txt"}, {"--no-such-option", "a.txt"}}) {
    const RunOutcome r = run_explain(dir.path(), args);
    EXPECT_EQ(r.exit_status, 2) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("dgsel-explain: ", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
}

TEST(Explain, HelpAndVersion) {
  ScratchDir dir;
  const RunOutcome version = run_explain(dir.path(), {"--version"});
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_EQ(version.out.rfind("dgsel-explain ", 0), 0u) << version.out;
  const RunOutcome help = run_explain(dir.path(), {"--help"});
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_NE(help.out.find("--csv"), std::string::npos) << help.out;
  EXPECT_EQ(help.err, "");
}

// The data file is read and checked as dgsel reads it: a failed check prints dgsel's
// message, as this console shows it, and exits with 5.
TEST(Explain, DataChecksPrintDgselsMessage) {
  ScratchDir dir;
  write_file(dir / "data.txt", "1\n1\n1\n");
  const RunOutcome r = run_explain(dir.path(), {"data.txt"});
  EXPECT_EQ(r.exit_status, 5) << r.err;
  const std::string message = " 形質数は２以上必要です.";
  EXPECT_EQ(r.out, (windows_program() ? sjis(message) : message) + std::string(console_eol()));
  EXPECT_EQ(r.err, "");
}

// A candidate as a list shows it: its group, position, mark, number, share and EBVs.
struct Listed {
  int group = 0;
  int rank = 0;
  bool selected = false;
  int64_t id = 0;
  double share = 0.0;
  std::string share_text;  // the CSV's own text of the share
  std::vector<double> ebv;
};

double number(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  double value = 0.0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_EQ(result.ptr, text.data() + text.size()) << "not a number: '" << text << "'";
  return value;
}

std::vector<std::string> split(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, separator)) fields.push_back(field);
  if (!line.empty() && line.back() == separator) fields.emplace_back();
  return fields;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (std::string& line : split(text, '\n')) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The candidate lines of dgsel's report: after each list's column header and its blank line,
// a mark in column 4, the number in columns 7-16, the share in 19-30, ten EBVs a line from
// column 31, the rest on continuation lines; a blank line ends the list.
std::vector<Listed> report_candidates(const std::string& report) {
  std::vector<Listed> listed;
  int group = 0;
  bool in_list = false;
  for (const std::string& line : lines_of(report)) {
    if (line.find("LP-") != std::string::npos && line.find("EBV1") != std::string::npos) {
      ++group;
      in_list = true;
      continue;
    }
    if (!in_list) continue;
    if (line == " ") {
      in_list = listed.empty() || listed.back().group != group;  // the blank after the header
      continue;
    }
    const bool continuation = line.size() > 30 && line.find_first_not_of(' ') >= 30;
    if (!continuation) {
      Listed c;
      c.group = group;
      c.rank = listed.empty() || listed.back().group != group ? 1 : listed.back().rank + 1;
      c.selected = line.at(3) == 'S';
      c.id = static_cast<int64_t>(number(line.substr(6, 10)));
      c.share = number(line.substr(18, 12));
      listed.push_back(c);
    }
    for (size_t at = 30; at + 10 <= line.size(); at += 10) {
      listed.back().ebv.push_back(number(line.substr(at, 10)));
    }
  }
  return listed;
}

// The CSV's candidates; `index_found` tells whether its index column is filled.
std::vector<Listed> csv_candidates(const std::string& csv, bool* index_found = nullptr) {
  std::vector<Listed> listed;
  const std::vector<std::string> lines = lines_of(csv);
  EXPECT_EQ(lines.back(), "");  // the last line ended too
  for (size_t k = 1; k + 1 < lines.size(); ++k) {
    const std::vector<std::string> f = split(lines[k], ',');
    // group, rank, id, share, fractional, selected, index, then the EBVs.
    EXPECT_GE(f.size(), 9u) << lines[k];
    if (f.size() < 9) continue;
    Listed c;
    EXPECT_TRUE(f[0] == "male" || f[0] == "female" || f[0] == "candidates") << lines[k];
    c.group = f[0] == "female" ? 2 : 1;  // as the report numbers its lists
    c.rank = static_cast<int>(number(f[1]));
    c.id = static_cast<int64_t>(number(f[2]));
    c.share_text = f[3];
    if (!f[3].empty()) c.share = number(f[3]);
    EXPECT_TRUE(f[4] == "0" || f[4] == "1") << lines[k];
    EXPECT_TRUE(f[5] == "0" || f[5] == "1") << lines[k];
    c.selected = f[5] == "1";
    if (index_found != nullptr) *index_found = !f[6].empty();
    for (size_t t = 7; t < f.size(); ++t) c.ebv.push_back(number(f[t]));
    listed.push_back(c);
  }
  return listed;
}

// The data file's EBVs by identification number, read as a program reads decimals.
std::map<int64_t, std::vector<double>> data_ebvs(const std::string& data) {
  std::map<int64_t, std::vector<double>> ebvs;
  int header = 0;
  int ntrait = 0;
  for (const std::string& line : lines_of(data)) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    if (words.empty()) continue;
    if (++header == 2) ntrait = static_cast<int>(number(words[0]));
    if (header <= 4) continue;
    std::vector<double>& ebv = ebvs[static_cast<int64_t>(number(words[0]))];
    for (int t = 1; t <= ntrait; ++t) ebv.push_back(number(words.at(t)));
  }
  return ebvs;
}

std::string shortest_text(double value) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

DataFileOptions generated(int32_t lptype, int32_t ntrait, std::vector<int32_t> ncand,
                          std::vector<int32_t> nsel, int32_t decimals, uint64_t seed) {
  DataFileOptions options;
  options.lptype = lptype;
  options.ntrait = ntrait;
  for (size_t g = 0; g < ncand.size(); ++g) {
    options.ncand[g] = ncand[g];
    options.nsel[g] = nsel[g];
  }
  options.decimals = decimals;
  options.seed = seed;
  return options;
}

struct DataCase {
  std::string name;
  std::string data;
  bool ties;  // many candidates alike in all their EBVs: equal columns of the LP
};

std::vector<DataCase> data_cases() {
  return {
      {"example LP type 0", read_file(kSourceDir + "/examples/lptype0.txt"), false},
      {"example LP type 1", read_file(kSourceDir + "/examples/lptype1.txt"), false},
      {"LP type 0", generate_data_file(generated(0, 3, {300, 600}, {10, 60}, 3, 7)), false},
      // 12 traits: the report continues each candidate on a second line.
      {"LP type 1, 12 traits", generate_data_file(generated(1, 12, {500}, {25}, 2, 8)), false},
      {"LP type 0, whole EBVs", generate_data_file(generated(0, 2, {200, 300}, {20, 30}, 0, 9)),
       true},
      {"LP type 1, one decimal", generate_data_file(generated(1, 2, {400}, {40}, 1, 10)), true},
  };
}

// Every candidate stands in the CSV as in dgsel's report: the same list order, number and
// mark, the share the report rounds, and the data file's own EBVs, which read back to the
// same doubles as the data file's texts.
TEST(Explain, CsvFollowsDgselsReport) {
  for (const DataCase& c : data_cases()) {
    ScratchDir dir;
    write_file(dir / "data.txt", c.data);
    const std::string report = dgsel_report(dir, (dir / "data.txt").string());
    const RunOutcome r =
        run_explain(dir.path(), {"data.txt", "--csv", "c.csv", "--report", "r.txt"});
    ASSERT_EQ(r.exit_status, 0) << c.name << ": " << r.err;
    EXPECT_EQ(read_file(dir / "r.txt"), report) << c.name;
    const std::vector<Listed> expected = report_candidates(report);
    const std::vector<Listed> csv = csv_candidates(read_file(dir / "c.csv"));
    const auto ebvs = data_ebvs(c.data);
    ASSERT_EQ(csv.size(), expected.size()) << c.name;
    ASSERT_EQ(csv.size(), ebvs.size()) << c.name;
    std::map<std::pair<int, std::vector<double>>, int> alike;
    for (size_t k = 0; k < csv.size(); ++k) {
      const Listed& row = csv[k];
      const Listed& want = expected[k];
      const std::string where = c.name + ", line " + std::to_string(k + 2);
      EXPECT_EQ(row.group, want.group) << where;
      EXPECT_EQ(row.rank, want.rank) << where;
      EXPECT_EQ(row.id, want.id) << where;
      EXPECT_EQ(row.selected, want.selected) << where;
      EXPECT_NEAR(row.share, want.share, 5.0000001e-6) << where;
      EXPECT_EQ(shortest_text(row.share), row.share_text) << where;
      ASSERT_EQ(row.ebv.size(), want.ebv.size()) << where;
      EXPECT_EQ(row.ebv, ebvs.at(row.id)) << where;
      for (size_t t = 0; t < row.ebv.size(); ++t) {
        EXPECT_NEAR(row.ebv[t], want.ebv[t], 5.0000001e-6) << where << ", EBV " << t + 1;
      }
      ++alike[{row.group, row.ebv}];
    }
    const size_t tied = csv.size() - alike.size();  // candidates alike an earlier one
    EXPECT_EQ(tied >= 10, c.ties) << c.name << ": " << tied << " tied candidates";
  }
}

// A run whose solve fails has no list: the CSV keeps the data file's order, each candidate
// with its own EBVs, no share and none selected.
TEST(Explain, CsvOfAnUnsolvedRunKeepsTheFileOrder) {
  ScratchDir dir;
  // Trait 2 is to stay at 0, but every candidate raises it.
  const std::string data = "1\n2\n1 0\n5 2\n15 1 1\n12 2 2\n13 3 1\n11 4 2\n14 5 1\n";
  write_file(dir / "data.txt", data);
  const RunOutcome r = run_explain(dir.path(), {"data.txt", "--csv", "c.csv", "--html", "p.html"});
  EXPECT_EQ(r.exit_status, 3) << r.err;
  const std::vector<Listed> csv = csv_candidates(read_file(dir / "c.csv"));
  const int64_t ids[] = {15, 12, 13, 11, 14};
  ASSERT_EQ(csv.size(), 5u);
  const auto ebvs = data_ebvs(data);
  for (size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(csv[k].rank, static_cast<int>(k + 1));
    EXPECT_EQ(csv[k].id, ids[k]);
    EXPECT_EQ(csv[k].share_text, "");
    EXPECT_FALSE(csv[k].selected);
    EXPECT_EQ(csv[k].ebv, ebvs.at(ids[k]));
  }
  const std::string page = read_file(dir / "p.html");
  EXPECT_NE(page.find("希望改良量の比を保つ寄与割合がありません"), std::string::npos);
  EXPECT_EQ(page.find("<path class=\"mk\""), std::string::npos);  // nobody is marked
}

size_t count_of(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

// The page of the example, under a file name that HTML must escape: every chart is there,
// one per trait and group besides the responses (and the index, once found).
TEST(Explain, PageOfTheExample) {
  ScratchDir dir;
  write_file(dir / "R&D 'a'.txt", read_file(kSourceDir + "/examples/lptype0.txt"));
  const RunOutcome r =
      run_explain(dir.path(), {"R&D 'a'.txt", "--html", "page.html", "--csv", "c.csv"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  const std::string page = read_file(dir / "page.html");
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"ja\">", 0), 0u);
  EXPECT_NE(page.find("<h1>選抜の説明</h1>"), std::string::npos);
  // The title, the stamp, the run's table and the command the drift warning suggests.
  EXPECT_EQ(count_of(page, "R&amp;D &#39;a&#39;.txt"), 4u);
  EXPECT_EQ(page.find("R&D"), std::string::npos);
  bool index_found = false;
  csv_candidates(read_file(dir / "c.csv"), &index_found);
  EXPECT_EQ(count_of(page, "<svg class=\"chart\" role=\"img\""),
            1u + 3 * 2 + (index_found ? 2 : 0));
}

// The text with every run of digits as one '#': times differ from run to run.
std::string digits_masked(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const bool digit = c >= '0' && c <= '9';
    if (!digit) out += c;
    if (digit && (out.empty() || out.back() != '#')) out += '#';
  }
  return out;
}

// dgsel-plan's plan file names the traits on the page, with their units on the axes and in
// the tables; the summary stays as it is. A mistake in the file is a usage error naming its
// line, and nothing is written; a trait the data file lacks is named and passed over.
TEST(Explain, PageNamesTheTraitsAsThePlanFileDoes) {
  ScratchDir dir;
  write_file(dir / "data.txt", read_file(kSourceDir + "/examples/lptype0.txt"));
  write_file(dir / "plan.toml", read_file(kSourceDir + "/examples/lptype0.plan.toml"));
  const RunOutcome plain = run_explain(dir.path(), {"data.txt"});
  const RunOutcome named =
      run_explain(dir.path(), {"data.txt", "--plan", "plan.toml", "--html", "page.html"});
  ASSERT_EQ(named.exit_status, 0) << named.err;
  EXPECT_EQ(named.err, "");
  EXPECT_EQ(digits_masked(named.out), digits_masked(plain.out));
  const std::string page = read_file(dir / "page.html");
  for (const char* shown :
       {"<span>計画ファイル <code>plan.toml</code></span>", ">枝肉重量の EBV (kg)</text>",
        ">ロース芯面積の分布 (雌)</text>", ">枝肉重量 (基準)</text>",
        "<th scope=\"row\">ロース芯面積 (cm2)</th>", "<th scope=\"col\">脂肪交雑</th>"}) {
    EXPECT_NE(page.find(shown), std::string::npos) << shown;
  }
  EXPECT_EQ(page.find("形質1"), std::string::npos);

  write_file(dir / "typo.toml", "[traits.1]\nnmae = \"枝肉重量\"\n");
  const RunOutcome typo =
      run_explain(dir.path(), {"data.txt", "--plan", "typo.toml", "--html", "typo.html"});
  EXPECT_EQ(typo.exit_status, 2);
  EXPECT_EQ(typo.err,
            "dgsel-explain: typo.toml:2: unknown key \"traits.1.nmae\" (a trait has name, unit, "
            "at_least, at_most and drift)\n");
  EXPECT_EQ(typo.out, "");
  EXPECT_FALSE(std::filesystem::exists(dir / "typo.html"));

  write_file(dir / "more.toml", "[traits.1]\nname = \"枝肉重量\"\n[traits.4]\nname = \"体高\"\n");
  const RunOutcome more =
      run_explain(dir.path(), {"data.txt", "--plan", "more.toml", "--html", "more.html"});
  EXPECT_EQ(more.exit_status, 0);
  EXPECT_EQ(more.err,
            "dgsel-explain: more.toml:3: traits.4: the data file has 3 traits; the names of the "
            "traits beyond are not used\n");
  EXPECT_NE(read_file(dir / "more.html").find(">枝肉重量の EBV</text>"), std::string::npos);

  const RunOutcome missing = run_explain(dir.path(), {"data.txt", "--plan", "none.toml"});
  EXPECT_EQ(missing.exit_status, 16);
  EXPECT_EQ(missing.out, "");
}

bool is_utf8(const std::string& text) {
  for (size_t k = 0; k < text.size();) {
    const auto lead = static_cast<unsigned char>(text[k]);
    const size_t length = lead < 0x80       ? 1
                          : lead >> 5 == 6  ? 2
                          : lead >> 4 == 14 ? 3
                          : lead >> 3 == 30 ? 4
                                            : 0;
    if (length == 0 || k + length > text.size()) return false;
    for (size_t i = 1; i < length; ++i) {
      if ((static_cast<unsigned char>(text[k + i]) & 0xc0) != 0x80) return false;
    }
    k += length;
  }
  return true;
}

// The summary is one text in the console's encoding: the Linux program's UTF-8, and on
// Windows the same text in code page 932 with CR LF line ends.
TEST(Explain, SummaryInTheConsolesEncoding) {
  ScratchDir dir;
  write_file(dir / "infeasible.txt", "1\n2\n1 0\n5 2\n15 1 1\n12 2 2\n13 3 1\n11 4 2\n14 5 1\n");
  for (const std::string& data :
       {kSourceDir + "/examples/lptype0.txt", kSourceDir + "/examples/lptype1.txt",
        std::string("infeasible.txt")}) {
    const RunOutcome linux_run = run_linux_explain(dir.path(), {data});
    const RunOutcome tested = run_explain(dir.path(), {data});
    const int status = data == "infeasible.txt" ? 3 : 0;
    EXPECT_EQ(linux_run.exit_status, status) << data << ": " << linux_run.err;
    EXPECT_EQ(tested.exit_status, status) << data << ": " << tested.err;
    EXPECT_TRUE(is_utf8(linux_run.out)) << data;
    const std::string expected = windows_program() ? sjis(with_crlf(linux_run.out)) : linux_run.out;
    EXPECT_EQ(digits_masked(tested.out), digits_masked(expected)) << data;
  }
}

// The CSV and the JSON document hold the same bytes whichever platform's program wrote them.
TEST(Explain, CsvAndJsonAreTheSameOnEveryPlatform) {
  for (const DataCase& c : data_cases()) {
    ScratchDir dir;
    write_file(dir / "data.txt", c.data);
    const RunOutcome linux_run =
        run_linux_explain(dir.path(), {"data.txt", "--csv", "linux.csv", "--json", "linux.json"});
    const RunOutcome tested =
        run_explain(dir.path(), {"data.txt", "--csv", "tested.csv", "--json", "tested.json"});
    ASSERT_EQ(linux_run.exit_status, 0) << c.name << ": " << linux_run.err;
    ASSERT_EQ(tested.exit_status, 0) << c.name << ": " << tested.err;
    EXPECT_EQ(read_file(dir / "tested.csv"), read_file(dir / "linux.csv")) << c.name;
    EXPECT_EQ(read_file(dir / "tested.json"), read_file(dir / "linux.json")) << c.name;
  }
}

// The trial's run of 20 traits, 5 of 200 selected: no marked animal has the upper share, and
// they drift far from the desired ratio. The summary, the page and the JSON document warn of
// it and name dgsel-plan.
TEST(Explain, DriftOfTheMarkedAnimalsIsAWarningEverywhere) {
  ScratchDir dir;
  write_file(dir / "gen.txt", generate_data_file(generated(1, 20, {200}, {5}, 3, 5)));
  const RunOutcome r =
      run_explain(dir.path(), {"gen.txt", "--html", "gen.html", "--json", "gen.json"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  for (const std::string& part : {std::string("注意: S印の個体の選抜反応が希望改良量の比から"),
                                  std::string("(例: dgsel-plan gen.txt)。")}) {
    EXPECT_NE(r.out.find(windows_program() ? sjis(part) : part), std::string::npos) << part;
  }
  EXPECT_NE(read_file(dir / "gen.html").find("<p class=\"notice warn\">注意: S印の個体"),
            std::string::npos);
  const nlohmann::json json = nlohmann::json::parse(read_file(dir / "gen.json"));
  EXPECT_EQ(json["outcome"], "optimal");
  EXPECT_EQ(json["exit_status"], r.exit_status);
  EXPECT_GT(std::fabs(json["marked_drift"]["largest"].get<double>()), 0.05);
  ASSERT_EQ(json["warnings"].size(), 1u);
  EXPECT_EQ(json["warnings"][0]["code"], "marked_drift");
}

// Both companions measure dgsel's marked animals' drift alike: dgsel-plan's marked drift and
// sd of each trait are dgsel-explain's, for the example and the trial's run of 20 traits.
TEST(Explain, MarkedDriftIsDgselPlans) {
  ScratchDir dir;
  write_file(dir / "example.txt", read_file(kSourceDir + "/examples/lptype0.txt"));
  write_file(dir / "gen.txt", generate_data_file(generated(1, 20, {200}, {5}, 3, 5)));
  for (const std::string data : {"example.txt", "gen.txt"}) {
    const RunOutcome explained = run_explain(dir.path(), {data, "--json", "e.json", "--force"});
    ASSERT_EQ(explained.exit_status, 0) << explained.err;
    const RunOutcome planned = run_plan_program(
        dir.path(),
        {data, "--max-drift", "1", "--time-limit", "20", "--json", "p.json", "--force"});
    ASSERT_EQ(planned.exit_status, 0) << planned.err;
    const nlohmann::json e = nlohmann::json::parse(read_file(dir / "e.json"));
    const nlohmann::json p = nlohmann::json::parse(read_file(dir / "p.json"));
    ASSERT_EQ(e["traits"].size(), p["traits"].size()) << data;
    for (size_t t = 0; t < e["traits"].size(); ++t) {
      EXPECT_EQ(e["traits"][t]["sd"], p["traits"][t]["sd"]) << data << ", trait " << t + 1;
      // The marked animals' responses are summed in list order here, in file order there.
      EXPECT_NEAR(e["traits"][t]["drift"].get<double>(),
                  p["traits"][t]["marked_drift"].get<double>(), 1e-12)
          << data << ", trait " << t + 1;
    }
  }
}

// A data file that fails a check still gives its JSON document: the outcome, dgsel's message
// and the status the run exits with.
TEST(Explain, JsonOfADataFileThatFailsACheck) {
  ScratchDir dir;
  write_file(dir / "zero.txt", "0\n3\n0 0 0\n4 4 2 2\n101 3 1 0\n");
  const RunOutcome r = run_explain(dir.path(), {"zero.txt", "--json", "zero.json"});
  const nlohmann::json json = nlohmann::json::parse(read_file(dir / "zero.json"));
  EXPECT_EQ(json["outcome"], "data_check");
  EXPECT_EQ(json["exit_status"], r.exit_status);
  EXPECT_EQ(json["data_file"], "zero.txt");
  EXPECT_EQ(json["message"], "希望改良量がすべて０です.");
  EXPECT_EQ(json["warnings"], nlohmann::json::array());
}

}  // namespace
}  // namespace dgsel::testing
