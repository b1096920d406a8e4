/*
 * Runs choose_selected on small groups and compares the order it leaves with written-out lists.
 * All but the empty-group test go through choose(), which owns the three columns, lends them to a
 * GroupList and returns them rearranged. The cases cover ties at the top, exact zeros, row offsets
 * and repeated numbers.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "report/report.h"

namespace dgsel {
namespace {

struct Chosen {
  std::vector<int32_t> idno;
  std::vector<double> lpval;
  std::vector<int32_t> ebv_row;
};

// The row column starts at -1, which is no valid row, so an entry left unset shows up. The
// GroupList only points into the vectors of `c`, so they must not be resized before the call.
Chosen choose(std::vector<int32_t> idno, std::vector<double> lpval, int32_t nsel,
              int32_t first_row = 0) {
  Chosen c{std::move(idno), std::move(lpval), {}};
  c.ebv_row.assign(c.idno.size(), -1);
  GroupList group{c.idno.data(),
                  c.lpval.data(),
                  c.ebv_row.data(),
                  first_row,
                  static_cast<int32_t>(c.idno.size()),
                  nsel};
  choose_selected(group);
  return c;
}

TEST(ChooseSelectedTest, Lists) {
  struct Case {
    const char* name;
    std::vector<int32_t> idno;
    std::vector<double> lpval;
    std::vector<int32_t> list;
    std::vector<double> listed_lpval;
  };
  // The double next below 0.25 and the smallest positive double: a comparison with a tolerance
  // would draw them into the top or the zero block.
  const double just_below_quarter = 0.24999999999999997;
  const double tiniest = 4.9406564584124654e-324;
  const Case cases[] = {
      {"eight candidates",
       {101, 102, 103, 104, 105, 106, 107, 108},
       {0, 0.25, 0, 0.25, 0.1, 0.25, 0, 0.15},
       {102, 104, 106, 108, 105, 101, 103, 107},
       {0.25, 0.25, 0.25, 0.15, 0.1, 0, 0, 0}},
      {"all equal: one top block by number",
       {5, 3, 4, 1, 2},
       {0.2, 0.2, 0.2, 0.2, 0.2},
       {1, 2, 3, 4, 5},
       {0.2, 0.2, 0.2, 0.2, 0.2}},
      {"no value exactly 0",
       {7, 6, 5, 4},
       {0.5, 0.1, 0.5, 0.3},
       {5, 7, 4, 6},
       {0.5, 0.5, 0.3, 0.1}},
      {"values below 0 stand after the zero block",
       {1, 2, 3, 4, 5, 6},
       {0.5, -1e-17, 0, 0.5, 0, -2e-17},
       {1, 4, 3, 5, 2, 6},
       {0.5, 0.5, 0, 0, -1e-17, -2e-17}},
      {"near the top or near 0 is in neither block",
       {10, 11, 12, 13, 14},
       {just_below_quarter, 0.25, 0, 0.25, tiniest},
       {11, 13, 10, 14, 12},
       {0.25, 0.25, just_below_quarter, tiniest, 0}},
      {"negative zero is zero",
       {3, 2, 1, 4},
       {-0.0, 0.5, 0.0, -0.0},
       {2, 1, 3, 4},
       {0.5, 0.0, -0.0, -0.0}},
      {"top value 0: the zero entries are the top block",
       {9, 8, 7},
       {0, -1e-17, 0},
       {7, 9, 8},
       {0, 0, -1e-17}},
      {"single candidate", {42}, {0.0}, {42}, {0.0}},
  };
  for (const Case& c : cases) {
    const Chosen chosen = choose(c.idno, c.lpval, 1);
    EXPECT_EQ(chosen.idno, c.list) << c.name;
    // Vector equality takes -0.0 and 0.0 as equal, so the sign of a zero is not checked.
    EXPECT_EQ(chosen.lpval, c.listed_lpval) << c.name;
    // Each entry still knows its own row: the file position of its number.
    for (size_t p = 0; p < chosen.idno.size(); ++p) {
      const int32_t row = chosen.ebv_row[p];
      ASSERT_GE(row, 0) << c.name;
      ASSERT_LT(row, static_cast<int32_t>(c.idno.size())) << c.name;
      EXPECT_EQ(c.idno[row], chosen.idno[p]) << c.name << " position " << p;
      EXPECT_EQ(c.lpval[row], chosen.lpval[p]) << c.name << " position " << p;
    }
  }
}

TEST(ChooseSelectedTest, RowsCountFromTheGroupsFirstRow) {
  // Group 2 of a run whose group 1 has 300 candidates.
  const Chosen chosen = choose({21, 22, 23}, {0, 1, 0}, 1, 300);
  EXPECT_EQ(chosen.idno, (std::vector<int32_t>{22, 21, 23}));
  // Number 22 is entry 1 of its group, hence row 300 + 1 = 301.
  EXPECT_EQ(chosen.ebv_row, (std::vector<int32_t>{301, 300, 302}));
}

TEST(ChooseSelectedTest, NumbersOutOfOrderOrRepeatedKeepTheirRows) {
  const Chosen chosen = choose({30, 10, 20, 10}, {0, 0.5, 0, 0.5}, 2);
  EXPECT_EQ(chosen.idno, (std::vector<int32_t>{10, 10, 20, 30}));
  // The two tens tie in value and number; row 3 precedes row 1 because the first exchange of
  // qsortl swaps positions 0 and 3.
  EXPECT_EQ(chosen.ebv_row, (std::vector<int32_t>{3, 1, 2, 0}));
}

TEST(ChooseSelectedTest, EmptyGroupIsLeftAlone) {
  // The count of 0 must end the call before lpval[0] is read, since the pointers are null.
  GroupList group{nullptr, nullptr, nullptr, 0, 0, 0};
  choose_selected(group);
}

}  // namespace
}  // namespace dgsel
