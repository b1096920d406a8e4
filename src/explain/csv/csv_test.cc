#include "explain/csv/csv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "driver/selection.h"
#include "explain/figures/share_bound.h"
#include "explain/test_run.h"
#include "run_tables.h"

namespace dgsel {
namespace {

// The fields of a CSV text, line by line.
std::vector<std::vector<std::string>> fields_of(const std::string& csv) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(csv);
  std::string line;
  while (std::getline(in, line)) {
    EXPECT_TRUE(!line.empty() && line.back() == '\r') << line;
    line.pop_back();
    std::vector<std::string> row;
    std::string field;
    std::istringstream fields(line);
    while (std::getline(fields, field, ',')) row.push_back(field);
    if (!line.empty() && line.back() == ',') row.emplace_back();
    rows.push_back(row);
  }
  return rows;
}

double read_double(const std::string& text) {
  double value = 0.0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_EQ(result.ptr, text.data() + text.size()) << text;
  return value;
}

// Every candidate in list order with its own share (the same double), mark and EBVs.
TEST(Csv, OneLinePerCandidateInListOrderReadingBackTheSameDoubles) {
  const auto tables = testing::read_tables(
      "0\n2\n1 0\n3 4 1 2\n"
      "1 3 1\n2 2.5 0\n3 1 -1\n"
      "11 4 -1\n12 3 0\n13 2 1\n14 1 0.1\n",
      true);
  Explanation explanation;
  const auto rows = fields_of(render_csv(*tables, explanation));
  ASSERT_EQ(rows.size(), 1u + 3 + 4);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"group", "rank", "id", "share", "fractional",
                                               "selected", "index", "ebv1", "ebv2"}));
  const RunParams& p = tables->params;
  size_t row = 1;
  for (int g = 0; g < 2; ++g) {
    for (int32_t i = 0; i < p.ncand[g]; ++i, ++row) {
      const auto& f = rows[row];
      ASSERT_EQ(f.size(), 9u) << row;
      EXPECT_EQ(f[0], g == 0 ? "male" : "female");
      EXPECT_EQ(f[1], std::to_string(i + 1));
      EXPECT_EQ(f[2], std::to_string(tables->candidates.idno[g][i]));
      EXPECT_EQ(read_double(f[3]), tables->lp.lpval[g][i]) << row;
      EXPECT_EQ(f[4], is_fractional(tables->lp.lpval[g][i], p.nsel[g]) ? "1" : "0") << row;
      EXPECT_EQ(f[5], i < p.nsel[g] ? "1" : "0");
      EXPECT_EQ(f[6], "");  // no index without duals
      const double* ebv = &tables->candidates.ebv[tables->candidates.ebvrow[g][i] * kMaxTraits];
      EXPECT_EQ(read_double(f[7]), ebv[0]);
      EXPECT_EQ(read_double(f[8]), ebv[1]);
    }
  }
}

