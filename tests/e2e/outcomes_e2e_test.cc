// What each way a run can end leaves a script or batch file: the companions' exit statuses, and
// for every file asked for, the file or one line on standard error naming it and why not.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/harness.h"

namespace dgsel::testing {
namespace {

const std::string kSourceDir = DGSEL_SOURCE_DIR;

// The lines of standard error that the program itself wrote (not the data file's diagnostics).
std::string own_lines(const std::string& err, const std::string& program) {
  std::istringstream lines(err);
  std::string own;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(program + ": ", 0) == 0) own += line + "\n";
  }
  return own;
}

struct OutcomeCase {
  const char* name;
  std::string data;
  int explain_status;
  // Why dgsel-explain does not write its --csv, --html and --report; empty: written.
  std::array<std::string, 3> not_written;
  int plan_status;
  std::vector<std::string> plan_options;  // beyond the data file and a time limit
};

const std::string kFeasible = "1\n2\n1 1\n5 2\n1 1 1\n2 2 2\n3 3 1\n4 4 2\n5 5 1\n";

const OutcomeCase kCases[] = {
    {"optimal", kFeasible, 0, {}, 0, {}},
    // "1x" reads as 10, with a warning.
    {"warnings", "1\n2\n1 1\n5 2\n1 1 1\n2 2 2\n3 3 1\n4 4 2\n5 5 1x\n", 4, {}, 4, {}},
    // An id beyond 32 bits is replaced by the largest, with an error.
    {"errors", "1\n2\n1 1\n5 2\n1 1 1\n2 2 2\n3 3 1\n4 4 2\n99999999999 5 1\n", 8, {}, 8, {}},
    // Trait 2 is to stay at 0, but every candidate raises it: the CSV lists the candidates and
    // the page gives the gains to try; dgsel-plan plans with the least drift there is.
    {"no feasible shares",
     "1\n2\n1 0\n5 2\n15 1 1\n12 2 2\n13 3 1\n11 4 2\n14 5 1\n",
     3,
     {"", "", "there are no feasible shares, and dgsel writes no report without them"},
     0,
     {}},
    {"no plan within the limit",
     read_file(kSourceDir + "/examples/lptype0.txt"),
     0,
     {},
     3,
     {"--max-drift", "0.01"}},
    {"data check", "1\n1\n1\n", 5, {"fails", "fails", "fails"}, 5, {}},
    // 1 x 1 - 1e200 x 1e200 for candidate 8.
    {"overflow",
     "1\n2\n1e200 1\n3 1\n7 1 1\n8 1 1e200\n9 1 1\n",
     7,
     {"too large", "too large", "too large"},
     7,
     {}},
    // A missing-value code in one EBV: the shares returned break the LP rebuilt from the data.
    {"shares that break the LP",
     "1\n2\n1 0\n3 1\n1 1 1\n2 2 1\n3 0 999999999\n",
     7,
     {"", "", "the shares failed their check, and dgsel writes no report then"},
     0,
     {}},
};

std::string why_text(const std::string& why) {
  if (why == "fails") return "the data file fails a check";
  if (why == "too large") return "the values are too large";
  return why;
}

TEST(Outcomes, ExplainWritesWhatItCanAndNamesWhatItCannot) {
  const std::array<const char*, 3> options = {"--csv", "--html", "--report"};
  const std::array<const char*, 3> files = {"x.csv", "x.html", "x.txt"};
  for (const OutcomeCase& c : kCases) {
    ScratchDir dir;
    write_file(dir / "data.txt", c.data);
    std::vector<std::string> args = {"data.txt"};
    std::string expected_err;
    for (size_t k = 0; k < options.size(); ++k) {
      args.insert(args.end(), {options[k], files[k]});
      if (!c.not_written[k].empty()) {
        expected_err += std::string("dgsel-explain: ") + files[k] +
                        " is not written: " + why_text(c.not_written[k]) + "\n";
      }
    }
    const RunOutcome r = run_explain(dir.path(), args);
    EXPECT_EQ(r.exit_status, c.explain_status) << c.name << ": " << r.err;
    EXPECT_EQ(own_lines(r.err, "dgsel-explain"), expected_err) << c.name;
    for (size_t k = 0; k < files.size(); ++k) {
      EXPECT_EQ(std::filesystem::exists(dir / files[k]), c.not_written[k].empty())
          << c.name << ": " << files[k];
    }
  }
}

TEST(Outcomes, PlanExitStatusesFollowTheSameTable) {
  for (const OutcomeCase& c : kCases) {
    ScratchDir dir;
    write_file(dir / "data.txt", c.data);
    std::vector<std::string> args = {"data.txt", "--time-limit", "20"};
    args.insert(args.end(), c.plan_options.begin(), c.plan_options.end());
    const RunOutcome r = run_plan_program(dir.path(), args);
    EXPECT_EQ(r.exit_status, c.plan_status) << c.name << ": " << r.err;
  }
}

// Both programs' --help list every status they can end with.
TEST(Outcomes, HelpListsTheExitStatuses) {
  ScratchDir dir;
  for (const bool plan : {false, true}) {
    const RunOutcome help =
        plan ? run_plan_program(dir.path(), {"--help"}) : run_explain(dir.path(), {"--help"});
    EXPECT_EQ(help.exit_status, 0);
    std::vector<std::string> listed = {
        "Exit status: 0 ", "; 2 ", "; 3 ", "; 4 ", "; 5 ", "; 6 ", "; 7 ", "; 8 ", "; 16 "};
    if (plan) listed.push_back("; 9 ");
    // The footer's lines may break anywhere between words.
    std::string text = help.out;
    for (char& ch : text) {
      if (ch == '\n') ch = ' ';
    }
    for (const std::string& status : listed) {
      EXPECT_NE(text.find(status), std::string::npos)
          << (plan ? "dgsel-plan" : "dgsel-explain") << " --help lacks \"" << status << "\"";
    }
  }
}

}  // namespace
}  // namespace dgsel::testing
