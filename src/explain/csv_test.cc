/*
 * Runs a small data text with two groups and two traits through select_and_report, then compares
 * the CSV with the tables that run filled. fields_of splits the rendered text into rows, and
 * read_double turns shares and EBVs back into numbers. The expected values come from the tables,
 * so the selection must run before render_csv.
 */
#include "explain/csv.h"

#include <gtest/gtest.h>

#include <charconv>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "driver/selection.h"

namespace dgsel {
namespace {

// The fields of a CSV text, line by line.
std::vector<std::vector<std::string>> fields_of(const std::string& csv) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(csv);
  std::string line;
  while (std::getline(in, line)) {
    // getline removes only the LF, so the CR of each CRLF ending is still there to be checked and
    // dropped.
    EXPECT_TRUE(!line.empty() && line.back() == '\r') << line;
    line.pop_back();
    std::vector<std::string> row;
    std::string field;
    std::istringstream fields(line);
    while (std::getline(fields, field, ',')) row.push_back(field);
    // getline yields no field after a final comma: "a,b," would give two fields, so the empty
    // third is added here.
    if (!line.empty() && line.back() == ',') row.emplace_back();
    rows.push_back(row);
  }
  return rows;
}

double read_double(const std::string& text) {
  double value = 0.0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // Parsing must consume the whole text, so trailing characters after a number fail too.
  EXPECT_EQ(result.ptr, text.data() + text.size()) << text;
  return value;
}

// Every candidate in list order with its own share (the same double), mark and EBVs.
TEST(Csv, OneLinePerCandidateInListOrderReadingBackTheSameDoubles) {
  auto tables = std::make_unique<RunTables>();
  std::istringstream file(
      "0\n2\n1 0\n3 4 1 2\n"
      "1 3 1\n2 2.5 0\n3 1 -1\n"
      "11 4 -1\n12 3 0\n13 2 1\n14 1 0.1\n");
  std::istringstream no_input;
  std::ostringstream out;
  std::ostringstream err;
  Diagnostics diag(err);
  Console console{no_input, out};
  StreamLineSource data(file, "data.txt", diag);
  SolverContext solver{console, diag};
  select_and_report(data, *tables, solver);
  Explanation explanation;
  const auto rows = fields_of(render_csv(*tables, explanation));
  // An assertion that stops the test, since the loops below index rows up to this size: the
  // header, three candidates, then four.
  ASSERT_EQ(rows.size(), 1u + 3 + 4);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"group", "rank", "id", "share", "selected", "index",
                                               "ebv1", "ebv2"}));
  const RunParams& p = tables->params;
  size_t row = 1;
  for (int g = 0; g < 2; ++g) {
    // row runs on across the groups, so group 2 starts at row 4.
    for (int32_t i = 0; i < p.ncand[g]; ++i, ++row) {
      const auto& f = rows[row];
      ASSERT_EQ(f.size(), 8u) << row;
      EXPECT_EQ(f[0], std::to_string(g + 1));
      EXPECT_EQ(f[1], std::to_string(i + 1));
      EXPECT_EQ(f[2], std::to_string(tables->candidates.idno[g][i]));
      EXPECT_EQ(read_double(f[3]), tables->lp.lpval[g][i]) << row;
      EXPECT_EQ(f[4], i < p.nsel[g] ? "1" : "0");
      EXPECT_EQ(f[5], "");  // no index without duals
      // List order differs from EBV order, so ebvrow leads from the list position to the
      // candidate's block of kMaxTraits values.
      const double* ebv = &tables->candidates.ebv[tables->candidates.ebvrow[g][i] * kMaxTraits];
      EXPECT_EQ(read_double(f[6]), ebv[0]);
      EXPECT_EQ(read_double(f[7]), ebv[1]);
    }
  }
}

}  // namespace
}  // namespace dgsel
