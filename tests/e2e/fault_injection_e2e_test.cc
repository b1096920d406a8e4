// Damaged data files, run through the built program with a report file that already exists.
// Each damage is one of: the file cut at a byte offset, or one byte replaced by an awkward
// byte. Whatever the damage, a run must end in one of three ways:
//   - a complete report, the completion message and exit status 0 (4 or 8 after warnings or
//     errors on the way);
//   - one check or solver message, no completion message, status 0 (4, 8);
//   - a fatal diagnostic naming the data file, nothing more on the console, status 16;
// and in every case but a complete report the old report file keeps every byte, and no other
// file appears.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/expect.h"
#include "e2e/harness.h"

namespace dgsel::testing {
namespace {

// LP type 0, two traits, 3 males and 4 females: a valid file of 100 bytes.
constexpr std::string_view kData =
    "0\n2\n1 0.5\n3 4 1 2\n"
    "11 1.5 -0.2\n12 -0.5 0.8\n13 2.25 0.1\n"
    "21 0.75 -1\n22 1.5 0.5\n23 -2 0.25\n24 3.5 -0.75\n";
constexpr std::string_view kOldReport = "old report\r\n";

enum class Ending { kReport, kMessage, kFatal };

// The console lines a check or the solver may end a run with: exact texts, or a text
// followed by one integer.
struct Message {
  std::string first;  // the whole line, or the part before the integer
  bool integer_follows;
  std::string second;  // a second line, or empty
};

const std::vector<Message>& messages() {
  static const std::vector<Message> all = [] {
    std::vector<Message> m;
    for (std::string_view text :
         {"形質数は２以上必要です.", "形質数が制限を超えています.", "希望改良量がすべて０です.",
          "選抜候補個体数が制限を超えています.", "選抜個体数が選抜候補個体数を超えています.",
          "選抜個体数は１以上必要です.", "希望改良量に数値でない値があります.",
          "反復回数が制限を超えた (Phase 1) !", "反復回数が制限を超えた (Phase 2) !",
          "解が制約を満たしません (数値誤差) !"}) {
      m.push_back({lines({text}), false, ""});
    }
    const auto without_eol = [](std::string line) {
      line.erase(line.size() - console_eol().size());
      return line;
    };
    m.push_back({without_eol(lines({"数値でない値があります. 個体番号 "})), true, ""});
    m.push_back({without_eol(lines({"値が大きすぎて計算できません. 個体番号 "})), true, ""});
    m.push_back({" NO FEASIBLE SOLUTION ! ", true, ""});
    m.push_back(
        {without_eol(lines({"LPの種類が "})), true, lines({"LPの種類は 0 または 1 です."})});
    return m;
  }();
  return all;
}

// "-?digits" then " になっています." for the LP type message, or the line end.
bool integer_then(std::string_view& rest, std::string_view after) {
  size_t digits = rest.substr(0, 1) == "-" ? 1 : 0;
  const size_t first_digit = digits;
  while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
  if (digits == first_digit || rest.substr(digits, after.size()) != after) return false;
  rest.remove_prefix(digits + after.size());
  return true;
}

bool is_check_or_solver_message(std::string_view shown) {
  static const std::string lp_type_tail = lines({" になっています."}).substr(1);
  for (const Message& m : messages()) {
    std::string_view rest = shown;
    if (rest.substr(0, m.first.size()) != m.first) continue;
    rest.remove_prefix(m.first.size());
    if (m.integer_follows) {
      const std::string after = m.second.empty() ? std::string(console_eol()) : lp_type_tail;
      if (!integer_then(rest, after)) continue;
    }
    if (rest == m.second) return true;
  }
  return false;
}

// A report that runs to its last line: CR LF after every line, and the standardized
// selection differentials (the last block) closing it.
bool is_complete_report(std::string_view report) {
  if (report.size() < 2 || report.substr(report.size() - 2) != "\r\n") return false;
  size_t lf = 0;
  while ((lf = report.find('\n', lf + 1)) != std::string_view::npos) {
    if (report[lf - 1] != '\r') return false;
  }
  const size_t last_start = report.rfind("\r\n", report.size() - 3) + 2;
  const std::string_view last = report.substr(last_start);
  static const std::string two_groups = sjis("    平均   =");
  static const std::string one_group = sjis("    形質毎の標準選抜差   =");
  if (report.substr(0, sjis("♂候補個体").size()) == sjis("♂候補個体")) {
    return last.substr(0, two_groups.size()) == two_groups;
  }
  return report.substr(0, sjis("候補個体").size()) == sjis("候補個体") &&
         last.substr(0, one_group.size()) == one_group;
}

// The exit status follows the diagnostics on standard error.
bool status_matches_diagnostics(int status, const std::string& err) {
  const bool warnings = err.find("dgsel: warning (4): ") != std::string::npos;
  const bool errors = err.find("dgsel: error (8): ") != std::string::npos;
  const bool fatal = err.find("dgsel: fatal (16): ") != std::string::npos;
  switch (status) {
    case 0:
      return err.empty();
    case 4:
      return warnings && !errors && !fatal;
    case 8:
      return errors && !fatal;
    case 16:
      return fatal;
  }
  return false;
}

struct Tally {
  int runs = 0;
  int reports = 0;
  int messages = 0;
  int fatal = 0;
  int old_report_kept = 0;
};

std::string hex(unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02x", byte);
  return text;
}

// The damage: the file cut, or a byte replaced.
struct Damage {
  const char* name;
  int byte;  // the replacement, or -1 to cut the file
};

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

class FaultInjection : public ::testing::TestWithParam<Damage> {
 protected:
  // Runs one damaged file and checks how the run ended.
  void run_damaged(const std::string& data, const std::string& what, Tally& tally) {
    write_file(dir_ / "data.txt", data);
    write_file(dir_ / "old.txt", kOldReport);
    const RunOutcome r = run_dgsel(dir_.path(), "data.txt\nold.txt\ny\n");
    ++tally.runs;

    const std::string prefix = kAskData + kAskReport + kAskOverwrite + kTimeStamp;
    const std::string shown = with_time_stamp_marked(r.out);
    ASSERT_EQ(shown.substr(0, prefix.size()), prefix) << what;
    const std::string after = shown.substr(prefix.size());
    const std::string report = read_file(dir_ / "old.txt");
    EXPECT_TRUE(status_matches_diagnostics(r.exit_status, r.err))
        << what << ": exit " << r.exit_status << "\n"
        << r.err;

    Ending ending;
    if (after == kCompleted) {
      ending = Ending::kReport;
      ++tally.reports;
      EXPECT_LT(r.exit_status, 16) << what;
      EXPECT_TRUE(is_complete_report(report)) << what << ": report\n" << report;
    } else if (after.empty()) {
      ending = Ending::kFatal;
      ++tally.fatal;
      EXPECT_EQ(r.exit_status, 16) << what;
      EXPECT_NE(r.err.find("data.txt"), std::string::npos) << what << ": " << r.err;
    } else {
      ending = Ending::kMessage;
      ++tally.messages;
      EXPECT_LT(r.exit_status, 16) << what;
      EXPECT_TRUE(is_check_or_solver_message(after)) << what << ": console\n" << after;
    }
    if (ending != Ending::kReport) {
      EXPECT_EQ(report, kOldReport) << what << ": the old report was changed";
      if (report == kOldReport) ++tally.old_report_kept;
    }
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      files.insert(entry.path().filename().string());
    }
    EXPECT_EQ(files, (std::set<std::string>{"data.txt", "old.txt"})) << what;
  }

