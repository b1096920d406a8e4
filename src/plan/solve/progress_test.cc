#include "plan/solve/progress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <sstream>
#include <string>
#include <thread>

#include "explain/text/encoding.h"

namespace dgsel {
namespace {

TEST(SearchProgress, LineShowsWhatIsKnown) {
  const double unknown = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    double seconds;
    const char* step;
    double best;
    double bound;
    const char* line;
  };
  const Row rows[] = {
      {0.4, "", unknown, unknown, "経過0秒"},
      {12.6, "限度0.0500 (3/8)", unknown, 0.359, "経過13秒  限度0.0500 (3/8)  上界0.35900"},
      {3.0, "", 0.3564, 0.359, "経過3秒  最良0.35640  上界0.35900  差0.72%"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(progress_line(row.seconds, row.step, row.best, row.bound), row.line);
  }
}

// The thread rewrites the line as the search reports, and blanks it out when it ends; shown
// on nothing, it prints nothing.
TEST(SearchProgress, RewritesTheLineAndClearsIt) {
  std::ostringstream err;
  {
    SearchProgress progress(err, true, std::chrono::milliseconds(2));
    progress.step("限度0.0100");
    for (int i = 0; i < 20; ++i) {
      progress.found(1.0 + i, 2.0 + i);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // In the console's encoding: code page 932 on Windows.
  const std::string shown = err.str();
  EXPECT_EQ(shown.rfind(utf8_for_console("\r経過"), 0), 0u) << shown;
  EXPECT_NE(shown.find(utf8_for_console("限度0.0100")), std::string::npos);
  EXPECT_EQ(shown.back(), '\r');
  std::ostringstream quiet;
  { SearchProgress progress(quiet, false, std::chrono::milliseconds(1)); }
  EXPECT_EQ(quiet.str(), "");
}

}  // namespace
}  // namespace dgsel
