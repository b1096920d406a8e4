/*
 * Runs plan file texts through the parser and then apply_plan_file, against a small made-up set of
 * candidates. One table of faulty texts pins down the exact messages and line numbers of both
 * stages; the other tests cover the single-group LP type, the values that reach the problem, and
 * an empty file. A test builds its own Subject, so nothing carries over from one text to the next.
 */
#include "plan/planfile/plan_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dgsel {
namespace {

// LP type 0, three traits (trait 1 the reference), males 101..104 (2 to select) and females
// 201..205 (3 to select); female 205 stands twice.
struct Subject {
  // The position here is the column: males take 0 to 3 and females 4 to 8. 204 is left out, and
  // the doubled 205 takes columns 7 and 8.
  std::vector<int32_t> ids = {101, 102, 103, 104, 201, 202, 203, 205, 205};
  PlanSubject subject;
  PlanProblem problem;

  explicit Subject(int32_t lptype = 0) {
    subject.lptype = lptype;
    subject.ntrait = 3;
    subject.iref = 0;
    if (lptype == 0) {
      subject.ncand = {4, 5};
      subject.nsel = {2, 3};
    } else {
      // LP type 1 puts the same nine animals into one group and leaves the second group empty.
      subject.ncand = {9, 0};
      subject.nsel = {3, 0};
    }
    // The span views this object's own vector, so a copied Subject would still point at the
    // numbers of the one it was copied from.
    subject.ids = ids;
    problem.lptype = lptype;
    problem.ntrait = 3;
    problem.ncand = subject.ncand;
    problem.nsel = subject.nsel;
  }
};

// Reads and applies; the first mistake's line, or "" when there is none.
std::string mistake(const std::string& text, int32_t lptype = 0) {
  // Both stages report through the same string, so a row need not say which of them refuses its
  // text. Applying is reached only when parsing succeeds.
  Subject s(lptype);
  PlanFile plan;
  std::string error;
  if (!parse_plan_file(text, "plan.toml", plan, error)) return error;
  if (!apply_plan_file(plan, "plan.toml", s.subject, s.problem, error)) return error;
  return "";
}

// Goes from mistakes the text alone shows to those that need the data: traits.21 is beyond what a
// plan file can hold, while traits.4 is refused only because the data has three traits.
TEST(PlanRules, EveryMistakeIsOneLineNamingTheLine) {
  struct Row {
    const char* text;
    const char* error;
  };
  const Row rows[] = {
      {"traits = 3\n", "plan.toml:1: traits must be a table: [traits.1], ..."},
      {"[trait.1]\nname = \"a\"\n",
       "plan.toml:1: unknown key \"trait\" (a plan file has traits, keep and exclude)"},
      {"[traits.1]\nnmae = \"a\"\n",
       "plan.toml:2: unknown key \"traits.1.nmae\" (a trait has name, unit, at_least, at_most "
       "and drift)"},
      {"[traits.2]\nat_least = \"0\"\n", "plan.toml:2: traits.2.at_least must be a number"},
      {"[traits.2]\nname = 5\n", "plan.toml:2: traits.2.name must be a string"},
      {"[traits.2]\nat_most = inf\n", "plan.toml:2: traits.2.at_most must be a finite number"},
      {"[traits.2]\ndrift = -0.1\n", "plan.toml:2: traits.2.drift must be 0 or more"},
      {"[traits.2]\nat_least = 3\nat_most = 1\n",
       "plan.toml:1: traits.2: at_least 3 is above at_most 1"},
      {"[traits.x]\n", "plan.toml:1: traits.x: a trait is named by its number, 1 to 20"},
      {"[traits.21]\n", "plan.toml:1: traits.21: a trait is named by its number, 1 to 20"},
      {"traits.2 = 1\n",
       "plan.toml:1: traits.2 must be a table of name, unit, at_least, "
       "at_most and drift"},
      {"[traits.2]\nname = \"a\\u0007b\"\n",
       "plan.toml:2: traits.2.name holds a control character"},
      {"[traits.4]\nname = \"a\"\n", "plan.toml:1: traits.4: the data file has 3 traits"},
      {"[traits.1]\ndrift = 0.1\n",
       "plan.toml:1: traits.1.drift: trait 1 is the reference trait, whose drift is always 0"},
      {"keep = [1]\n",
       "plan.toml:1: keep must be a table of lists: male = [...], female = [...] or candidates "
       "= [...]"},
      {"[keep]\nbulls = [101]\n",
       "plan.toml:2: unknown key \"keep.bulls\" (a list is male, female or candidates)"},
      {"[keep]\nmale = 101\n", "plan.toml:2: keep.male must be a list of identification numbers"},
      {"[keep]\nmale = [101, \"102\"]\n",
       "plan.toml:2: keep.male holds a value that is not an identification number"},
      {"[keep]\nmale = [4294967296]\n",
       "plan.toml:2: keep.male: 4294967296 is beyond the identification numbers' range"},
      {"[keep]\nmale = [\n  101,\n  999,\n]\n",
       "plan.toml:4: keep.male: 999 is not among the data file's males"},
      {"[keep]\nmale = [201]\n", "plan.toml:2: keep.male: 201 is not among the data file's males"},
      {"[keep]\nfemale = [205]\n",
       "plan.toml:2: keep.female: 205 stands more than once among the data file's females"},
      {"[keep]\nmale = [101, 101]\n", "plan.toml:2: keep.male: 101 is listed twice"},
      {"[keep]\nmale = [101, 102, 103]\n",
       "plan.toml:2: keep.male: 3 to keep, but 2 males are selected"},
      {"[keep]\nmale = [101]\n[exclude]\nmale = [102, 101]\n",
       "plan.toml:4: 101 is in both keep.male and exclude.male"},
      {"[exclude]\nmale = [101]\n[keep]\nmale = [102, 101]\n",
       "plan.toml:4: 101 is in both keep.male and exclude.male"},
      {"[exclude]\nmale = [101, 102, 103]\n",
       "plan.toml:2: exclude.male: 1 male is left, fewer than the 2 to select"},
      {"[exclude]\nmale = [101, 102, 103, 104]\n",
       "plan.toml:2: exclude.male: 0 males are left, fewer than the 2 to select"},
      {"[keep]\ncandidates = [101]\n",
       "plan.toml:2: keep.candidates: the data file has male and female groups (LP type 0)"},
      {"[traits.1\n", "plan.toml:1: not a TOML file: "},
      {"a = 1\na = 2\n", "plan.toml:2: not a TOML file: "},
      // Japanese in every kind of string is text, whatever the lines it spans.
      {"[traits.1]\nname = \"\"\"名\na\"\"\"\nunit = \'\'\'cm\n2\'\'\'\nat_least = \"\"\n",
       "plan.toml:6: traits.1.at_least must be a number"},
      {"name = \"\xff\"\n", "plan.toml:1: not a TOML file: not UTF-8 text"},
      // The library quotes what it saw: a line end in it stays on the one line.
      {"[exclude]\nmale = [102, na\n']0n3@", "plan.toml:2: not a TOML file: "},
      // Full-width characters where TOML has no place for them (the library would read them
      // as undefined behaviour): after a value, in a stray one; and a file that is not UTF-8.
      {"[traits.2]\nat_least = 0、\n", "plan.toml:2: not a TOML file: "},
      {"tdrt = 2+\"EHE\xef\xbb\xb8"
       "EEe",
       "plan.toml:1: not a TOML file: "},
      {"leaits = {at_least =  2x\"ku7 ec='[ax\"leasБ[;;", "plan.toml:1: not a TOML file: "},
      {"[traits.2]\nat_least = 1.Α5\n", "plan.toml:2: not a TOML file: "},
      {"[traits.2]\nname = \"x\"\nunit = \"\xe3\x81\"\n",
       "plan.toml:3: not a TOML file: not UTF-8 text"},
  };
  for (const Row& row : rows) {
    const std::string got = mistake(row.text);
    const std::string want = row.error;
    // A syntax error's own description is the library's; the start of the line is ours.
    if (want.ends_with("not a TOML file: ")) {
      // Only as much of the message as the row gives is compared, so the library's wording may
      // change without breaking the row.
      EXPECT_EQ(got.substr(0, want.size()), want) << row.text;
      // Something must follow the prefix: a syntax error without a description fails here.
      EXPECT_GT(got.size(), want.size()) << row.text;
    } else {
      EXPECT_EQ(got, want) << row.text;
    }
    // Checked for each row, since the library's own part of a message is not compared above and
    // could bring in a line end.
    EXPECT_EQ(got.find('\n'), std::string::npos) << row.text;
  }
}

// With LP type 1 the only group key is "candidates", and messages use that word for the animals
// too.
TEST(PlanRules, OneGroupTakesCandidates) {
  EXPECT_EQ(mistake("[keep]\ncandidates = [205]\n", 1),
            "plan.toml:2: keep.candidates: 205 stands more than once among the data file's "
            "candidates");
  // The group is refused before its numbers are looked up, so it does not matter that 101 is in
  // the data.
  EXPECT_EQ(mistake("[keep]\nmale = [101]\n", 1),
            "plan.toml:2: keep.male: the data file has one group (LP type 1): use candidates");
  // Accepted: 101 and 201 now share a group, 2 kept are within the 3 to select, and 1 excluded
  // leaves 8 of 9.
  EXPECT_EQ(mistake("[keep]\ncandidates = [101, 201]\n[exclude]\ncandidates = [104]\n", 1), "");
}

// Follows one valid file all the way through, from the names the parser stores to the rules and
// pins on the problem.
TEST(PlanRules, RulesAndPinsReachTheProblem) {
  Subject s;
  PlanFile plan;
  std::string error;
  // The text opens with a UTF-8 byte order mark, which must not count as part of the first line's
  // content. Excluding 201 and 203 leaves 3 of the 5 females, exactly the number to select, so
  // this also covers the limit of what is accepted.
  const std::string text =
      "\xef\xbb\xbf# a comment\n"
      "[traits.1]\nname = \"枝肉重量\"\nunit = \"kg\"\nat_least = 0\n"
      "[traits.2]\nat_least = -0.5\nat_most = 0.5\n"
      "[traits.3]\ndrift = 0.2\nat_most = 1.5\n"
      "[keep]\nmale = [103]\n"
      "[exclude]\nfemale = [201, 203]\n";
  // ASSERT and not EXPECT: the checks below mean nothing when reading failed, and the message
  // shows why it did.
  ASSERT_TRUE(parse_plan_file(text, "plan.toml", plan, error)) << error;
  EXPECT_EQ(plan.traits[0].name, "枝肉重量");
  EXPECT_EQ(plan.traits[0].unit, "kg");
  ASSERT_TRUE(apply_plan_file(plan, "plan.toml", s.subject, s.problem, error)) << error;
  const auto& r = s.problem.rules;
  // The reference trait keeps its ratio (its drift is 0 anyway) and gains a lower bound.
  EXPECT_EQ(r[0].lower, 0.0);
  // Bounds alone take the ratio's place; with a drift limit both hold.
  EXPECT_FALSE(r[1].follows_ratio);
  EXPECT_EQ(r[1].lower, -0.5);
  EXPECT_EQ(r[1].upper, 0.5);
  EXPECT_TRUE(r[2].follows_ratio);
  EXPECT_EQ(r[2].own_limit, 0.2);
  EXPECT_EQ(r[2].upper, 1.5);
  // A trait with its own drift limit must no longer fall under the run's.
  EXPECT_FALSE(r[2].uses_run_limit());
  // By column: 103 is the third male, column 2; 201 and 203 are the first and third females,
  // columns 4 and 6 after the four males.
  const std::vector<Pin> pins = {Pin::kFree, Pin::kFree,     Pin::kKept, Pin::kFree, Pin::kExcluded,
                                 Pin::kFree, Pin::kExcluded, Pin::kFree, Pin::kFree};
  EXPECT_EQ(s.problem.pins, pins);
}

// The defaults must survive: an absent table is no rule, not a rule of zeros.
TEST(PlanRules, AnEmptyFileAsksForNothing) {
  Subject s;
  PlanFile plan;
  std::string error;
  ASSERT_TRUE(parse_plan_file("", "plan.toml", plan, error)) << error;
  ASSERT_TRUE(apply_plan_file(plan, "plan.toml", s.subject, s.problem, error)) << error;
  for (int32_t t = 0; t < 3; ++t) EXPECT_TRUE(s.problem.rules[t].uses_run_limit());
  // The pins are still sized to the nine columns, one free pin each, although no list was given.
  EXPECT_EQ(s.problem.pins, std::vector<Pin>(9, Pin::kFree));
}

}  // namespace
}  // namespace dgsel