  ScratchDir dir_;
};

class FaultInjectionOfTheReport : public ::testing::Test {
 protected:
  ScratchDir dir_;
};

TEST_P(FaultInjection, EveryRunEndsCleanlyAndKeepsTheOldReport) {
  const Damage damage = GetParam();
  Tally tally;
  for (size_t at = 0; at < kData.size(); ++at) {
    std::string data(kData);
    std::string what;
    if (damage.byte < 0) {
      data.resize(at);
      what = "cut after " + std::to_string(at) + " bytes";
    } else {
      what = "byte " + std::to_string(at) + " (" + hex(data[at]) + ") replaced by " +
             hex(static_cast<unsigned char>(damage.byte));
      data[at] = static_cast<char>(damage.byte);
    }
    run_damaged(data, what, tally);
    if (HasFatalFailure()) return;
  }
  std::printf(
      "%s: %d runs: %d reports, %d check or solver messages, %d fatal; old report kept "
      "in %d of %d\n",
      damage.name, tally.runs, tally.reports, tally.messages, tally.fatal, tally.old_report_kept,
      tally.runs - tally.reports);
  RecordProperty("runs", tally.runs);
  RecordProperty("old_report_kept", tally.old_report_kept);
  EXPECT_EQ(tally.old_report_kept, tally.runs - tally.reports);
}

// Beside the damaged files, a sound one whose report cannot be written whole: the disk fills
// half-way through it.
TEST_F(FaultInjectionOfTheReport, WriteFailingHalfWayKeepsTheOldReport) {
  write_file(dir_ / "data.txt", kData);
  write_file(dir_ / "old.txt", kOldReport);
  const RunOutcome whole = run_dgsel(dir_.path(), "data.txt\nnew.txt\n");
  ASSERT_EQ(whole.exit_status, 0);
  const auto half = static_cast<long long>(read_file(dir_ / "new.txt").size() / 2);
  std::filesystem::remove(dir_ / "new.txt");
  RunOptions options;
  options.file_size_limit = half;
  const RunOutcome r = run_dgsel(dir_.path(), "data.txt\nold.txt\ny\n", options);
  EXPECT_EQ(r.exit_status, 16);
  EXPECT_TRUE(status_matches_diagnostics(r.exit_status, r.err)) << r.err;
  EXPECT_NE(r.err.find("old.txt"), std::string::npos) << r.err;
  EXPECT_EQ(read_file(dir_ / "old.txt"), kOldReport);
  EXPECT_EQ(file_names(dir_.path()), (std::set<std::string>{"data.txt", "old.txt"}));
}

INSTANTIATE_TEST_SUITE_P(Damages, FaultInjection,
                         ::testing::Values(Damage{"cut", -1}, Damage{"nul", 0x00},
                                           Damage{"slash", '/'}, Damage{"comma", ','},
                                           Damage{"star", '*'}, Damage{"apostrophe", '\''},
                                           Damage{"sjis_lead", 0x81}, Damage{"ff", 0xFF}),
                         [](const ::testing::TestParamInfo<Damage>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace dgsel::testing
