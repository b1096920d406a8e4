/*
 * These tests pin the exact text, counts and exit status that diagnostics leave behind. Each case
 * gives a fresh Diagnostics its own string stream, reports into it, and compares the stream with
 * the expected lines, so a change of wording in the table of kinds shows up here too.
 */
#include "textio/diag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

namespace dgsel {
namespace {

// Reports `count` diagnostics of `kind`, as a read does: the first fatal one ends them.
// Says whether one was fatal.
bool report_times(Diagnostics& diag, DiagKind kind, int count, std::string_view file = "d.txt") {
  // Stops at the first fatal result, so a count above ten of an error kind reports just ten.
  for (int i = 0; i < count; ++i) {
    if (report(diag, kind, file)) return true;
  }
  return false;
}

std::string repeated(const std::string& line, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += line;
  return out;
}

// With 8 reports and a limit of five, five lines appear at once and the closing line accounts for
// the other 3. The count must still read 8, since that remainder is derived from it.
TEST(Diagnostics, WarningsPrintFiveTimesThenOnlyCountAndTheEndSaysHowManyMore) {
  std::ostringstream err;
  Diagnostics diag(err);
  EXPECT_FALSE(report_times(diag, DiagKind::kBadByte, 8));
  const std::string warning =
      "dgsel: warning (4): a byte that cannot belong to a number is read as the digit 0: d.txt\n";
  EXPECT_EQ(err.str(), repeated(warning, 5));
  EXPECT_EQ(diag.exit_status, kWarning);
  EXPECT_EQ(diag.counts[static_cast<int>(DiagKind::kBadByte)], 8);
  finish_diagnostics(diag);
  EXPECT_EQ(err.str(), repeated(warning, 5) +
                           "dgsel: warning (4): 3 more not printed: a byte that cannot belong to "
                           "a number is read as the digit 0\n");
  EXPECT_EQ(diag.exit_status, kWarning);
}

// Nine errors of each of two kinds make eighteen in all and still leave the status at 8. Only the
// tenth of one kind stops the run.
TEST(Diagnostics, TheTenthErrorOfOneKindIsFatal) {
  std::ostringstream err;
  Diagnostics diag(err);
  EXPECT_FALSE(report_times(diag, DiagKind::kIntegerRange, 9));
  EXPECT_FALSE(report_times(diag, DiagKind::kRealRange, 9));  // kinds count apart
  EXPECT_EQ(diag.exit_status, kError);
  const MaybeFatal tenth = report(diag, DiagKind::kIntegerRange, "d.txt");
  ASSERT_TRUE(tenth);
  EXPECT_EQ(tenth->kind, DiagKind::kIntegerRange);
  EXPECT_EQ(tenth->file, "d.txt");
  EXPECT_EQ(diag.exit_status, kFatal);
  const std::string error =
      "dgsel: error (8): an integer beyond 32 bits is replaced by the nearest 32-bit value: "
      "d.txt\n";
  const std::string out = err.str();
  EXPECT_TRUE(out.ends_with(error +
                            "dgsel: fatal (16): ten errors of one kind stop the run: an integer "
                            "beyond 32 bits is replaced by the nearest 32-bit value\n"))
      << out;
  // Nine lines for each of the two kinds, the tenth error's own line, and the line that stops the
  // run: 9 + 9 + 1 + 1 = 20.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 20) << out;
}

TEST(Diagnostics, FatalIsPrintedAtOnceAndReturnedWithFileAndReason) {
  std::ostringstream err;
  Diagnostics diag(err);
  const Fatal stop = fatal(diag, DiagKind::kOpenFailed, "out.txt", "Is a directory");
  EXPECT_EQ(err.str(), "dgsel: fatal (16): the file cannot be opened: out.txt: Is a directory\n");
  EXPECT_EQ(diag.exit_status, kFatal);
  EXPECT_EQ(stop.kind, DiagKind::kOpenFailed);
  EXPECT_EQ(stop.file, "out.txt");
  EXPECT_EQ(stop.reason, "Is a directory");
  // A fatal kind given to report() is the same.
  std::ostringstream err2;
  // A second Diagnostics with its own stream, so that both outputs can be compared whole.
  Diagnostics diag2(err2);
  const MaybeFatal reported = report(diag2, DiagKind::kOpenFailed, "out.txt", "Is a directory");
  ASSERT_TRUE(reported);
  EXPECT_EQ(reported->kind, DiagKind::kOpenFailed);
  EXPECT_EQ(err2.str(), err.str());
}

// Throwing std::bad_alloc by hand stands for a failed allocation, so the test needs no real
// shortage of memory.
TEST(Diagnostics, MemoryThatCannotBeHadIsFatalNamingWhatFor) {
  std::ostringstream err;
  Diagnostics diag(err);
  int steps = 0;
  const MaybeFatal none = with_memory(diag, "the tables", [&] { ++steps; });
  EXPECT_FALSE(none);
  const MaybeFatal failed = with_memory(diag, "the tables", [&] {
    ++steps;
    throw std::bad_alloc();
  });
  ASSERT_TRUE(failed);
  // The failing step counted itself before it threw, so 2 shows that both steps ran and that work
  // done before the failure is kept.
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(failed->kind, DiagKind::kNoMemory);
  EXPECT_EQ(failed->file, "the tables");
  EXPECT_EQ(err.str(), "dgsel: fatal (16): memory cannot be obtained: the tables\n");
  EXPECT_EQ(diag.exit_status, kFatal);
}

// A name is shown with its control bytes escaped, so that it cannot drive the terminal;
// Shift-JIS and other bytes pass as they are.
TEST(Diagnostics, ControlBytesOfANameShowAsHex) {
  // The second name is given its length, 10, because it holds a zero byte that would otherwise end
  // it early. The third has 0x5C, the backslash, as the second byte of a character, and it must
  // pass unescaped. The last has the space (0x20) and the tilde (0x7E), which lie just inside the
  // range shown as is.
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {"out\x1b[2J.txt", "out\\x1B[2J.txt"},
      {std::string("a\tb\rc\nd\x7f\0e", 10), "a\\x09b\\x0Dc\\x0Ad\\x7F\\x00e"},
      {"\x8c\x8b\x89\xca\x83\x5c.txt", "\x8c\x8b\x89\xca\x83\x5c.txt"},  // 結果ソ.txt
      {"~ !/{}", "~ !/{}"},
  };
  for (const auto& c : cases) {
    std::ostringstream err;
    Diagnostics diag(err);
    (void)fatal(diag, DiagKind::kOpenFailed, c.name, "Is a directory");
    EXPECT_EQ(err.str(),
              "dgsel: fatal (16): the file cannot be opened: " + c.shown + ": Is a directory\n");
  }
}

// The error comes first and the warning second, so a status that merely followed the latest report
// would end at 4 instead of 8.
TEST(Diagnostics, ExitStatusIsTheHighestLevelAndStaysThere) {
  std::ostringstream err;
  Diagnostics diag(err);
  EXPECT_FALSE(report_times(diag, DiagKind::kRealUnderflow, 1));
  EXPECT_FALSE(report_times(diag, DiagKind::kQuotedNumber, 1));
  EXPECT_EQ(diag.exit_status, kError);
}

}  // namespace
}  // namespace dgsel

namespace dgsel {
namespace {

// Compares report_many with a loop over report() in text, counts, status and whether it stopped.
// One warning kind and one error kind cover both of its branches: the warning's bulk count and the
// error's early stop.
TEST(Diagnostics, ManyAtOnceAreLikeOneAtATime) {
  for (const DiagKind kind : {DiagKind::kBadByte, DiagKind::kRealRange}) {
    // The numbers lie on both sides of the limits: none, below five, exactly five, and beyond both
    // five and ten. For the error kind, 12 and 40 both end with a count of 10, as nothing is
    // reported after the tenth.
    for (const long long times : {0LL, 3LL, 5LL, 12LL, 40LL}) {
      std::ostringstream err_many, err_single;
      Diagnostics many(err_many), single(err_single);
      const bool stopped_many = report_many(many, kind, times, "d.txt").has_value();
      const bool stopped_single = report_times(single, kind, static_cast<int>(times));
      EXPECT_EQ(stopped_many, stopped_single) << times;
      EXPECT_EQ(err_many.str(), err_single.str()) << times;
      EXPECT_EQ(many.counts, single.counts) << times;
      EXPECT_EQ(many.exit_status, single.exit_status) << times;
    }
  }
}

}  // namespace
}  // namespace dgsel
