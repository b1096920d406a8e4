// The selection index against GLPK's duals of the same LP.
#include <glpk.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "explain/figures/selection_index.h"
#include "explain/test_run.h"

namespace dgsel {
namespace {

using testing::explain_generated;

struct GlpkDuals {
  std::vector<double> row;     // per row of the selection LP
  std::vector<double> column;  // reduced costs, per column
};

// Solves the selection LP as the model builds it, maximised, with GLPK.
GlpkDuals glpk_duals(const SelectionInput& input) {
  const int32_t nrow = input.share_rows() + input.ntrait - 1;
  const int32_t ncol = input.ncol();
  glp_prob* prob = glp_create_prob();
  glp_set_obj_dir(prob, GLP_MAX);
  glp_add_rows(prob, nrow);
  for (int32_t r = 0; r < nrow; ++r) {
    const double rhs = r < input.share_rows() ? 1.0 : 0.0;
    glp_set_row_bnds(prob, r + 1, GLP_FX, rhs, rhs);
  }
  glp_add_cols(prob, ncol);
  // 1-based, as GLPK takes them; GLPK leaves the zeros out.
  std::vector<int> rows(static_cast<size_t>(nrow) + 1);
  std::vector<double> values(static_cast<size_t>(nrow) + 1);
  for (int32_t r = 0; r < nrow; ++r) rows[r + 1] = r + 1;
  for (int32_t j = 0; j < ncol; ++j) {
    double cost = 0.0;
    selection_column(input, j, values.data() + 1, cost);
    const int32_t group = j < input.ncand[0] ? 0 : 1;
    glp_set_col_bnds(prob, j + 1, GLP_DB, 0.0, 1.0 / input.nsel[group]);
    glp_set_obj_coef(prob, j + 1, cost);
    glp_set_mat_col(prob, j + 1, nrow, rows.data(), values.data());
  }
  glp_smcp parm;
  glp_init_smcp(&parm);
  parm.msg_lev = GLP_MSG_OFF;
  EXPECT_EQ(glp_simplex(prob, &parm), 0);
  EXPECT_EQ(glp_get_status(prob), GLP_OPT);
  GlpkDuals duals;
  for (int32_t r = 0; r < nrow; ++r) duals.row.push_back(glp_get_row_dual(prob, r + 1));
  for (int32_t j = 0; j < ncol; ++j) duals.column.push_back(glp_get_col_dual(prob, j + 1));
  glp_delete_prob(prob);
  return duals;
}

// On random LPs without ties, whose optimal basis is then unique: GLPK's weights (from its
// row duals: the objective's sign / groups on the reference trait, less y_r dgain(t) for each
// proportionality row, and y_r dgain(iref) on trait t) divided by the size of the reference
// trait's are the index's, and GLPK's reduced cost of every candidate is its index less its
// threshold, times that size: positive (an upper share) exactly above the threshold.
TEST(SelectionIndex, WeightsReproduceGlpksReducedCosts) {
  int compared = 0;
  int negative = 0;
  for (const double reference_gain : {1.0, -1.0}) {
    for (const int32_t lptype : {0, 1}) {
      for (const int32_t ntrait : {2, 3, 6}) {
        for (uint64_t seed = 1; seed <= 3; ++seed) {
          const ExplainedRun run =
              explain_generated(lptype, ntrait, {50, 70}, {5, 12}, seed, 6, {reference_gain});
          const std::string name = "reference gain " + std::to_string(reference_gain) + ", type " +
                                   std::to_string(lptype) + ", " + std::to_string(ntrait) +
                                   " traits, seed " + std::to_string(seed);
          ASSERT_EQ(run.explanation.outcome, SolveOutcome::kOptimal) << name;
          // A degenerate optimum (fewer shares strictly inside their bounds than rows) has more
          // than one set of duals, and GLPK may find another.
          const auto& groups = run.explanation.groups;
          const int32_t rows = lptype == 0 ? ntrait + 1 : ntrait;
          if (groups[0].fractional + groups[1].fractional < rows) continue;
          ++compared;
          const SelectionIndex& index = run.explanation.index;
          ASSERT_TRUE(index.found) << name;
          ASSERT_EQ(index.unit_trait, run.explanation.iref) << name;

          const RunTables& tables = *run.tables;
          const RunParams& p = tables.params;
          const SelectionInput input = selection_input(tables);
          const GlpkDuals duals = glpk_duals(input);
          const int32_t ref = p.iref - 1;
          double raw[kMaxTraits] = {};
          raw[ref] = (p.dgain[ref] < 0 ? -1.0 : 1.0) / (lptype == 0 ? 2.0 : 1.0);
          int32_t r = input.share_rows();
          for (int32_t t = 0; t < p.ntrait; ++t) {
            if (t == ref) continue;
            raw[ref] -= duals.row[r] * p.dgain[t];
            raw[t] = duals.row[r] * p.dgain[ref];
            ++r;
          }
          if (raw[ref] < 0.0) ++negative;
          for (int32_t t = 0; t < p.ntrait; ++t) {
            EXPECT_NEAR(index.weight[t], raw[t] / std::fabs(raw[ref]),
                        1e-8 * std::max(1.0, std::fabs(index.weight[t])))
                << name << ", trait " << t + 1;
          }
          for (int g = 0; g < p.groups(); ++g) {
            for (int32_t i = 0; i < p.ncand[g]; ++i) {
              const double reduced = duals.column[tables.candidates.ebvrow[g][i]];
              const double from_index =
                  (index.value[g][i] - index.threshold[g]) * std::fabs(raw[ref]);
              EXPECT_NEAR(from_index, reduced, 1e-8 * std::max(1.0, std::fabs(reduced)))
                  << name << ", group " << g + 1 << ", position " << i + 1;
            }
          }
        }
      }
    }
  }
  EXPECT_GE(compared, 28);
  EXPECT_GE(negative, 10);  // reference weights below 0, which the scaling must not flip
}

}  // namespace
}  // namespace dgsel