// A run whose solve failed has no lists: the candidates in data-file order, each with its own
// EBVs (group 2's rows after group 1's), no share and none selected, whatever the solver left.
TEST(Csv, UnsolvedRunKeepsTheDataFileOrder) {
  const auto tables =
      testing::read_tables("0\n2\n1 0\n2 3 1 1\n7 1 1\n5 2 1\n9 3 1\n8 4 1\n6 5 1\n", false);
  tables->lp.lpval[0][0] = 0.75;  // left by the failed solve
  Explanation explanation;
  explanation.outcome = SolveOutcome::kInfeasible;
  const auto rows = fields_of(render_csv(*tables, explanation));
  const std::vector<std::vector<std::string>> expected = {
      {"male", "1", "7", "", "0", "0", "", "1", "1"},
      {"male", "2", "5", "", "0", "0", "", "2", "1"},
      {"female", "1", "9", "", "0", "0", "", "3", "1"},
      {"female", "2", "8", "", "0", "0", "", "4", "1"},
      {"female", "3", "6", "", "0", "0", "", "5", "1"},
  };
  ASSERT_EQ(rows.size(), 1 + expected.size());
  for (size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(rows[k + 1], expected[k]) << k;
}

// The header names the traits, by the plan file's names where it gives them, and every line
// its group as the plan file does; a name outside ASCII makes the file UTF-8 with a byte
// order mark, a name with a comma or a quote is quoted.
TEST(Csv, HeaderNamesTheGroupAndTheTraits) {
  const struct {
    const char* name;
    int32_t lptype;
    std::vector<std::string> trait_names;  // the plan file's; "" for a trait it does not name
    std::string header;
    std::vector<std::string> groups;  // of the first and of the last line
  } cases[] = {
      {"LP type 0",
       0,
       {},
       "group,rank,id,share,fractional,selected,index,ebv1,ebv2,ebv3",
       {"male", "female"}},
      {"LP type 1",
       1,
       {},
       "group,rank,id,share,fractional,selected,index,ebv1,ebv2,ebv3",
       {"candidates", "candidates"}},
      {"names from a plan file",
       0,
       {"枝肉重量", "ロース芯面積", "脂肪交雑"},
       "\xef\xbb\xbfgroup,rank,id,share,fractional,selected,index,枝肉重量,ロース芯面積,脂肪交雑",
       {"male", "female"}},
      {"ASCII names, one quoted, one trait unnamed",
       1,
       {"weight, kg", "", "say \"marbling\""},
       "group,rank,id,share,fractional,selected,index,\"weight, kg\",ebv2,\"say \"\"marbling\"\"\"",
       {"candidates", "candidates"}},
  };
  for (const auto& c : cases) {
    const auto tables = testing::read_tables(
        c.lptype == 0 ? "0\n3\n1 0 0\n2 2 1 1\n1 3 1 0\n2 1 0 1\n3 4 1 0\n4 2 0 1\n"
                      : "1\n3\n1 0 0\n3 1\n1 3 1 0\n2 1 0 1\n3 4 1 0\n",
        false);
    Explanation explanation;
    explanation.outcome = SolveOutcome::kInfeasible;
    for (size_t t = 0; t < c.trait_names.size(); ++t) {
      explanation.trait_labels[t].name = c.trait_names[t];
    }
    const std::string csv = render_csv(*tables, explanation);
    EXPECT_EQ(csv.substr(0, csv.find('\r')), c.header) << c.name;
    const size_t last = csv.rfind('\n', csv.size() - 2) + 1;
    EXPECT_EQ(csv.substr(csv.find('\n') + 1, c.groups[0].size() + 1), c.groups[0] + ",") << c.name;
    EXPECT_EQ(csv.substr(last, c.groups[1].size() + 1), c.groups[1] + ",") << c.name;
  }
}

// Shares, index values and EBVs that no short decimal holds read back bit for bit.
TEST(Csv, AwkwardDoublesReadBackTheSame) {
  const auto tables = testing::blank_tables(1, 2, {4, 0}, {1, 0});
  const double awkward[] = {
      0.1 + 0.2, 1.0 / 3.0,           5e-324, -1.7976931348623157e308, 2.0 / 3.0 - 1e-17,
      -0.0,      123456789.123456789, 1e22};
  Explanation explanation;
  explanation.index.found = true;
  for (int32_t i = 0; i < 4; ++i) {
    tables->candidates.ebvrow[0][i] = 3 - i;
    tables->lp.lpval[0][i] = awkward[i];
    explanation.index.value[0].push_back(awkward[7 - i]);
    tables->candidates.ebv[(3 - i) * kMaxTraits] = awkward[(i + 2) % 8];
    tables->candidates.ebv[(3 - i) * kMaxTraits + 1] = awkward[(i + 5) % 8];
  }
  const auto rows = fields_of(render_csv(*tables, explanation));
  ASSERT_EQ(rows.size(), 5u);
  for (int32_t i = 0; i < 4; ++i) {
    const auto& f = rows[i + 1];
    ASSERT_EQ(f.size(), 9u);
    const auto same_bits = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    EXPECT_TRUE(same_bits(read_double(f[3]), awkward[i])) << f[3];
    EXPECT_TRUE(same_bits(read_double(f[6]), awkward[7 - i])) << f[6];
    EXPECT_TRUE(same_bits(read_double(f[7]), awkward[(i + 2) % 8])) << f[7];
    EXPECT_TRUE(same_bits(read_double(f[8]), awkward[(i + 5) % 8])) << f[8];
  }
}

// Whatever the sign of the reference gain, and so of the reference trait's weight, a higher
// index means selected: every marked animal's index is at its group's threshold or above it,
// every candidate left at 0 at or below it, and sorted by the CSV's index column the marked
// animals come first in their group.
TEST(Csv, HigherIndexMeansSelected) {
  const struct {
    int32_t lptype;
    std::vector<double> dgain;  // then the generator's own
  } cases[] = {
      {0, {1, 0.5}},  {0, {-1, 0.5}},  {0, {-1, -0.5, 0}}, {1, {1, 0.5}},
      {1, {-1, 0.5}}, {1, {-2, 0, 1}}, {1, {1, 4}},
  };
  int32_t negative = 0;
  for (const auto& c : cases) {
    for (uint64_t seed = 1; seed <= 3; ++seed) {
      const std::string name = "type " + std::to_string(c.lptype) + ", gain " +
                               std::to_string(c.dgain[0]) + ", seed " + std::to_string(seed);
      const ExplainedRun run =
          testing::explain_generated(c.lptype, 3, {60, 80}, {6, 10}, seed, 3, c.dgain);
      ASSERT_EQ(run.explanation.outcome, SolveOutcome::kOptimal) << name;
      const SelectionIndex& index = run.explanation.index;
      ASSERT_TRUE(index.found) << name;
      if (index.weight[index.unit_trait - 1] < 0.0) ++negative;
      const RunParams& p = run.tables->params;
      const auto rows = fields_of(render_csv(*run.tables, run.explanation));
      size_t row = 1;
      for (int g = 0; g < p.groups(); ++g) {
        double least_marked = HUGE_VAL;
        double most_unmarked = -HUGE_VAL;
        for (int32_t i = 0; i < p.ncand[g]; ++i, ++row) {
          const double value = read_double(rows[row][6]);
          const double share = run.tables->lp.lpval[g][i];
          const double beyond = value - index.threshold[g];
          if (i < p.nsel[g]) {
            EXPECT_GE(beyond, -index.tolerance) << name << ", group " << g + 1 << ", " << i + 1;
            least_marked = std::min(least_marked, value);
          } else {
            most_unmarked = std::max(most_unmarked, value);
          }
          if (share == 0.0) {
            EXPECT_LE(beyond, index.tolerance) << name << ", " << i + 1;
          }
        }
        EXPECT_GE(least_marked, most_unmarked - 2 * index.tolerance) << name << ", group " << g + 1;
      }
    }
  }
  EXPECT_GE(negative, 9);  // the cases with a negative reference gain, at least
}

}  // namespace
}  // namespace dgsel
