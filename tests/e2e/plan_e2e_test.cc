// dgsel-plan run as a user runs it: on a data file, with its options, a plan file and the
// files it writes; the Windows build's CSV and summary against the Linux build's.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/harness.h"
#include "test_console.h"

namespace dgsel::testing {
namespace {

const std::string kSourceDir = DGSEL_SOURCE_DIR;
const std::string kExample0 = kSourceDir + "/examples/lptype0.txt";
const std::string kExample1 = kSourceDir + "/examples/lptype1.txt";

// A usage error: status 2, one line on standard error, nothing else.
void expect_usage_error(const RunOutcome& r, const std::string& what) {
  EXPECT_EQ(r.exit_status, 2) << what << ": " << r.err;
  EXPECT_EQ(r.out, "") << what;
  EXPECT_EQ(r.err.rfind("dgsel-plan: ", 0), 0u) << what << ": " << r.err;
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << what << ": " << r.err;
}

TEST(Plan, UsageErrorsExitWithTwoAndOneLine) {
  ScratchDir dir;
  const std::vector<std::vector<std::string>> cases = {
      {},
      {kExample0, "--max-drift"},
      {kExample0, "--max-drift", "nan"},
      {kExample0, "--max-drift", "-0.1"},
      {kExample0, "--time-limit", "0"},
      {kExample0, "--gap", "x"},
      {"--no-such-option", kExample0},
      {kExample0, kExample1},
  };
  for (const std::vector<std::string>& args : cases) {
    std::string what;
    for (const std::string& a : args) what += a + " ";
    expect_usage_error(run_plan_program(dir.path(), args), what);
  }
}

TEST(Plan, HelpNamesTheExitStatuses) {
  ScratchDir dir;
  const RunOutcome help = run_plan_program(dir.path(), {"--help"});
  EXPECT_EQ(help.exit_status, 0);
  for (const char* text : {"--max-drift", "--plan", "--json", "Exit status: 0", "3 no plan",
                           "5 the data file", "9 the time"}) {
    EXPECT_NE(help.out.find(text), std::string::npos) << text;
  }
  const RunOutcome version = run_plan_program(dir.path(), {"--version"});
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_EQ(version.out.rfind("dgsel-plan ", 0), 0u) << version.out;
}

// An existing output is replaced only with --force; an output that is the data file, the plan
// file or another output is refused. A refused run reads and writes nothing.
TEST(Plan, OutputsNeedForceAndNeverReplaceTheInputs) {
  ScratchDir dir;
  write_file(dir / "data.txt", read_file(kExample1));
  write_file(dir / "plan.toml", "");
  write_file(dir / "old.csv", "old\r\n");
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"data.txt", "--csv", "old.csv"},
       "dgsel-plan: old.csv exists; add --force to replace it (see dgsel-plan --help)\n"},
      {{"data.txt", "--csv", "./old.csv"},
       "dgsel-plan: ./old.csv exists; add --force to replace it (see dgsel-plan --help)\n"},
      {{"data.txt", "--json", "data.txt", "--force"},
       "dgsel-plan: --json data.txt is the data file; name another file for it (see dgsel-plan "
       "--help)\n"},
      {{"data.txt", "--plan", "plan.toml", "--html", "./plan.toml", "--force"},
       "dgsel-plan: --html ./plan.toml is the plan file; name another file for it (see "
       "dgsel-plan --help)\n"},
      {{"data.txt", "--csv", "a.out", "--json", "./a.out"},
       "dgsel-plan: --json ./a.out is the file of --csv a.out; name another file for it (see "
       "dgsel-plan --help)\n"},
      {{"data.txt", "--csv", " "},
       "dgsel-plan: --csv: needs a file name (see dgsel-plan --help)\n"},
  };
  for (const Case& c : cases) {
    const RunOutcome r = run_plan_program(dir.path(), c.args);
    EXPECT_EQ(r.exit_status, 2) << c.err;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(read_file(dir / "old.csv"), "old\r\n");
  EXPECT_EQ(read_file(dir / "data.txt"), read_file(kExample1));
  EXPECT_FALSE(std::filesystem::exists(dir / "a.out"));
  const RunOutcome forced =
      run_plan_program(dir.path(), {"data.txt", "--csv", "old.csv", "--force"});
  EXPECT_EQ(forced.exit_status, 0) << forced.err;
  EXPECT_NE(read_file(dir / "old.csv"), "old\r\n");
}

