#include "textio/diag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

namespace dgsel {
namespace {

// Reports `count` diagnostics of `kind` and says whether the run was stopped on the way.
bool report_times(Diagnostics& diag, DiagKind kind, int count, std::string_view file = "d.txt") {
  try {
    for (int i = 0; i < count; ++i) report(diag, kind, file);
  } catch (const RunStopped&) {
    return true;
  }
  return false;
}

std::string repeated(const std::string& line, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += line;
  return out;
}

TEST(Diagnostics, WarningsPrintFiveTimesThenOnlyCountAndTheStopSaysHowManyMore) {
  std::ostringstream err;
  Diagnostics diag(err);
  EXPECT_FALSE(report_times(diag, DiagKind::kBadByte, 8));
  const std::string warning =
      "dgsel: warning (4): a byte that cannot belong to a number is read as the digit 0: d.txt\n";
  EXPECT_EQ(err.str(), repeated(warning, 5));
  EXPECT_EQ(diag.exit_status, kWarning);
  EXPECT_EQ(diag.counts[static_cast<int>(DiagKind::kBadByte)], 8);
  EXPECT_THROW(stop_run(diag), RunStopped);
  EXPECT_EQ(err.str(), repeated(warning, 5) +
                           "dgsel: warning (4): 3 more not printed: a byte that cannot belong to "
                           "a number is read as the digit 0\n");
  EXPECT_EQ(diag.exit_status, kWarning);
}

TEST(Diagnostics, TheTenthErrorOfOneKindStopsTheRun) {
  std::ostringstream err;
  Diagnostics diag(err);
  EXPECT_FALSE(report_times(diag, DiagKind::kIntegerRange, 9));
  EXPECT_FALSE(report_times(diag, DiagKind::kRealRange, 9));  // kinds count apart
  EXPECT_EQ(diag.exit_status, kError);
  EXPECT_TRUE(report_times(diag, DiagKind::kIntegerRange, 1));
  EXPECT_EQ(diag.exit_status, kFatal);
  const std::string error =
      "dgsel: error (8): an integer beyond 32 bits is replaced by the nearest 32-bit value: "
      "d.txt\n";
  const std::string out = err.str();
  EXPECT_TRUE(out.ends_with(error +
                            "dgsel: fatal (16): ten errors of one kind stop the run: an integer "
                            "beyond 32 bits is replaced by the nearest 32-bit value\n"))
      << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 20) << out;
}

TEST(Diagnostics, FatalStopsAtOnceAndNamesFileAndReason) {
  std::ostringstream err;
  Diagnostics diag(err);
  EXPECT_THROW(fatal(diag, DiagKind::kOpenFailed, "out.txt", "Is a directory"), RunStopped);
  EXPECT_EQ(err.str(), "dgsel: fatal (16): the file cannot be opened: out.txt: Is a directory\n");
  EXPECT_EQ(diag.exit_status, kFatal);
}

// A name is shown with its control bytes escaped, so that it cannot drive the terminal;
// Shift-JIS and other bytes pass as they are.
TEST(Diagnostics, ControlBytesOfANameShowAsHex) {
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
    EXPECT_THROW(fatal(diag, DiagKind::kOpenFailed, c.name, "Is a directory"), RunStopped);
    EXPECT_EQ(err.str(),
              "dgsel: fatal (16): the file cannot be opened: " + c.shown + ": Is a directory\n");
  }
}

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

TEST(Diagnostics, ManyAtOnceAreLikeOneAtATime) {
  for (const DiagKind kind : {DiagKind::kBadByte, DiagKind::kRealRange}) {
    for (const long long times : {0LL, 3LL, 5LL, 12LL, 40LL}) {
      std::ostringstream err_many, err_single;
      Diagnostics many(err_many), single(err_single);
      bool stopped_many = false, stopped_single = false;
      try {
        report_many(many, kind, times, "d.txt");
      } catch (const RunStopped&) {
        stopped_many = true;
      }
      stopped_single = report_times(single, kind, static_cast<int>(times));
      EXPECT_EQ(stopped_many, stopped_single) << times;
      EXPECT_EQ(err_many.str(), err_single.str()) << times;
      EXPECT_EQ(many.counts, single.counts) << times;
      EXPECT_EQ(many.exit_status, single.exit_status) << times;
    }
  }
}

}  // namespace
}  // namespace dgsel
