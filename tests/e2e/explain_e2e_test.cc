// dgsel-explain run as a user runs it: on the data file, with its options. It reads and
// solves the file as dgsel does, so its report is dgsel's, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/expect.h"
#include "e2e/harness.h"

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
// message, as this console shows it, and exits with 0.
TEST(Explain, DataChecksPrintDgselsMessage) {
  ScratchDir dir;
  write_file(dir / "data.txt", "1\n1\n1\n");
  const RunOutcome r = run_explain(dir.path(), {"data.txt"});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  const std::string message = " 形質数は２以上必要です.";
  EXPECT_EQ(r.out, (windows_program() ? sjis(message) : message) + std::string(console_eol()));
  EXPECT_EQ(r.err, "");
}

}  // namespace
}  // namespace dgsel::testing
