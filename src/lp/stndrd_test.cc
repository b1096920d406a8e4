#include "lp/stndrd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lp/kernels.h"

namespace dgsel {
namespace {

struct SlackCase {
  std::string name;
  int32_t ctype;
  double rhs;
  double slack_upper;
};

TEST(Stndrd, SlackRangeIsTheRoomTheRowHasWithinTheBounds) {
  // Row x1 - x2 (rel) 0.5 with x1, x2 in [0, 1]: the row ranges over [-1, 1].
  const std::vector<SlackCase> cases = {
      {"at most 0.5: slack up to 0.5 - (-1)", 1, 0.5, 1.5},
      {"at least 0.5: surplus up to 1 - 0.5", -1, 0.5, 0.5},
      {"at most -1: no room", 1, -1.0, 0.0},
  };
  for (const SlackCase& c : cases) {
    std::vector<double> amat(3, 99.0);
    amat[0] = 1.0;
    amat[1] = -1.0;
    std::vector<double> rhs = {c.rhs};
    std::vector<double> cost = {7.0, 8.0, 99.0};
    std::vector<double> xlow = {0.0, 0.0, 99.0};
    std::vector<double> xupp = {1.0, 1.0, 99.0};
    std::vector<int32_t> ctype = {c.ctype};
    int32_t nvar = 0;
    stndrd(nvar, 2, 1, amat.data(), rhs.data(), cost.data(), xlow.data(), xupp.data(), ctype.data(),
           kLpTol);
    EXPECT_EQ(nvar, 3) << c.name;
    EXPECT_EQ(amat[2], static_cast<double>(c.ctype)) << c.name;
    EXPECT_EQ(cost[2], 0.0) << c.name;
    EXPECT_EQ(xlow[2], 0.0) << c.name;
    EXPECT_EQ(xupp[2], c.slack_upper) << c.name;
  }
}

TEST(Stndrd, SlackColumnsFollowInRowOrderAndIgnoreTinyCoefficients) {
  // Rows: equality; at least (x1 + 1e-8 x2: x2 ignored); at most (-2 x1 + 1e-7 x2: x2 counts).
  // x1 in [1, 3], x2 in [-10, 10].
  const int32_t nrow = 3;
  std::vector<double> amat(nrow * 4, 99.0);
  const double a[3][2] = {{1.0, 1.0}, {1.0, 1.0e-8}, {-2.0, 1.0e-7}};
  for (int i = 0; i < nrow; ++i) {
    for (int j = 0; j < 2; ++j) amat[j * nrow + i] = a[i][j];
  }
  std::vector<double> rhs = {0.0, 2.0, 1.0};
  std::vector<double> cost(4, 5.0);
  std::vector<double> xlow = {1.0, -10.0, 99.0, 99.0};
  std::vector<double> xupp = {3.0, 10.0, 99.0, 99.0};
  std::vector<int32_t> ctype = {0, -1, 1};
  int32_t nvar = 0;
  stndrd(nvar, 2, nrow, amat.data(), rhs.data(), cost.data(), xlow.data(), xupp.data(),
         ctype.data(), kLpTol);
  EXPECT_EQ(nvar, 4);
  // Column 2 is row 1's surplus, column 3 row 2's slack.
  EXPECT_EQ(std::vector<double>(amat.begin() + 6, amat.end()),
            (std::vector<double>{0.0, -1.0, 0.0, 0.0, 0.0, 1.0}));
  EXPECT_EQ(xupp[2], -2.0 + 3.0);  // largest value: x1 at 3
  // Smallest value: 1e-7 x2 at x2 = -10, then -2 x1 at x1 = 3.
  EXPECT_EQ(xupp[3], (1.0 - 1.0e-7 * -10.0) - (-2.0 * 3.0));
  EXPECT_EQ(cost, (std::vector<double>{5.0, 5.0, 0.0, 0.0}));
}

TEST(Stndrd, EqualityRowsAddNothing) {
  std::vector<double> amat = {1.0, 2.0};
  std::vector<double> rhs = {1.0, 1.0};
  std::vector<double> cost = {1.0};
  std::vector<double> xlow = {0.0, 42.0, 42.0};
  std::vector<double> xupp = {1.0, 42.0, 42.0};
  std::vector<int32_t> ctype = {0, 0};
  int32_t nvar = -1;
  stndrd(nvar, 1, 2, amat.data(), rhs.data(), cost.data(), xlow.data(), xupp.data(), ctype.data(),
         kLpTol);
  EXPECT_EQ(nvar, 1);
  EXPECT_EQ(xlow[1], 42.0);
  EXPECT_EQ(xupp[1], 42.0);
}

}  // namespace
}  // namespace dgsel