// The data file is read and checked as dgsel reads it: a failed check prints dgsel's message as
// this console shows it and exits with 5; each file asked for gets a line saying it is not
// written.
TEST(Plan, DataCheckPrintsDgselsMessageAndExitsWithFive) {
  ScratchDir dir;
  write_file(dir / "data.txt", "1\n1\n1\n");
  const RunOutcome r = run_plan_program(dir.path(), {"data.txt", "--json", "out.json"});
  EXPECT_EQ(r.exit_status, 5) << r.err;
  const std::string message = " 形質数は２以上必要です.";
  EXPECT_EQ(r.out, (windows_program() ? sjis(message) : message) + std::string(console_eol()));
  EXPECT_EQ(r.err, "dgsel-plan: out.json is not written: the data file fails a check\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "out.json"));
}

TEST(Plan, MissingFilesAreFatal) {
  ScratchDir dir;
  const RunOutcome data = run_plan_program(dir.path(), {"nothing.txt"});
  EXPECT_EQ(data.exit_status, 16);
  EXPECT_NE(data.err.find("the file cannot be opened: nothing.txt"), std::string::npos) << data.err;
  const RunOutcome plan = run_plan_program(dir.path(), {kExample0, "--plan", "nothing.toml"});
  EXPECT_EQ(plan.exit_status, 16);
  EXPECT_NE(plan.err.find("the file cannot be opened: nothing.toml"), std::string::npos)
      << plan.err;
}

// A mistake in the plan file: one line naming the file, the line and the key, status 2, and
// nothing planned or written.
TEST(Plan, PlanFileMistakesAreOneLine) {
  ScratchDir dir;
  struct Case {
    std::string plan;
    std::string err;
  };
  const Case cases[] = {
      {"[traits.2]\nnmae = \"x\"\n",
       "dgsel-plan: plan.toml:2: unknown key \"traits.2.nmae\" (a trait has name, unit, "
       "at_least, at_most and drift)\n"},
      {"[keep]\nmale = [9999]\n",
       "dgsel-plan: plan.toml:2: keep.male: 9999 is not among the data file's males\n"},
      {"[keep]\nfemale = [2201, 2202, 2203, 2204]\n",
       "dgsel-plan: plan.toml:2: keep.female: 4 to keep, but 3 females are selected\n"},
      {"[keep]\nmale = [1101]\n[exclude]\nmale = [1101]\n",
       "dgsel-plan: plan.toml:4: 1101 is in both keep.male and exclude.male\n"},
  };
  for (const Case& c : cases) {
    write_file(dir / "plan.toml", c.plan);
    const RunOutcome r =
        run_plan_program(dir.path(), {kExample0, "--plan", "plan.toml", "--csv", "out.csv"});
    EXPECT_EQ(r.exit_status, 2) << c.plan;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(std::filesystem::exists(dir / "out.csv"));
  }
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(text);
  while (std::getline(in, field, separator)) fields.push_back(field);
  return fields;
}

double number(const std::string& text) {
  double value = 0.0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_EQ(result.ptr, text.data() + text.size()) << "not a number: " << text;
  return value;
}

// The CSV's chosen candidates: per group key, their ids and EBVs.
struct CsvPlan {
  std::vector<std::string> header;
  std::map<std::string, std::vector<int64_t>> ids;
  std::map<std::string, std::vector<std::vector<double>>> ebvs;
  size_t rows = 0;
};

CsvPlan read_csv(const std::string& csv) {
  CsvPlan plan;
  EXPECT_EQ(csv.rfind("\xef\xbb\xbf", 0), 0u);  // the byte order mark
  std::vector<std::string> lines = split(csv.substr(3), '\n');
  for (std::string& line : lines) {
    EXPECT_TRUE(!line.empty() && line.back() == '\r') << line;
    if (!line.empty()) line.pop_back();
  }
  plan.header = split(lines[0], ',');
  for (size_t k = 1; k < lines.size(); ++k) {
    const std::vector<std::string> f = split(lines[k], ',');
    ++plan.rows;
    EXPECT_TRUE(f[2] == "0" || f[2] == "1") << lines[k];
    if (f[2] != "1") continue;
    plan.ids[f[0]].push_back(static_cast<int64_t>(number(f[1])));
    std::vector<double> ebv;
    for (size_t t = 3; t < f.size(); ++t) ebv.push_back(number(f[t]));
    plan.ebvs[f[0]].push_back(ebv);
  }
  return plan;
}

// The plan's k and largest drift recomputed from the CSV's EBVs and the JSON's spreads and
// gains: the outputs agree with each other and with the rules.
TEST(Plan, CsvAndJsonDescribeTheSamePlan) {
  ScratchDir dir;
  const RunOutcome r = run_plan_program(
      dir.path(), {kExample0, "--csv", "p.csv", "--json", "p.json", "--html", "p.html"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  const nlohmann::json json = nlohmann::json::parse(read_file(dir / "p.json"));
  const CsvPlan csv = read_csv(read_file(dir / "p.csv"));
  EXPECT_EQ(csv.rows, 13u);
  EXPECT_EQ(csv.header,
            (std::vector<std::string>{"group", "id", "selected", "形質1", "形質2", "形質3"}));
  EXPECT_EQ(json["status"], "optimal");
  EXPECT_EQ(json["exit_status"], 0);
  for (const char* group : {"male", "female"}) {
    EXPECT_EQ(json["selected"][group].get<std::vector<int64_t>>(), csv.ids.at(group)) << group;
  }
  // R(i): the average of the two groups' means; k from the reference trait 1.
  std::vector<double> response(3, 0.0);
  for (const char* group : {"male", "female"}) {
    for (const std::vector<double>& ebv : csv.ebvs.at(group)) {
      for (size_t t = 0; t < 3; ++t) response[t] += ebv[t] / csv.ebvs.at(group).size() / 2;
    }
  }
  const nlohmann::json& traits = json["traits"];
  const double k = response[0] / traits[0]["desired_gain"].get<double>();
  EXPECT_NEAR(json["k"].get<double>(), k, 1e-12);
  const double limit = json["max_drift"].get<double>();
  for (size_t t = 1; t < 3; ++t) {
    const double drift =
        (response[t] - k * traits[t]["desired_gain"].get<double>()) / traits[t]["sd"].get<double>();
    EXPECT_NEAR(traits[t]["drift"].get<double>(), drift, 1e-12) << t;
    EXPECT_LE(std::fabs(drift), limit + 1e-6) << t;
  }
  EXPECT_GE(json["bound"].get<double>(), k - 1e-12);
  // The frontier: the ladder and the default plan marked among its points.
  int defaults = 0;
  for (const nlohmann::json& point : json["frontier"]) defaults += point["default"].get<bool>();
  EXPECT_EQ(defaults, 1);
  const std::string page = read_file(dir / "p.html");
  EXPECT_NE(page.find("フロンティア"), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  // dgsel-explain's frame: the run under the heading, a phone's width, A4 paper, each chart in
  // a figure with its legend.
  EXPECT_NE(page.find("<p class=\"stamp\"><span>データファイル <code>"), std::string::npos);
  EXPECT_NE(page.find("に実行</span><span>dgsel-plan "), std::string::npos);
  EXPECT_NE(page.find("<meta name=\"viewport\""), std::string::npos);
  EXPECT_NE(page.find("@media print{@page{size:A4;"), std::string::npos);
  EXPECT_EQ(page.find("<figure>\n<div class=\"charts\">\n<svg class=\"chart\""),
            page.find("<figure>"));
  EXPECT_NE(page.find("</svg></div>\n<figcaption><ul class=\"legend\">"), std::string::npos);
}

// No plan within the limit: status 3, and the smallest limit that has one, rounded up so that
// asking for it finds the plan.
TEST(Plan, NoPlanNamesTheSmallestLimitThatHasOne) {
  ScratchDir dir;
  const RunOutcome r = run_plan_program(
      dir.path(), {kExample0, "--max-drift", "0.01", "--json", "p.json", "--csv", "p.csv"});
  EXPECT_EQ(r.exit_status, 3) << r.err;
  EXPECT_EQ(r.err, "dgsel-plan: p.csv is not written: there is no plan to list\n");
  const nlohmann::json json = nlohmann::json::parse(read_file(dir / "p.json"));
  EXPECT_EQ(json["status"], "no_plan");
  EXPECT_EQ(json["exit_status"], 3);
  const double least = json["smallest_max_drift"].get<double>();
  EXPECT_GT(least, 0.01);
  const RunOutcome again =
      run_plan_program(dir.path(), {kExample0, "--max-drift", "0.0438", "--json", "q.json"});
  EXPECT_EQ(again.exit_status, 0) << again.err;
  EXPECT_LE(nlohmann::json::parse(read_file(dir / "q.json"))["max_drift"].get<double>(), 0.0438);
}

// A data file whose name is not UTF-8 (a Linux name is bytes) still gets a JSON document,
// the name's stray byte as U+FFFD.
TEST(Plan, JsonOfANameThatIsNotUtf8) {
  if (windows_program()) GTEST_SKIP() << "a Windows name is code page 932 text";
  ScratchDir dir;
  write_file(dir / "d\xff.txt", read_file(kExample1));
  const RunOutcome r = run_plan_program(dir.path(), {"d\xff.txt", "--json", "p.json"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  const nlohmann::json json = nlohmann::json::parse(read_file(dir / "p.json"));
  EXPECT_EQ(json["data_file"], "d\xef\xbf\xbd.txt");
}

// A plan file's names head the CSV's columns and its pins hold.
TEST(Plan, PlanFileNamesAndPinsReachTheOutputs) {
  ScratchDir dir;
  write_file(dir / "plan.toml",
             "[traits.1]\nname = \"枝肉重量\"\nunit = \"kg\"\n[traits.3]\nname = \"a,\\\"b\\\"\"\n"
             "[keep]\nfemale = [2204]\n[exclude]\nmale = [1104]\n");
  const RunOutcome r = run_plan_program(
      dir.path(), {kExample0, "--plan", "plan.toml", "--max-drift", "0.2", "--csv", "p.csv"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  const std::string csv = read_file(dir / "p.csv");
  EXPECT_EQ(csv.substr(0, csv.find('\r')),
            "\xef\xbb\xbfgroup,id,selected,枝肉重量,形質2,\"a,\"\"b\"\"\"");
  EXPECT_NE(csv.find("\r\nfemale,2204,1,"), std::string::npos);
  EXPECT_NE(csv.find("\r\nmale,1104,0,"), std::string::npos);
}

// The console without its run time, which differs from run to run: `label`, the number and
// `unit` become the label alone.
std::string without_time(std::string summary, const std::string& label, const std::string& unit) {
  const size_t at = summary.find(label);
  if (at == std::string::npos) return summary;
  const size_t digits = summary.find_first_not_of("0123456789.", at + label.size());
  if (summary.compare(digits, unit.size(), unit) == 0) {
    summary.erase(at + label.size(), digits + unit.size() - at - label.size());
  }
  return summary;
}

// The program under test writes the Linux build's CSV byte for byte, and its summary in this
// console's encoding (Shift-JIS and CR LF on Windows).
TEST(Plan, SameCsvAndSummaryAsTheLinuxBuild) {
  struct Case {
    std::string data;
    std::vector<std::string> options;
  };
  const Case cases[] = {
      {kExample0, {}},
      {kExample1, {"--max-drift", "0.05"}},
      {kSourceDir + "/examples/infeasible.txt", {"--max-drift", "2"}},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    std::vector<std::string> tested = {c.data, "--csv", "tested.csv"};
    std::vector<std::string> reference = {c.data, "--csv", "linux.csv"};
    tested.insert(tested.end(), c.options.begin(), c.options.end());
    reference.insert(reference.end(), c.options.begin(), c.options.end());
    const RunOutcome t = run_plan_program(dir.path(), tested);
    const RunOutcome l = run_linux_plan(dir.path(), reference);
    ASSERT_EQ(t.exit_status, l.exit_status) << c.data << ": " << t.err;
    EXPECT_EQ(read_file(dir / "tested.csv"), read_file(dir / "linux.csv")) << c.data;
    // The data file's name is the same bytes in both (ASCII).
    const std::string label = " 計算時間";
    const std::string expected = without_time(l.out, label, "秒");
    if (windows_program()) {
      EXPECT_EQ(without_time(t.out, sjis(label), sjis("秒")), sjis(with_crlf(expected))) << c.data;
    } else {
      EXPECT_EQ(without_time(t.out, label, "秒"), expected) << c.data;
    }
  }
}

}  // namespace
}  // namespace dgsel::testing
