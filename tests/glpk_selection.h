// Test helper: selection runs as LPs of GLPK, the independent solver the program's own is
// checked against. Linux only: GLPK is not built for Windows.
#ifndef DGSEL_TESTS_GLPK_SELECTION_H_
#define DGSEL_TESTS_GLPK_SELECTION_H_

#include <glpk.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "lp/test_candidates.h"

namespace dgsel::testing {

// The coefficients of a GLPK problem as its loader takes them: row, column and value of each
// entry, 1-based, entry 0 unused.
struct GlpkEntries {
  std::vector<int> rows = {0};
  std::vector<int> columns = {0};
  std::vector<double> values = {0.0};

  void add(int row, int column, double value) {
    rows.push_back(row);
    columns.push_back(column);
    values.push_back(value);
  }
};

// A problem over the run's selection shares, the first columns, within their bounds: rows
// 1..groups hold each group's shares summing to 1, then one row per trait sums
// response_factor x share x EBV, fixed at 0. `more_columns` follow the shares, for the
// caller's own; the direction is GLP_MIN or GLP_MAX.
inline glp_prob* glpk_shares_problem(const Candidates& cand, int direction, double response_factor,
                                     int more_columns, GlpkEntries& entries) {
  const int32_t ntrait = static_cast<int32_t>(cand.dgain.size());
  const int32_t ngroup = cand.lptype == 0 ? 2 : 1;
  const int32_t ncol = static_cast<int32_t>(cand.ebv.size());
  glp_prob* prob = glp_create_prob();
  glp_set_obj_dir(prob, direction);
  glp_add_rows(prob, ngroup + ntrait);
  for (int32_t r = 1; r <= ngroup + ntrait; ++r) {
    const double v = r <= ngroup ? 1.0 : 0.0;
    glp_set_row_bnds(prob, r, GLP_FX, v, v);
  }
  glp_add_cols(prob, ncol + more_columns);
  for (int32_t j = 0; j < ncol; ++j) {
    const int32_t g = j < cand.ncand[0] ? 0 : 1;
    glp_set_col_bnds(prob, j + 1, GLP_DB, 0.0, 1.0 / cand.nsel[g]);
    entries.add(g + 1, j + 1, 1.0);
    for (int32_t t = 0; t < ntrait; ++t) {
      entries.add(ngroup + t + 1, j + 1, response_factor * cand.ebv[j][t]);
    }
  }
  return prob;
}

// Loads the entries into `prob` (its rows, columns, bounds and objective set), solves it
// quietly with GLPK's simplex, expects an optimum, deletes the problem and returns the
// optimal objective. `exact`: for coefficients on scales far apart, where floating-point
// tolerances miss the optimum by more than rounding, the rows and columns are scaled for the
// floating-point simplex, and its basis is then taken to the exact optimum by GLPK's simplex
// in rational arithmetic.
inline double glpk_optimum(glp_prob* prob, GlpkEntries& entries, bool exact = false) {
  glp_load_matrix(prob, static_cast<int>(entries.values.size()) - 1, entries.rows.data(),
                  entries.columns.data(), entries.values.data());
  glp_smcp parm;
  glp_init_smcp(&parm);
  parm.msg_lev = GLP_MSG_OFF;
  if (exact) {
    glp_term_out(GLP_OFF);  // the scaling's report
    glp_scale_prob(prob, GLP_SF_AUTO);
    glp_term_out(GLP_ON);
  }
  EXPECT_EQ(glp_simplex(prob, &parm), 0);
  if (exact) {
    EXPECT_EQ(glp_exact(prob, &parm), 0);
  }
  EXPECT_EQ(glp_get_status(prob), GLP_OPT);
  const double objective = glp_get_obj_val(prob);
  glp_delete_prob(prob);
  return objective;
}

}  // namespace dgsel::testing

#endif  // DGSEL_TESTS_GLPK_SELECTION_H_
