// The console dialogue of the built program: prompts, restarts, the overwrite question and
// the end of console input.
#include <gtest/gtest.h>
#include <unistd.h>

#include "e2e/expect.h"
#include "e2e/harness.h"

namespace dgsel::testing {
namespace {

// A small valid LP type 1 data file.
constexpr std::string_view kData = "1\n2\n1 0\n4 2\n1 4 1\n2 3 -1\n3 2 1\n4 1 -1\n";

// Plays whole console dialogues against the built program. Each test starts in its own scratch
// directory holding a valid data.txt, passes all its answers as one string, one answer a line, and
// compares the complete output with the expected prompts joined in order. That order pins the path
// taken: a restart shows as kAskData coming again.
class Dialogue : public ::testing::Test {
 protected:
  void SetUp() override { write_file(dir_ / "data.txt", kData); }
  RunOutcome run(std::string_view answers) { return run_dgsel(dir_.path(), answers); }
  ScratchDir dir_;
};

TEST_F(Dialogue, MissingDataFileIsAskedForAgain) {
  // Two misses in a row, so kAskData is expected three times: the question has to come back after
  // every miss, not just the first.
  const RunOutcome r = run("missing.txt\nmissing.txt\ndata.txt\nout.txt\n");
  EXPECT_EQ(with_time_stamp_marked(r.out), kAskData + kNotFound + kAskData + kNotFound + kAskData +
                                               kAskReport + kTimeStamp + kCompleted);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "out.txt"));
}

TEST_F(Dialogue, DecliningTheOverwriteRestartsFromTheDataFile) {
  for (const char* answer : {"N", "n", "No", "no"}) {
    write_file(dir_ / "out.txt", "old report");
    const RunOutcome r = run(std::string("data.txt\nout.txt\n") + answer + "\ndata.txt\nnew.txt\n");
    EXPECT_EQ(with_time_stamp_marked(r.out), kAskData + kAskReport + kAskOverwrite + kAskData +
                                                 kAskReport + kTimeStamp + kCompleted)
        << answer;
    EXPECT_EQ(r.exit_status, 0) << answer;
    EXPECT_EQ(read_file(dir_ / "out.txt"), "old report") << answer;
    // The next round answers new.txt again; left in place, it would bring up a second overwrite
    // question and break the expected output.
    std::filesystem::remove(dir_ / "new.txt");
  }
}

TEST_F(Dialogue, AnyOtherAnswerOverwrites) {
  for (const char* answer : {"Y", "y", "yes", "x", "  Ja  "}) {
    // Long filler, so that a file written over without being cut to length would still show an x
    // after the report's end.
    write_file(dir_ / "out.txt", std::string(10000, 'x'));
    const RunOutcome r = run(std::string("data.txt\nout.txt\n") + answer + "\n");
    EXPECT_EQ(with_time_stamp_marked(r.out),
              kAskData + kAskReport + kAskOverwrite + kTimeStamp + kCompleted)
        << answer;
    EXPECT_EQ(r.exit_status, 0) << answer;
    const std::string report = read_file(dir_ / "out.txt");
    EXPECT_EQ(report.find('x'), std::string::npos) << answer << ": old bytes left";
    // Four characters of two bytes each in Shift_JIS make the 8 bytes compared.
    EXPECT_EQ(report.substr(0, 8), sjis("候補個体")) << answer;
  }
}

TEST_F(Dialogue, QuotedNamesKeepBlanksAndEmptyAnswerLinesArePassedOver) {
  write_file(dir_ / "my data.txt", kData);
  const RunOutcome r = run("\n   \n'my data.txt'\n\"my report.txt\"\n");
  EXPECT_EQ(with_time_stamp_marked(r.out), kAskData + kAskReport + kTimeStamp + kCompleted);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "my report.txt"));
}

TEST_F(Dialogue, UnquotedNameEndsAtABlank) {
  // Taking the whole line as the name would print kNotFound, and taking the rest of it as the
  // report name would ask about overwriting the existing data.txt; the expected output has
  // neither.
  write_file(dir_ / "my", kData);
  const RunOutcome r = run("my data.txt\nout.txt\n");
  EXPECT_EQ(with_time_stamp_marked(r.out), kAskData + kAskReport + kTimeStamp + kCompleted);
  EXPECT_EQ(r.exit_status, 0);
}

TEST_F(Dialogue, ReportMayReplaceTheDataFileItself) {
  // The data must be read in full before the report takes its place under the same name.
  const RunOutcome r = run("data.txt\ndata.txt\ny\n");
  EXPECT_EQ(with_time_stamp_marked(r.out),
            kAskData + kAskReport + kAskOverwrite + kTimeStamp + kCompleted);
  EXPECT_EQ(read_file(dir_ / "data.txt").substr(0, 8), sjis("候補個体"));
}

TEST_F(Dialogue, EndOfConsoleInputAtEachPromptIsFatal) {
  // Must exist for the last two cases to reach the overwrite question.
  write_file(dir_ / "old.txt", "old report");
  const struct {
    const char* answers;
    std::string shown;
  } cases[] = {
      {"", kAskData},
      {"missing.txt\n", kAskData + kNotFound + kAskData},
      {"data.txt\n", kAskData + kAskReport},
      {"data.txt\nold.txt\n", kAskData + kAskReport + kAskOverwrite},
      {"data.txt\nold.txt\nn\n", kAskData + kAskReport + kAskOverwrite + kAskData},
  };
  for (const auto& c : cases) {
    const RunOutcome r = run(c.answers);
    // Compared unmarked, since these runs end before a time stamp is printed.
    EXPECT_EQ(r.out, c.shown) << c.answers;
    EXPECT_EQ(r.exit_status, 16) << c.answers;
    // Searching backwards from position 0 matches only at the very start.
    EXPECT_EQ(r.err.rfind("dgsel: fatal (16): ", 0), 0u) << c.answers << r.err;
    EXPECT_NE(r.err.find("standard input"), std::string::npos) << c.answers << r.err;
    EXPECT_EQ(read_file(dir_ / "old.txt"), "old report") << c.answers;
  }
}

}  // namespace
}  // namespace dgsel::testing
