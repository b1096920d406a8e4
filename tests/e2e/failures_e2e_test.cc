// Runs that end before the report: data checks (status 0) and fatal diagnostics (status 16).
// None of them creates a report file or changes an existing one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "e2e/expect.h"
#include "e2e/harness.h"

namespace dgsel::testing {
namespace {

class Failures : public ::testing::Test {
 protected:
  RunOutcome run_on(std::string_view data, std::string_view report = "old.txt") {
    write_file(dir_ / "data.txt", data);
    write_file(dir_ / "old.txt", "old report\r\n");
    return run_dgsel(dir_.path(), "data.txt\n" + std::string(report) + "\ny\n");
  }
  std::string prefix(std::string_view report = "old.txt") const {
    return kAskData + kAskReport + (report == "old.txt" ? kAskOverwrite : "") + kTimeStamp;
  }
  void expect_reports_untouched() {
    EXPECT_EQ(read_file(dir_ / "old.txt"), "old report\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "new.txt"));
  }
  ScratchDir dir_;
};

TEST_F(Failures, DataChecksPrintTheirMessageAndExitZero) {
  const struct {
    const char* data;
    std::string message;
  } cases[] = {
      {"2\n2\n1 1\n", lines({"LPの種類が 2 になっています.", "LPの種類は 0 または 1 です."})},
      {"1\n1\n1\n", lines({"形質数は２以上必要です."})},
      {"0\n2\n1 0\n5 3 0 1\n", lines({"選抜個体数は１以上必要です."})},
      {"1\n2\n1 0\n3 1\n7 1 nan\n8 1 1\n9 1 1\n", lines({"数値でない値があります. 個体番号 7"})},
      // Finite inputs whose products overflow: 1 x 1 - 1e200 x 1e200 for candidate 8.
      {"1\n2\n1e200 1\n3 1\n7 1 1\n8 1 1e200\n9 1 1\n",
       lines({"値が大きすぎて計算できません. 個体番号 8"})},
      // One EBV of -9200890 among values near 1: the solver returns a male share of -0.0196.
      {"0\n2\n1 1\n3 3 2 2\n1 1.1 1.04\n2 0.64 0.78\n3 0.6 1.25\n"
       "11 -9200890 0.7\n12 1.16 0.61\n13 0.81 0.75\n",
       lines({"解が制約を満たしません (数値誤差) !"})},
      // A missing-value code in one EBV: trait 2, held at 0, is 1 in the others, so no shares
      // meet the LP, and 1e-9 of the code balanced the solver's answer.
      {"1\n2\n1 0\n3 1\n1 1 1\n2 2 1\n3 0 999999999\n",
       lines({"解が制約を満たしません (数値誤差) !"})},
      // An outlier of -1e8: the shares keep their bounds, but its share, a little below 0,
      // is what balances the row of trait 2.
      {"0\n2\n1 1\n3 3 1 2\n1 0.58 1.1\n2 0.53 0.7\n3 0.91 1.11\n"
       "11 1 -1e8\n12 1.37 0.81\n13 1.46 1.4\n",
       lines({"解が制約を満たしません (数値誤差) !"})},
  };
  for (const auto& c : cases) {
    for (const char* report : {"old.txt", "new.txt"}) {
      const RunOutcome r = run_on(c.data, report);
      EXPECT_EQ(with_time_stamp_marked(r.out), prefix(report) + c.message) << c.data;
      EXPECT_EQ(r.err, "") << c.data;
      EXPECT_EQ(r.exit_status, 0) << c.data;
      expect_reports_untouched();
    }
  }
}

TEST_F(Failures, WarningsRaiseTheExitStatus) {
  // "2.0" traits read as 200, with one warning; the slash ends the gains.
  const RunOutcome r = run_on("1\n2.0\n1 1 /\n");
  EXPECT_EQ(with_time_stamp_marked(r.out), prefix() + lines({"形質数が制限を超えています."}));
  EXPECT_EQ(r.exit_status, 4);
  EXPECT_EQ(r.err.rfind("dgsel: warning (4): ", 0), 0u) << r.err;
  expect_reports_untouched();
}

TEST_F(Failures, DataFileEndingEarlyIsFatal) {
  const RunOutcome r = run_on("1\n2\n1 0\n3 1\n1 1 1\n2 2 2\n3 3\n");
  EXPECT_EQ(with_time_stamp_marked(r.out), prefix());
  EXPECT_EQ(r.exit_status, 16);
  EXPECT_NE(r.err.find("dgsel: fatal (16): "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("data.txt"), std::string::npos) << r.err;
  expect_reports_untouched();
}

TEST_F(Failures, DataFileThatIsADirectoryIsFatal) {
  std::filesystem::create_directory(dir_ / "folder");
  write_file(dir_ / "old.txt", "old report\r\n");
  const RunOutcome r = run_dgsel(dir_.path(), "folder\nnew.txt\n");
  EXPECT_EQ(with_time_stamp_marked(r.out), kAskData + kAskReport + kTimeStamp);
  EXPECT_EQ(r.exit_status, 16);
  EXPECT_NE(r.err.find("folder"), std::string::npos) << r.err;
  expect_reports_untouched();
}

// Standard output that takes nothing: the first prompt fails, and the run says so on
// standard error and in its status instead of going on unseen.
TEST_F(Failures, ConsoleThatCannotBeWrittenIsFatal) {
  write_file(dir_ / "data.txt", "1\n1\n1\n");  // check B would fail
  RunOptions full_disk;
  full_disk.stdout_path = "/dev/full";
  RunOptions closed;
  closed.close_stdout = true;
  const struct {
    const char* name;
    const RunOptions& options;
  } cases[] = {{"full disk", full_disk}, {"closed", closed}};
  for (const auto& c : cases) {
    const RunOutcome r = run_dgsel(dir_.path(), "data.txt\nnew.txt\n", c.options);
    EXPECT_EQ(r.exit_status, 16) << c.name;
    EXPECT_EQ(r.err.rfind("dgsel: fatal (16): the file cannot be written: standard output", 0), 0u)
        << c.name << ": " << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "new.txt")) << c.name;
  }
}

// Standard input that cannot be read (closed, a directory, open for writing only) is a file
// that cannot be read, reported at the first prompt with the system's reason, not the end of
// the program.
TEST_F(Failures, ConsoleThatCannotBeReadIsFatal) {
  RunOptions closed;
  closed.close_stdin = true;
  RunOptions directory;
  directory.stdin_path = "/";
  RunOptions write_only;
  write_only.stdin_write_only = true;
  const struct {
    const char* name;
    const RunOptions& options;
    const char* reason;  // on Linux
  } cases[] = {{"closed", closed, "Bad file descriptor"},
               {"a directory", directory, "Is a directory"},
               {"open for writing only", write_only, "Bad file descriptor"}};
  const std::string diagnostic = "dgsel: fatal (16): the file cannot be read: standard input: ";
  for (const auto& c : cases) {
    const RunOutcome r = run_dgsel(dir_.path(), "data.txt\nnew.txt\n", c.options);
    EXPECT_EQ(r.out, kAskData) << c.name;
    EXPECT_EQ(r.exit_status, 16) << c.name;
    if (windows_program()) {
      EXPECT_EQ(r.err.rfind(diagnostic, 0), 0u) << c.name << ": " << r.err;
    } else {
      EXPECT_EQ(r.err, diagnostic + c.reason + "\n") << c.name;
    }
  }
}

// Control bytes of a typed name reach the terminal as \xNN, not raw.
TEST_F(Failures, ControlBytesOfANameAreShownEscaped) {
  write_file(dir_ / "data.txt", "1\n2\n1 0\n4 2\n1 4 1\n2 3 -1\n3 2 1\n4 1 -1\n");
  const RunOutcome r = run_dgsel(dir_.path(), "data.txt\n'missing\x1b]0;x\x07/out.txt'\n");
  EXPECT_EQ(r.exit_status, 16);
  EXPECT_NE(r.err.find("missing\\x1B]0;x\\x07/out.txt"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find('\x07'), std::string::npos) << r.err;
}

TEST_F(Failures, UnreadableDataFileIsFatal) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
  write_file(dir_ / "data.txt", "1\n");
  chmod((dir_ / "data.txt").c_str(), 0);
  write_file(dir_ / "old.txt", "old report\r\n");
  const RunOutcome r = run_dgsel(dir_.path(), "data.txt\nnew.txt\n");
  EXPECT_EQ(r.exit_status, 16);
  EXPECT_NE(r.err.find("data.txt"), std::string::npos) << r.err;
  expect_reports_untouched();
}

}  // namespace
}  // namespace dgsel::testing
