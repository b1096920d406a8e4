/*
 * Tests the reading of the data file on small texts held in memory. read_text runs read_data_file
 * as a run would and gathers the outcome, the console message, the diagnostics and the filled
 * tables into one ReadResult, which the tests then inspect. The first tests cover the checks and
 * the reference trait; the others cover table layout, statistics, lenient number input and fatal
 * ends.
 */
#include "driver/datafile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include "driver/messages.h"
#include "test_console.h"
#include "textio/console.h"

namespace dgsel {
namespace {

using testing::sjis;

// Reads `text` as the data file, as a run does: the outcome, dgsel's console message for it,
// and the diagnostics once the run has ended.
struct ReadResult {
  Outcome outcome;
  bool returned = false;  // every check passed
  std::string console;
  std::string errors;
  int exit_status = 0;
  RunParams params;
  std::unique_ptr<CandidateTable> candidates = std::make_unique<CandidateTable>();
  TraitStats stats;
};

// The parameters and tables start new on each call, so a value that the text leaves out shows up
// as its initial value.
ReadResult read_text(const std::string& text) {
  ReadResult result;
  std::istringstream file(text);
  std::ostringstream err;
  Diagnostics diag(err);
  // This name is the one the end-of-file test expects in the outcome and in the diagnostics.
  StreamLineSource source(file, "data.txt", diag);
  result.outcome = read_data_file(source, result.params, *result.candidates, result.stats, diag);
  result.returned = result.outcome.ok();
  for (const std::string& message : message_lines(result.outcome)) {
    result.console += message;
    result.console += kConsoleEol;
  }
  // Has to come before the text and the status are taken, so that whatever it still writes or sets
  // is part of the result.
  finish_diagnostics(diag);
  result.errors = err.str();
  result.exit_status = diag.exit_status;
  return result;
}

// Builds one console line as expected: a leading blank, the text in Shift-JIS and the console's
// line end.
std::string line(std::string_view utf8) {
  std::string text(1, ' ');
  text += sjis(utf8);
  text += kConsoleEol;
  return text;
}

struct CheckCase {
  const char* name;
  std::string data;
  // Listed in the order check, value, group (0-based), id, trait (1-based); members left out keep
  // their defaults.
  DataCheckFailure failure;  // the check and what it names
  // Lines are parted by a line feed, with none after the last.
  std::string console;       // the check's message lines, UTF-8
};

using enum DataCheck;

// Several cases fail more than one check or sit right at a limit, which fixes the order of the
// checks as well as their bounds. For example, LP type 5 is reported although the single trait
// would fail too, and 60000 + 40000 candidates pass the limit so that the selection of 60000 from
// 60000 is what fails. The sum 2147483647 + 2 must be reported as 2147483649, which 32 bits cannot
// hold.
TEST(DataFileChecks, EachFailedCheckEndsTheReadingNamingWhatFailed) {
  const CheckCase cases[] = {
      {"lp type 2",
       "2\n2\n1 1\n",
       {kLpType, 2},
       "LPの種類が 2 になっています.\nLPの種類は 0 または 1 です."},
      {"lp type -1",
       "-1\n2\n1 1\n",
       {kLpType, -1},
       "LPの種類が -1 になっています.\nLPの種類は 0 または 1 です."},
      {"first failed check only",
       "5\n1\n1\n",
       {kLpType, 5},
       "LPの種類が 5 になっています.\nLPの種類は 0 または 1 です."},
      {"one trait", "1\n1\n1\n", {kTooFewTraits, 1}, "形質数は２以上必要です."},
      {"no traits, no gains read", "1\n0\n", {kTooFewTraits, 0}, "形質数は２以上必要です."},
      {"21 traits after their gains",
       "1\n21\n1 2 3 4 5 6 7 8 9 10\n11 12 13 14 15 16 17 18 19 20 21\n",
       {kTooManyTraits, 21},
       "形質数が制限を超えています."},
      {"gains all zero, negative zero too",
       "1\n3\n0 -0 0.0\n",
       {kGainsAllZero},
       "希望改良量がすべて０です."},
      {"100001 candidates",
       "0\n2\n1 0\n60000 40001 10 10\n",
       {kTooManyCandidates, 100001},
       "選抜候補個体数が制限を超えています."},
      {"counts whose 32-bit sum wraps",
       "0\n2\n1 0\n2147483647 2 10 1\n",
       {kTooManyCandidates, 2147483649},
       "選抜候補個体数が制限を超えています."},
      {"lp type 1 above the limit",
       "1\n2\n1 0\n100001 10\n",
       {kTooManyCandidates, 100001},
       "選抜候補個体数が制限を超えています."},
      {"100000 candidates pass the limit",
       "0\n2\n1 0\n60000 40000 60000 1\n",
       {kSelectionTooLarge, 60000, 0},
       "選抜個体数が選抜候補個体数を超えています."},
      {"nsel equal to ncand",
       "1\n2\n1 0\n5 5\n",
       {kSelectionTooLarge, 5, 0},
       "選抜個体数が選抜候補個体数を超えています."},
      {"female group fails",
       "0\n2\n1 0\n5 3 1 4\n",
       {kSelectionTooLarge, 4, 1},
       "選抜個体数が選抜候補個体数を超えています."},
      {"nsel zero", "1\n2\n1 0\n5 0\n", {kSelectionBelowOne, 0, 0}, "選抜個体数は１以上必要です."},
      {"negative counts",
       "0\n2\n1 0\n-5 10 -10 1\n",
       {kSelectionBelowOne, -10, 0},
       "選抜個体数は１以上必要です."},
      {"infinite gain",
       "1\n2\n1 inf\n3 1\n1 1 1\n2 2 2\n3 3 3\n",
       {kNonFiniteGain, 0, 0, 0, 2},
       "希望改良量に数値でない値があります."},
      {"gains tested before candidates",
       "1\n2\nnan 1\n3 1\n1 inf 1\n2 2 2\n3 3 3\n",
       {kNonFiniteGain, 0, 0, 0, 1},
       "希望改良量に数値でない値があります."},
      {"first non-finite candidate named",
       "0\n2\n1 0\n2 2 1 1\n11 1 1\n12 1 -nan\n21 inf 0\n22 0 0\n",
       {kNonFiniteEbv, 0, 0, 12, 2},
       "数値でない値があります. 個体番号 12"},
      {"a female candidate named",
       "0\n2\n1 0\n2 2 1 1\n11 1 1\n12 1 1\n21 0 0\n22 inf 0\n",
       {kNonFiniteEbv, 0, 1, 22, 1},
       "数値でない値があります. 個体番号 22"},
  };
  for (const CheckCase& c : cases) {
    const ReadResult r = read_text(c.data);
    std::string expected;
    std::string_view rest = c.console;
    // Cuts the expected text at its line feeds and wraps each piece as a console line; without a
    // further line feed the rest is the last piece.
    while (!rest.empty()) {
      const size_t end = rest.find('\n');
      expected += line(rest.substr(0, end));
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    // The details below mean something only for this kind of outcome, so a mismatch ends the test
    // at once.
    ASSERT_EQ(r.outcome.kind, OutcomeKind::kDataCheck) << c.name;
    const DataCheckFailure& got = r.outcome.data_check;
    EXPECT_EQ(got.check, c.failure.check) << c.name;
    EXPECT_EQ(got.value, c.failure.value) << c.name;
    EXPECT_EQ(got.group, c.failure.group) << c.name;
    EXPECT_EQ(got.id, c.failure.id) << c.name;
    EXPECT_EQ(got.trait, c.failure.trait) << c.name;
    EXPECT_EQ(r.console, expected) << c.name;
    // A failed check is an ordinary end of the run: it leaves the exit status at 0 and writes no
    // diagnostics.
    EXPECT_EQ(r.exit_status, 0) << c.name;
    EXPECT_EQ(r.errors, "") << c.name;
  }
}

TEST(DataFileChecks, ReferenceTraitIsTheFirstNonZeroGain) {
  const struct {
    const char* gains;
    int32_t iref;
  } cases[] = {{"0 0 3.5", 3}, {"0 -2 1", 2}, {"1 0 0", 1}, {"-0 0 1e-300", 3}};
  // The last case shows that there is no tolerance: -0 counts as zero, but 1e-300 already makes
  // trait 3 the reference.
  for (const auto& c : cases) {
    const ReadResult r = read_text(std::string("1\n3\n") + c.gains + "\n2 1\n1 1 1 1\n2 2 2 2\n");
    EXPECT_TRUE(r.returned) << c.gains;
    EXPECT_EQ(r.params.iref, c.iref) << c.gains;
  }
}

// Twenty is the largest count allowed. The gains use repeat counts, 1 and 19*0 making 20 values,
// and the entry checked is the last trait of the second candidate.
TEST(DataFile, TwentyTraitsAreAccepted) {
  std::string text = "1\n20\n1 19*0\n2 1\n";
  text += "1 20*1\n2 20*2\n";
  const ReadResult r = read_text(text);
  ASSERT_TRUE(r.returned) << r.console;
  EXPECT_EQ(r.params.ntrait, 20);
  EXPECT_EQ(r.candidates->ebv[kMaxTraits + 19], 2.0);
}

TEST(DataFile, GroupTwoRowsFollowGroupOne) {
  const ReadResult r = read_text(
      "0\n2\n1 0.5\n3 2 1 1\n"
      "101 1.0 10\n102 2.0 20\n103 3.0 30\n"
      "201 4.0 40\n202 5.0 50\n");
  ASSERT_TRUE(r.returned) << r.console;
  const CandidateTable& c = *r.candidates;
  EXPECT_EQ(c.idno[0][2], 103);
  EXPECT_EQ(c.idno[1][0], 201);
  EXPECT_EQ(c.idorg[1][1], 202);
  EXPECT_EQ(c.ebv[3 * kMaxTraits + 0], 4.0);  // the first female is row 4
  EXPECT_EQ(c.ebv[4 * kMaxTraits + 1], 50.0);
  // 4 + 5 = 9 for trait 1 of the females; the males' trait 2 below gives 10 + 20 + 30 = 60.
  EXPECT_EQ(r.stats.ebvsum[1][0], 9.0);  // group 2's rows only
  EXPECT_EQ(r.stats.ebvsum[0][1], 60.0);
}

// The count record holds two numbers too many; the 7s must be ignored and not taken as counts of
// group 2.
TEST(DataFile, LpTypeOneReadsTwoCountsAndLeavesGroupTwoEmpty) {
  const ReadResult r = read_text("1\n2\n1 0\n2 1 7 7\n1 1 1\n2 2 2\n");
  ASSERT_TRUE(r.returned) << r.console;
  EXPECT_EQ(r.params.ncand[0], 2);
  EXPECT_EQ(r.params.nsel[0], 1);
  EXPECT_EQ(r.params.ncand[1], 0);
  EXPECT_EQ(r.params.nsel[1], 0);
  EXPECT_EQ(r.stats.ebvsum[1][0], 0.0);
  EXPECT_EQ(r.stats.ebvsd[1][0], 0.0);
}

// The values kept are the table's initial zeros, not those of the candidate before: candidate 2
// stops at the slash and gets 0 for trait 2, although candidate 1 had 5 there. The 9 after the
// slash and the words after the needed numbers are ignored.
TEST(DataFile, NullValuesSlashesAndEmptyLinesKeepEarlierValues) {
  const ReadResult r = read_text(
      "\n1\n\n2   number of traits\n1 0\n\n3 1\n"
      "1 ,, 5\n\n2 / 9\n3 3 3 extra text\n");
  ASSERT_TRUE(r.returned) << r.console;
  const CandidateTable& c = *r.candidates;
  EXPECT_EQ(c.ebv[0], 0.0);
  EXPECT_EQ(c.ebv[1], 5.0);
  EXPECT_EQ(c.ebv[kMaxTraits + 0], 0.0);
  EXPECT_EQ(c.ebv[kMaxTraits + 1], 0.0);
  EXPECT_EQ(c.idno[0][2], 3);
  EXPECT_EQ(c.ebv[2 * kMaxTraits + 1], 3.0);
}

TEST(DataFile, StatisticsUseDivisorN) {
  const ReadResult r = read_text("1\n2\n1 0\n3 1\n1 1 5\n2 2 5\n3 3 5\n");
  ASSERT_TRUE(r.returned) << r.console;
  EXPECT_EQ(r.stats.ebvsum[0][0], 6.0);
  EXPECT_EQ(r.stats.ebvssq[0][0], 14.0);
  // The mean is 2 and the squared deviations are 1 + 0 + 1, so divisor N gives 2 / 3 where N - 1
  // would give 1.
  EXPECT_DOUBLE_EQ(r.stats.ebvsd[0][0], std::sqrt(2.0 / 3.0));
  EXPECT_EQ(r.stats.ebvsd[0][1], 0.0);  // all equal
}

// Candidate 3 lacks its second EBV. The reader looks for it on the next line and meets the end of
// the file.
TEST(DataFile, EndOfFileInsideACandidateIsFatal) {
  const ReadResult r = read_text("1\n2\n1 0\n3 1\n1 1 1\n2 2 2\n3 3\n");
  ASSERT_EQ(r.outcome.kind, OutcomeKind::kFatal);
  EXPECT_EQ(r.outcome.fatal.kind, DiagKind::kEndOfInput);
  EXPECT_EQ(r.outcome.fatal.file, "data.txt");
  EXPECT_EQ(r.exit_status, kFatal);
  EXPECT_EQ(r.console, "");
  EXPECT_NE(r.errors.find("dgsel: fatal (16): "), std::string::npos) << r.errors;
  EXPECT_NE(r.errors.find(": data.txt"), std::string::npos) << r.errors;
}

TEST(DataFile, HugeTraitCountEndsPromptly) {
  // The gains read runs into the end of the file...
  const ReadResult eof = read_text("0\n2147483647\n1 2 3\n");
  EXPECT_EQ(eof.outcome.kind, OutcomeKind::kFatal);
  EXPECT_EQ(eof.exit_status, kFatal);
  // ...or a slash ends it, and the trait limit stops the run.
  const ReadResult slash = read_text("0\n2147483647\n1 2 /\n");
  EXPECT_EQ(slash.outcome.kind, OutcomeKind::kDataCheck);
  EXPECT_EQ(slash.console, line("形質数が制限を超えています."));
  EXPECT_EQ(slash.exit_status, 0);
  // ...or one repeated value stands for all of them, and is taken at once.
  const ReadResult repeated = read_text("0\n2147483647\n2147483647*x\n");
  EXPECT_EQ(repeated.console, line("形質数が制限を超えています."));
  EXPECT_EQ(repeated.exit_status, kWarning);
  // The last message is the count of warnings held back: 5 printed and 2147483642 not printed make
  // one for each of the 2147483647 gains.
  EXPECT_EQ(repeated.errors.substr(repeated.errors.rfind("dgsel:")),
            "dgsel: warning (4): 2147483642 more not printed: a byte that cannot belong to a "
            "number is read as the digit 0\n");
}

// The point is taken as the digit 0 between 2 and 0, and 200 traits then fail the trait limit; the
// run ends by a check, yet the status keeps the warning.
TEST(DataFile, MalformedNumbersAreTakenWithWarnings) {
  // "2.0" for the number of traits reads as 200.
  const ReadResult r = read_text("1\n2.0\n1 1 /\n");
  EXPECT_EQ(r.console, line("形質数が制限を超えています."));
  EXPECT_EQ(r.exit_status, kWarning);
}

}  // namespace
}  // namespace dgsel
