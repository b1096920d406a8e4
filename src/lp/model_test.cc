#include "lp/model.h"

#include <glpk.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "test_console.h"
#include "textio/console.h"
#include "textio/diag.h"

namespace dgsel {
namespace {

// Candidates' EBVs row by row (data-file order, group 1 first), as the model reads them.
struct Candidates {
  int32_t lptype;
  std::vector<double> dgain;
  int32_t iref;
  int32_t ncand[2];
  int32_t nsel[2];
  std::vector<std::vector<double>> ebv;

  // The model's view, its EBV table laid out in `flat`; identification numbers 101, 102, ...
  // in group 1 and 201, 202, ... in group 2, laid out in `ids`.
  SelectionInput input(std::vector<double>& flat, std::vector<int32_t>& ids) const {
    const int32_t ntrait = static_cast<int32_t>(dgain.size());
    flat.clear();
    for (const auto& row : ebv) flat.insert(flat.end(), row.begin(), row.end());
    ids.clear();
    for (int32_t g = 0; g < 2; ++g) {
      for (int32_t i = 0; i < ncand[g]; ++i) ids.push_back(100 * (g + 1) + 1 + i);
    }
    return SelectionInput{lptype,
                          ntrait,
                          dgain.data(),
                          iref,
                          {ncand[0], ncand[1]},
                          {nsel[0], nsel[1]},
                          flat.data(),
                          ntrait,
                          {ids.data(), ids.data() + ncand[0]}};
  }
};

struct LayoutCase {
  std::string name;
  Candidates cand;
  int32_t nrow;
  std::vector<std::vector<double>> columns;  // expected amat column of every variable
  std::vector<double> rhs;
  std::vector<double> xupp;
  std::vector<double> cost;
};

TEST(BuildSelectionLp, RowsBoundsAndObjective) {
  const std::vector<LayoutCase> cases = {
      // iref = 2: trait 1's row holds its response at zero (0 e2 - 2 e1), trait 3's row is
      // 1 e2 - 2 e3; one share row; objective not halved.
      {"type 1, desired gains 0 2 1",
       {1, {0, 2, 1}, 2, {3, 0}, {2, 0}, {{1, 2, 3}, {4, 5, 6}, {-1, 0.5, 2}}},
       3,
       {{1, -2, -4}, {1, -8, -7}, {1, 2, -3.5}},
       {1, 0, 0},
       {0.5, 0.5, 0.5},
       {2, 5, 0.5}},
      // Two share rows; male bounds 1/5, female bounds 1/10; objective halved. Trait 2 has
      // desired gain 0 after iref: its row is 0 e1 - 1 e2.
      {"type 0, males then females",
       {0, {1, 0, 0.5}, 1, {2, 1}, {5, 10}, {{2, 3, 4}, {-6, 1, 0}, {8, -2, 10}}},
       4,
       {{1, 0, -3, 1 - 4}, {1, 0, -1, -3}, {0, 1, 2, 4 - 10}},
       {1, 1, 0, 0},
       {0.2, 0.2, 0.1},
       {1, -3, 4}},
      // A negative reference gain turns the objective round, in both types.
      {"type 1, negative reference gain",
       {1, {-1, 0.5}, 1, {2, 0}, {1, 0}, {{2, 4}, {-3, 1}}},
       2,
       {{1, 1 + 4}, {1, -1.5 + 1}},
       {1, 0},
       {1, 1},
       {-2, 3}},
      {"type 0, negative reference gain",
       {0, {0, -2}, 2, {1, 1}, {1, 1}, {{2, 4}, {-3, 1}}},
       3,
       {{1, 0, 4}, {0, 1, -6}},
       {1, 1, 0},
       {1, 1},
       {-2, -0.5}},
  };
  for (const LayoutCase& c : cases) {
    LpArrays lp;
    std::vector<double> flat;
    std::vector<int32_t> ids;
    // Stale values from an earlier use must not leak into the share rows.
    std::fill(lp.amat.begin(), lp.amat.begin() + 1000, 7.0);
    const SelectionShape shape = build_selection_lp(c.cand.input(flat, ids), lp);
    ASSERT_EQ(shape.nrow, c.nrow) << c.name;
    ASSERT_EQ(shape.ncol, static_cast<int32_t>(c.columns.size())) << c.name;
    for (int32_t j = 0; j < shape.ncol; ++j) {
      const std::vector<double> column(lp.amat.begin() + j * shape.nrow,
                                       lp.amat.begin() + (j + 1) * shape.nrow);
      EXPECT_EQ(column, c.columns[j]) << c.name << ", variable " << j;
      EXPECT_EQ(lp.xlow[j], 0.0) << c.name << ", variable " << j;
      EXPECT_EQ(lp.xupp[j], c.xupp[j]) << c.name << ", variable " << j;
      EXPECT_EQ(lp.cost[j], c.cost[j]) << c.name << ", variable " << j;
    }
    for (int32_t i = 0; i < shape.nrow; ++i) {
      EXPECT_EQ(lp.rhs[i], c.rhs[i]) << c.name << ", row " << i;
      EXPECT_EQ(lp.ctype[i], 0) << c.name << ", row " << i;
    }
  }
}

TEST(BuildSelectionLp, TwentyTraitsOfTwoGroupsFillEveryRow) {
  Candidates cand{0, {}, 1, {1, 1}, {1, 1}, {{}, {}}};
  for (int t = 1; t <= 20; ++t) {
    cand.dgain.push_back(t);
    cand.ebv[0].push_back(t);
    cand.ebv[1].push_back(-1);
  }
  LpArrays lp;
  std::vector<double> flat;
  std::vector<int32_t> ids;
  const SelectionShape shape = build_selection_lp(cand.input(flat, ids), lp);
  ASSERT_EQ(shape.nrow, kLpMaxRows);
  // Trait t (1-based) takes 0-based row t, the last one row 20: t e1 - 1 et is t - t for the
  // first candidate and -t + 1 for the second.
  for (int32_t t = 2; t <= 20; ++t) {
    EXPECT_EQ(lp.amat[t], 0.0) << "trait " << t;
    EXPECT_EQ(lp.amat[shape.nrow + t], -t + 1.0) << "trait " << t;
  }
}

// The LP in another form: maximise the common multiple k of the desired gains, with
// S(t) = k dgain(t) for every trait and each group's shares summing to 1 within their bounds.
double best_multiple_by_glpk(const Candidates& cand) {
  const int32_t ntrait = static_cast<int32_t>(cand.dgain.size());
  const int32_t ngroup = cand.lptype == 0 ? 2 : 1;
  const int32_t ncol = cand.ncand[0] + (ngroup == 2 ? cand.ncand[1] : 0);
  glp_prob* prob = glp_create_prob();
  glp_set_obj_dir(prob, GLP_MAX);
  glp_add_rows(prob, ngroup + ntrait);
  for (int32_t r = 1; r <= ngroup + ntrait; ++r) {
    const double v = r <= ngroup ? 1.0 : 0.0;
    glp_set_row_bnds(prob, r, GLP_FX, v, v);
  }
  glp_add_cols(prob, ncol + 1);
  std::vector<int> ia = {0};
  std::vector<int> ja = {0};
  std::vector<double> ar = {0.0};
  for (int32_t j = 0; j < ncol; ++j) {
    const int32_t g = j < cand.ncand[0] ? 0 : 1;
    glp_set_col_bnds(prob, j + 1, GLP_DB, 0.0, 1.0 / cand.nsel[g]);
    ia.push_back(g + 1);
    ja.push_back(j + 1);
    ar.push_back(1.0);
    for (int32_t t = 0; t < ntrait; ++t) {
      ia.push_back(ngroup + t + 1);
      ja.push_back(j + 1);
      ar.push_back(cand.ebv[j][t]);
    }
  }
  glp_set_col_bnds(prob, ncol + 1, GLP_FR, 0.0, 0.0);
  glp_set_obj_coef(prob, ncol + 1, 1.0);
  for (int32_t t = 0; t < ntrait; ++t) {
    ia.push_back(ngroup + t + 1);
    ja.push_back(ncol + 1);
    ar.push_back(-cand.dgain[t]);
  }
  glp_load_matrix(prob, static_cast<int>(ar.size()) - 1, ia.data(), ja.data(), ar.data());
  glp_smcp parm;
  glp_init_smcp(&parm);
  parm.msg_lev = GLP_MSG_OFF;
  EXPECT_EQ(glp_simplex(prob, &parm), 0);
  EXPECT_EQ(glp_get_status(prob), GLP_OPT);
  const double k = glp_get_obj_val(prob);
  glp_delete_prob(prob);
  return k;
}

// Correlated EBVs, centred per group so that equal shares give a zero response in every trait
// and the LP is always feasible.
Candidates random_candidates(uint64_t seed, int32_t lptype, std::vector<double> dgain) {
  std::mt19937_64 rng(seed);
  std::normal_distribution<double> normal(0.0, 1.0);
  std::uniform_int_distribution<int32_t> count(8, 40);
  Candidates cand{lptype, std::move(dgain), 0, {count(rng), 0}, {0, 0}, {}};
  if (lptype == 0) cand.ncand[1] = count(rng);
  for (int32_t g = 0; g < 2; ++g) {
    if (cand.ncand[g] > 0) cand.nsel[g] = 1 + static_cast<int32_t>(rng() % (cand.ncand[g] / 2));
  }
  while (cand.dgain[cand.iref] == 0.0) ++cand.iref;
  ++cand.iref;
  const std::size_t ntrait = cand.dgain.size();
  for (int32_t g = 0; g < 2; ++g) {
    std::vector<std::vector<double>> rows;
    std::vector<double> mean(ntrait, 0.0);
    for (int32_t i = 0; i < cand.ncand[g]; ++i) {
      std::vector<double> row(ntrait);
      double shared = normal(rng);
      for (std::size_t t = 0; t < ntrait; ++t) {
        row[t] = 0.6 * shared + 0.8 * normal(rng);
        shared = row[t];
        mean[t] += row[t] / cand.ncand[g];
      }
      rows.push_back(row);
    }
    for (auto& row : rows) {
      for (std::size_t t = 0; t < ntrait; ++t) row[t] -= mean[t];
      cand.ebv.push_back(row);
    }
  }
  return cand;
}

TEST(SolveSelection, OptimalSharesKeepTheRatioOfTheDesiredGains) {
  const std::vector<std::vector<double>> gains = {
      {1, 0.5, 0}, {0, 2, 1}, {-1, 0.5}, {1, -1, 0.5, 2}, {0, 0, -3, 1, 1}};
  LpArrays lp;
  int run = 0;
  for (int32_t lptype : {0, 1}) {
    for (const std::vector<double>& dgain : gains) {
      for (uint64_t seed = 1; seed <= 4; ++seed) {
        Candidates cand = random_candidates(seed, lptype, dgain);
        const std::string name = "type " + std::to_string(lptype) + ", run " +
                                 std::to_string(run++) + ", gains[0] " + std::to_string(dgain[0]);
        std::istringstream in;
        std::ostringstream con;
        std::ostringstream err;
        Console console{in, con};
        Diagnostics diag(err);
        SolverStats stats;
        SolverContext context{console, diag, 100000, &stats};
        std::vector<double> flat;
        std::vector<int32_t> ids;
        solve_selection(cand.input(flat, ids), lp, context);

        const int32_t ntrait = static_cast<int32_t>(dgain.size());
        const int32_t ngroup = lptype == 0 ? 2 : 1;
        std::vector<double> response(ntrait, 0.0);
        int32_t row = 0;
        for (int32_t g = 0; g < ngroup; ++g) {
          double sum = 0.0;
          for (int32_t i = 0; i < cand.ncand[g]; ++i, ++row) {
            const double x = lp.lpval[g][i];
            sum += x;
            EXPECT_GE(x, -1e-12) << name;
            EXPECT_LE(x, 1.0 / cand.nsel[g] + 1e-12) << name;
            for (int32_t t = 0; t < ntrait; ++t) response[t] += x * cand.ebv[row][t];
          }
          EXPECT_NEAR(sum, 1.0, 1e-9) << name << ", group " << g + 1;
        }
        const int32_t ref = cand.iref - 1;
        for (int32_t t = 0; t < ntrait; ++t) {
          EXPECT_NEAR(dgain[t] * response[ref], dgain[ref] * response[t], 1e-9)
              << name << ", trait " << t + 1;
        }
        const double k = response[ref] / dgain[ref];
        EXPECT_NEAR(k, best_multiple_by_glpk(cand), 1e-7) << name;
        EXPECT_GE(k, -1e-9) << name << ": the responses run against the desired gains";
        // The solver's objective is the reference response, turned round for a negative
        // reference gain, halved for two groups, and negated into its minimised form.
        const double objective = (dgain[ref] < 0 ? -response[ref] : response[ref]) / ngroup;
        EXPECT_NEAR(stats.objval, -objective, 1e-9) << name;
        if (lptype == 0) {
          for (std::size_t v = cand.ncand[0]; v < lp.lpval[0].size(); ++v) {
            ASSERT_EQ(lp.lpval[0][v], 0.0) << name << ", position " << v;
          }
        }
      }
    }
  }
}

// What solve_selection left: the console, whether it stopped the run, the exit status.
struct SolveOutcome {
  std::string console;
  bool stopped = false;
  int exit_status = 0;
};

SolveOutcome solve(const Candidates& cand, LpArrays& lp) {
  std::istringstream in;
  std::ostringstream con;
  std::ostringstream err;
  Console console{in, con};
  Diagnostics diag(err);
  SolverContext context{console, diag};
  std::vector<double> flat;
  std::vector<int32_t> ids;
  SolveOutcome out;
  try {
    solve_selection(cand.input(flat, ids), lp, context);
  } catch (const RunStopped&) {
    out.stopped = true;
  }
  out.console = con.str();
  out.exit_status = diag.exit_status;
  EXPECT_EQ(err.str(), "");
  return out;
}

TEST(SolveSelection, GroupTwoValuesMoveToTheirOwnColumn) {
  // Two males (one to select) and three females (one to select), one trait besides the
  // reference: each group's best candidate in trait 1 with trait 2 held at zero.
  const Candidates cand{0, {1, 0}, 1, {2, 3}, {1, 1}, {{1, 0}, {-1, 0}, {0, 0}, {2, 0}, {-2, 0}}};
  LpArrays lp;
  ASSERT_FALSE(solve(cand, lp).stopped);
  EXPECT_EQ(lp.lpval[0][0], 1.0);
  EXPECT_EQ(lp.lpval[0][1], 0.0);
  EXPECT_EQ(lp.lpval[0][2], 0.0);
  EXPECT_EQ(lp.lpval[1][0], 0.0);
  EXPECT_EQ(lp.lpval[1][1], 1.0);
  EXPECT_EQ(lp.lpval[1][2], 0.0);
}

std::string console_line(std::string_view utf8) {
  std::string line = " ";
  line += testing::sjis(utf8);
  line += kConsoleEol;
  return line;
}

// Gains and EBVs near the top of the double range are finite, but the products of the
// proportionality rows are not: the run stops before solving, naming the first such
// candidate in column order (group 1, then group 2, each in file order).
TEST(SolveSelection, OverflowingCoefficientsNameTheFirstCandidate) {
  const struct {
    const char* name;
    Candidates cand;
    std::string console;
  } cases[] = {
      {"1e200 x 1e200 in group 1's second candidate",
       {1, {1e200, 1}, 1, {3, 0}, {1, 0}, {{1, 1}, {1, 1e200}, {2, 1}}},
       console_line("値が大きすぎて計算できません. 個体番号 102")},
      {"1e308 x 2 in both groups: group 1 first",
       {0, {1e308, 1e308}, 1, {2, 2}, {1, 1}, {{1, 1}, {2, 1}, {2, 1}, {1, 1}}},
       console_line("値が大きすぎて計算できません. 個体番号 102")},
      {"inf - inf (NaN) in group 2 only",
       {0, {1e308, 1e308}, 1, {2, 2}, {1, 1}, {{1, 0.5}, {1, 0.5}, {2, 2}, {1, 0.5}}},
       console_line("値が大きすぎて計算できません. 個体番号 201")},
  };
  for (const auto& c : cases) {
    auto lp = std::make_unique<LpArrays>();
    const SolveOutcome out = solve(c.cand, *lp);
    EXPECT_TRUE(out.stopped) << c.name;
    EXPECT_EQ(out.console, c.console) << c.name;
    EXPECT_EQ(out.exit_status, 0) << c.name;
  }
}

// One EBV of -9200890 among values near 1 (LP type 0, 3 + 3 candidates, 2 to select in
// each group, so every share lies in [0, 0.5]). The solver's fixed tolerance lets this LP end
// "optimal" with the male shares 0.5, -0.0196 and 0.5196.
const Candidates kBrokenBySpread{0,
                                 {1, 1},
                                 1,
                                 {3, 3},
                                 {2, 2},  // type, gains, iref, counts
                                 {{1.1, 1.04},
                                  {0.64, 0.78},
                                  {0.6, 1.25},  // males
                                  {-9200890, 0.7},
                                  {1.16, 0.61},
                                  {0.81, 0.75}}};

// With -1e8 the shares keep their bounds (within 3.5e-9) and the proportionality row is off by
// 0.21, which is 2.1e-9 of its largest coefficient: within what the check allows.
const Candidates kHeldDespiteSpread{0,
                                    {-1, -1},
                                    1,
                                    {3, 3},
                                    {1, 2},  // type, gains, iref, counts
                                    {{0.58, 1.1},
                                     {0.53, 0.7},
                                     {0.91, 1.11},  // males
                                     {0.66, -1e8},
                                     {1.37, 0.81},
                                     {1.46, 1.4}}};

TEST(SolveSelection, SharesThatBreakTheirLpStopTheRun) {
  auto lp = std::make_unique<LpArrays>();
  const SolveOutcome out = solve(kBrokenBySpread, *lp);
  EXPECT_TRUE(out.stopped);
  EXPECT_EQ(out.console, console_line("解が制約を満たしません (数値誤差) !"));
  EXPECT_EQ(out.exit_status, 0);
}

TEST(SolveSelection, SharesWithinTheCheckGoOn) {
  auto lp = std::make_unique<LpArrays>();
  const SolveOutcome out = solve(kHeldDespiteSpread, *lp);
  EXPECT_FALSE(out.stopped) << out.console;
  EXPECT_EQ(out.console, "");
  std::vector<double> flat;
  std::vector<int32_t> ids;
  std::vector<double> x(lp->lpval[0].begin(), lp->lpval[0].begin() + 3);
  x.insert(x.end(), lp->lpval[1].begin(), lp->lpval[1].begin() + 3);
  const SolutionCheck check = check_solution(kHeldDespiteSpread.input(flat, ids), x.data());
  EXPECT_TRUE(check.holds());
  EXPECT_GT(check.residual(2), 1e-10);  // well beyond the rounding of a sum of six terms
  EXPECT_LT(check.residual(2), 1e-8);
  EXPECT_GT(check.below_bound, 0.0);
}

// The check's limits, on an LP type 1 of four candidates with EBVs (1, 1), (1, 1), (2, 4) and
// (3, 1), nsel 2 (bounds 0.5), desired gains 1 and 1: the proportionality row is e1 - e2 =
// (0, 0, -2, 2), its largest coefficient 2, so it may be off by 2e-6. Each case moves the
// shares past or within one limit while keeping the others.
TEST(CheckSolution, ToleranceOfBoundsAndRows) {
  const Candidates cand{1, {1, 1}, 1, {4, 0}, {2, 0}, {{1, 1}, {1, 1}, {2, 4}, {3, 1}}};
  const double nan = std::nan("");
  const struct {
    const char* name;
    std::vector<double> x;
    bool holds;
  } cases[] = {
      {"exact", {0.25, 0.25, 0.25, 0.25}, true},
      {"a share 0.5e-6 below 0", {-0.5e-6, 0.5 + 0.5e-6, 0.25, 0.25}, true},
      {"a share 2e-6 below 0", {-2e-6, 0.5, 0.25 + 1e-6, 0.25 + 1e-6}, false},
      {"a share 0.5e-6 above its bound", {0.5 + 0.5e-6, 0.5 - 0.5e-6, 0, 0}, true},
      {"a share 2e-6 above its bound", {0.5 + 2e-6, 0.5 - 2e-6, 0, 0}, false},
      {"shares summing to 1 + 0.5e-6", {0.25 + 0.5e-6, 0.25, 0.25, 0.25}, true},
      {"shares summing to 1 + 2e-6", {0.25 + 2e-6, 0.25, 0.25, 0.25}, false},
      {"the row off by 1e-6", {0.25, 0.25, 0.25 - 0.25e-6, 0.25 + 0.25e-6}, true},
      {"the row off by 6e-6", {0.25, 0.25, 0.25 - 1.5e-6, 0.25 + 1.5e-6}, false},
      {"a NaN share", {nan, 0.25, 0.25, 0.25}, false},
  };
  for (const auto& c : cases) {
    std::vector<double> flat;
    std::vector<int32_t> ids;
    EXPECT_EQ(check_solution(cand.input(flat, ids), c.x.data()).holds(), c.holds) << c.name;
  }
}

}  // namespace
}  // namespace dgsel
