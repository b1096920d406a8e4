#include "lp/kernels.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace dgsel {
namespace {

// A small tableau given row by row, with ld >= nrow rows held, so that the gap entries
// (filled with a sentinel) show any write outside the rows.
struct SmallTableau {
  SmallTableau(const std::vector<std::vector<double>>& rows, int32_t ld_rows)
      : nrow(static_cast<int32_t>(rows.size())),
        ntc(static_cast<int32_t>(rows.front().size())),
        ld(ld_rows),
        store(std::make_unique<TableauStore>(ld_rows, ntc, 0)) {
    std::vector<double> columns(static_cast<std::size_t>(ld) * ntc, kSentinel);
    for (int32_t i = 0; i < nrow; ++i) {
      for (int32_t k = 0; k < ntc; ++k) columns[k * ld + i] = rows[i][k];
    }
    held =
        store->load(ld, columns.data(), ld, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  }
  explicit SmallTableau(const std::vector<std::vector<double>>& rows)
      : SmallTableau(rows, static_cast<int32_t>(rows.size())) {}

  Tableau view() {
    Tableau tab = held;
    tab.nrow = nrow;
    tab.rhs = rhs.data();
    tab.xlow = xlow.data();
    tab.xupp = xupp.data();
    tab.ibasis = ibasis.data();
    tab.inonb = inonb.data();
    tab.iatub = iatub.data();
    return tab;
  }
  double at(int32_t i, int32_t k) const { return held.at(i, k); }
  // Every held entry by columns, ld apart, the gap rows included.
  std::vector<double> amat() const {
    std::vector<double> columns(static_cast<std::size_t>(ld) * ntc);
    store_columns(held, columns.data(), ld);
    return columns;
  }

  static constexpr double kSentinel = 12345.0;
  int32_t nrow;
  int32_t ntc;
  int32_t ld;
  std::unique_ptr<TableauStore> store;
  Tableau held{};  // all ld rows
  std::vector<double> rhs;
  std::vector<double> xlow;
  std::vector<double> xupp;
  std::vector<int32_t> ibasis;
  std::vector<int32_t> inonb;
  std::vector<int32_t> iatub;
};

struct PricingCase {
  std::string name;
  std::vector<double> dj;
  std::vector<int32_t> iatub;
  int32_t iopt;
  int32_t kin;  // expected; every case enters with kin = 7
};

TEST(Chkopt, PicksTheLargestImprovingReducedCostWithItsTieRules) {
  const std::vector<PricingCase> cases = {
      {"equal magnitudes at lower bounds: the last wins", {-2, -2}, {0, 0}, 0, 1},
      {"equal magnitudes at upper bounds: the first wins", {2, 2}, {1, 1}, 0, 0},
      {"upper then lower of equal magnitude: the lower one wins", {2, -2}, {1, 0}, 0, 1},
      {"lower then upper of equal magnitude: the upper one needs more", {-2, 2}, {0, 1}, 0, 0},
      {"largest magnitude among mixed columns", {-1, 3, -2.5}, {0, 1, 0}, 0, 1},
      {"dj -1.0e-8 at a lower bound still improves", {-1.0e-8}, {0}, 0, 0},
      {"dj -0.9e-8 at a lower bound counts as optimal", {-0.9e-8}, {0}, 1, 0},
      {"nothing improves: kin keeps its value", {1, -3, 0}, {0, 1, 1}, 1, 7},
      {"a zero dj at a lower bound is recorded while optimal", {1, 0}, {0, 0}, 1, 1},
      {"wrong-signed dj never enter", {4, -4}, {0, 1}, 1, 7},
  };
  for (const PricingCase& c : cases) {
    int32_t iopt = -1;
    int32_t kin = 7;
    chkopt(static_cast<int32_t>(c.dj.size()), c.dj.data(), c.iatub.data(), iopt, kin, kLpTol);
    EXPECT_EQ(iopt, c.iopt) << c.name;
    EXPECT_EQ(kin, c.kin) << c.name;
  }
}

struct RatioCase {
  std::string name;
  int32_t iatub;          // of the entering position 0, whose variable 0 has range [0, 1]
  std::vector<double> a;  // entering column, one entry per row
  std::vector<double> rhs;
  double basic_upper;  // every basic variable has range [0, basic_upper]
  int32_t irow;
  double theta;
  int32_t lcase;  // checked only with a row
};

TEST(Rtest, ChoosesTheBlockingRowOrTheBoundFlip) {
  const std::vector<RatioCase> cases = {
      {"rising, two rows at the range: the flip wins", 0, {1, 1}, {1, 1}, 5, kBoundFlip, 1, 0},
      {"falling, two rows at the range: the second row wins", 1, {-1, -1}, {1, 1}, 5, 1, 1, 0},
      {"rising, two rows tie below the range: the first wins", 0, {2, 1}, {1, 0.5}, 5, 0, 0.5, 0},
      {"falling, two rows tie below the range: the last wins", 1, {-2, -1}, {1, 0.5}, 5, 1, 0.5, 0},
      {"rising, a basic variable rises to its upper bound", 0, {-1}, {0.25}, 0.75, 0, 0.5, 1},
      {"falling, a basic variable rises to its upper bound", 1, {0.5}, {0.25}, 0.5, 0, 0.5, 1},
      {"rising, the smaller ratio of a later row wins", 0, {1, 4}, {0.5, 1}, 5, 1, 0.25, 0},
      {"entries within the tolerance never block",
       0,
       {1.0e-8, -1.0e-8},
       {0, 0},
       5,
       kBoundFlip,
       1,
       0},
      {"an entry just beyond the tolerance blocks", 0, {1.1e-8}, {0}, 5, 0, 0, 0},
      {"degenerate: a basic variable at the bound it would cross", 0, {3}, {0}, 5, 0, 0, 0},
      {"a basic value below its bound by rounding gives a negative step",
       0,
       {1},
       {-1.0e-10},
       5,
       0,
       -1.0e-10,
       0},
  };
  for (const RatioCase& c : cases) {
    std::vector<std::vector<double>> rows;
    for (double a : c.a) rows.push_back({a});
    SmallTableau t(rows);
    t.rhs = c.rhs;
    // Variable 0 enters; the basic variables are 1..m.
    t.xlow.assign(t.nrow + 1, 0.0);
    t.xupp.assign(t.nrow + 1, c.basic_upper);
    t.xupp[0] = 1.0;
    for (int32_t i = 0; i < t.nrow; ++i) t.ibasis.push_back(i + 1);
    t.inonb = {0};
    t.iatub = {c.iatub};
    int32_t irow = -7;
    double theta = -7;
    int32_t lcase = -7;
    rtest(t.view(), 0, irow, theta, lcase, kLpTol);
    EXPECT_EQ(irow, c.irow) << c.name;
    EXPECT_EQ(theta, c.theta) << c.name;
    if (c.irow != kBoundFlip) {
      EXPECT_EQ(lcase, c.lcase) << c.name;
    }
  }
}

TEST(Rtest, ReadsTheBoundsOfTheVariablesInvolved) {
  // Variable 3 has range [-1, 2]; basic variable 5 in row 0 has bounds [-4, 10] and value 2.
  SmallTableau t({{-2.0, 0.0}});
  t.rhs = {2.0};
  t.xlow = {0, 0, 0, -1, 0, -4};
  t.xupp = {0, 0, 0, 2, 0, 10};
  t.ibasis = {5};
  t.inonb = {4, 3};
  t.iatub = {0, 1};
  int32_t irow = -7;
  double theta = 0;
  int32_t lcase = -7;
  rtest(t.view(), 1, irow, theta, lcase, kLpTol);
  // Column 1 is all zero: the flip over the range 3 wins.
  EXPECT_EQ(irow, kBoundFlip);
  EXPECT_EQ(theta, 3.0);
  t.iatub = {1, 0};
  t.inonb = {3, 4};
  rtest(t.view(), 0, irow, theta, lcase, kLpTol);
  EXPECT_EQ(irow, 0);
  EXPECT_EQ(theta, 3.0);  // (-4 - 2) / -2 equals the range: the row wins for a falling variable
  EXPECT_EQ(lcase, 0);
}

// Two rows, two positions, basic variables 2 and 3, nonbasic 0 and 1; every variable in [0, 4].
SmallTableau two_by_two(int32_t iatub0) {
  SmallTableau t({{2.0, 1.0}, {-1.0, 3.0}}, 3);
  t.rhs = {1.0, 2.0};
  t.xlow.assign(4, 0.0);
  t.xupp.assign(4, 4.0);
  t.ibasis = {2, 3};
  t.inonb = {0, 1};
  t.iatub = {iatub0, 0};
  return t;
}

TEST(Update, BoundFlipMovesTheBasicValuesOnly) {
  struct FlipCase {
    std::string name;
    int32_t iatub;
    std::vector<double> rhs;
    double zval;
    int32_t iatub_after;
  };
  // Step 0.5 along position 0 (column (2, -1), dj 3), zval 10.
  const std::vector<FlipCase> cases = {
      {"rising from the lower bound", 0, {0.0, 2.5}, 11.5, 1},
      {"falling from the upper bound", 1, {2.0, 1.5}, 8.5, 0},
  };
  for (const FlipCase& c : cases) {
    SmallTableau t = two_by_two(c.iatub);
    const std::vector<double> amat_before = t.amat();
    std::vector<double> dj = {3.0, -1.0};
    double zval = 10.0;
    Tableau view = t.view();
    update(view, dj.data(), zval, kBoundFlip, 0, 0.5, 0);
    EXPECT_EQ(t.rhs, c.rhs) << c.name;
    EXPECT_EQ(zval, c.zval) << c.name;
    EXPECT_EQ(t.iatub[0], c.iatub_after) << c.name;
    EXPECT_EQ(t.amat(), amat_before) << c.name;
    EXPECT_EQ(dj, (std::vector<double>{3.0, -1.0})) << c.name;
    EXPECT_EQ(t.ibasis, (std::vector<int32_t>{2, 3})) << c.name;
    EXPECT_EQ(t.inonb, (std::vector<int32_t>{0, 1})) << c.name;
  }
}

TEST(Update, PivotStepExchangesTheBasisAndMovesTheValues) {
  // Position 0 rises by 0.5 and row 0's basic variable (2) reaches its lower bound:
  // rhs(0) = 0 + 0.5, rhs(1) = 2 - 0.5 * -1; zval = 10 + 0.5 * 3.
  SmallTableau t = two_by_two(0);
  std::vector<double> dj = {3.0, -1.0};
  double zval = 10.0;
  Tableau view = t.view();
  update(view, dj.data(), zval, 0, 0, 0.5, 0);
  EXPECT_EQ(t.rhs, (std::vector<double>{0.5, 2.5}));
  EXPECT_EQ(zval, 11.5);
  EXPECT_EQ(t.ibasis, (std::vector<int32_t>{0, 3}));
  EXPECT_EQ(t.inonb, (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(t.iatub, (std::vector<int32_t>{0, 0}));
  // Pivot on entry 2: column 1 gets o = 0.5, row 1: 3 - 0.5 * -1; column 0: (1/2, 1/2).
  EXPECT_EQ(t.at(0, 0), 0.5);
  EXPECT_EQ(t.at(1, 0), 0.5);
  EXPECT_EQ(t.at(0, 1), 0.5);
  EXPECT_EQ(t.at(1, 1), 3.5);
  EXPECT_EQ(dj, (std::vector<double>{-1.5, -2.5}));
}

TEST(Update, FallingPivotLeavesTheVariableAtTheBoundItReached) {
  // Position 0 falls from its upper bound 4 by 0.5: row 0's basic variable (2) rises by 1 to
  // the bound named by lcase 1, row 1's changes by -0.5.
  SmallTableau t = two_by_two(1);
  std::vector<double> dj = {3.0, -1.0};
  double zval = 10.0;
  Tableau view = t.view();
  update(view, dj.data(), zval, 0, 0, 0.5, 1);
  EXPECT_EQ(t.rhs, (std::vector<double>{3.5, 1.5}));
  EXPECT_EQ(zval, 8.5);
  EXPECT_EQ(t.ibasis, (std::vector<int32_t>{0, 3}));
  EXPECT_EQ(t.inonb, (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(t.iatub, (std::vector<int32_t>{1, 0}));
}

TEST(Update, DegenerateStepExchangesTheBasisWithoutMovingValues) {
  SmallTableau t = two_by_two(0);
  t.rhs = {0.0, 2.0};
  std::vector<double> dj = {3.0, -1.0};
  double zval = 10.0;
  Tableau view = t.view();
  update(view, dj.data(), zval, 0, 0, 0.0, 0);
  EXPECT_EQ(t.rhs, (std::vector<double>{0.0, 2.0}));
  EXPECT_EQ(zval, 10.0);
  EXPECT_EQ(t.ibasis, (std::vector<int32_t>{0, 3}));
  EXPECT_EQ(t.inonb, (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(t.at(0, 0), 0.5);  // pivoted
}

TEST(Pivot, OneByOne) {
  SmallTableau t(std::vector<std::vector<double>>{{4.0}});
  std::vector<double> dj = {2.0};
  Tableau tab = t.view();
  pivot(tab, dj.data(), 0, 0);
  EXPECT_EQ(t.at(0, 0), 0.25);
  EXPECT_EQ(dj[0], -0.5);
}

TEST(Pivot, ExchangeStepByHand) {
  // Rows (2, 4, -8) and (3, 1, 5), dj (1, 2, 3), pivot on row 0, position 1 (p = 4):
  //   position 0: o = 0.5, dj 1 - 0.5 * 2 = 0, row 1: 3 - 0.5 * 1 = 2.5
  //   position 2: o = -2, dj 3 + 2 * 2 = 7, row 1: 5 + 2 * 1 = 7
  //   position 1: dj -2/4, row 1: -1/4, row 0: 1/4.
  // Stored 4 apart: the two gap entries of each column stay untouched.
  SmallTableau t({{2.0, 4.0, -8.0}, {3.0, 1.0, 5.0}}, 4);
  std::vector<double> dj = {1.0, 2.0, 3.0};
  Tableau tab = t.view();
  pivot(tab, dj.data(), 0, 1);
  const std::vector<double> expected = {
      0.5,  2.5,   SmallTableau::kSentinel, SmallTableau::kSentinel,
      0.25, -0.25, SmallTableau::kSentinel, SmallTableau::kSentinel,
      -2.0, 7.0,   SmallTableau::kSentinel, SmallTableau::kSentinel};
  EXPECT_EQ(t.amat(), expected);
  EXPECT_EQ(dj, (std::vector<double>{0.0, -0.5, 7.0}));
}

TEST(Pivot, PivotRowOfTheLastRowAndFirstPosition) {
  // Rows (1, 6) and (-2, 4), pivot on row 1, position 0 (p = -2):
  //   position 1: o = -2, row 0: 6 - (-2)(1) = 8, dj 5 - (-2)(1) = 7
  //   position 0: row 0: -1/-2 = 0.5, row 1: 1/-2, dj -1/-2.
  SmallTableau t({{1.0, 6.0}, {-2.0, 4.0}});
  std::vector<double> dj = {1.0, 5.0};
  Tableau tab = t.view();
  pivot(tab, dj.data(), 1, 0);
  EXPECT_EQ(t.amat(), (std::vector<double>{0.5, -0.5, 8.0, -2.0}));
  EXPECT_EQ(dj, (std::vector<double>{0.5, 7.0}));
}

}  // namespace
}  // namespace dgsel
