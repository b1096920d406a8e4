/*
 * Turns a plan problem into a mixed-integer program held as sparse columns. build_milp lists the
 * rows with their limits first, then shifts those limits by what the fixed-in candidates already
 * contribute, and appends the columns last, because their entries refer to finished row numbers.
 * One set of `fixed` states drives all these passes, so a candidate is counted either in the row
 * limits or as a column, not in both. pinned_states gives the states to start from when nothing
 * beyond the plan file's pins is fixed.
 */
#include "plan/model/milp.h"

namespace dgsel {
namespace {

void add_row(Milp& milp, RowKind kind, int32_t index, double lower, double upper) {
  milp.roles.push_back({kind, index});
  milp.row_lower.push_back(lower);
  milp.row_upper.push_back(upper);
}

// The trait (0-based) of a row whose coefficients are EBVs, or -1 for a share row.
int32_t trait_of(const RowRole& role) { return role.kind == RowKind::kShare ? -1 : role.index; }

}  // namespace

std::vector<Fixed> pinned_states(const PlanProblem& problem) {
  std::vector<Fixed> fixed(static_cast<size_t>(problem.columns()), Fixed::kFree);
  for (int32_t j = 0; j < problem.columns(); ++j) {
    if (problem.pin(j) == Pin::kKept) fixed[j] = Fixed::kIn;
    if (problem.pin(j) == Pin::kExcluded) fixed[j] = Fixed::kOut;
  }
  return fixed;
}

Milp build_milp(const PlanProblem& problem, PlanGoal goal, double limit,
                std::span<const Fixed> fixed) {
  Milp milp;
  const int32_t iref = problem.iref;
  std::array<int32_t, 2> kept{};
  for (int32_t j = 0; j < problem.columns(); ++j) {
    if (fixed[j] == Fixed::kIn) ++kept[problem.group_of(j)];
  }
  for (int32_t g = 0; g < problem.groups(); ++g) {
    // With nsel 5 and 2 candidates fixed in, the free ones must supply exactly 3. A negative count
    // makes the program infeasible, since no binary column goes below 0.
    const double wanted = problem.nsel[g] - kept[g];
    add_row(milp, RowKind::kShare, g, wanted, wanted);
  }
  add_row(milp, RowKind::kReference, iref, 0.0, 0.0);
  for (int32_t t = 0; t < problem.ntrait; ++t) {
    const TraitRule& rule = problem.rules[t];
    if (t == iref || !rule.follows_ratio) continue;
    // A trait with its own limit keeps a fixed band under either goal, so `limit` is not read for
    // kLeastDrift.
    if (goal == PlanGoal::kLeastDrift && rule.uses_run_limit()) {
      add_row(milp, RowKind::kDriftBelow, t, -kNoBound, 0.0);
      add_row(milp, RowKind::kDriftAbove, t, 0.0, kNoBound);
    } else {
      const double allowed = rule.own_limit >= 0.0 ? rule.own_limit : limit;
      add_row(milp, RowKind::kDrift, t, -allowed, allowed);
    }
  }
  for (int32_t t = 0; t < problem.ntrait; ++t) {
    const TraitRule& rule = problem.rules[t];
    if (rule.bounded()) {
      add_row(milp, RowKind::kBound, t, rule.lower / problem.sd[t], rule.upper / problem.sd[t]);
    }
  }
  milp.nrow = static_cast<int32_t>(milp.roles.size());

  // The fixed-in candidates' part of every trait row, summed in column order.
  std::array<double, kMaxTraits> fixed_part{};
  for (int32_t j = 0; j < problem.columns(); ++j) {
    if (fixed[j] != Fixed::kIn) continue;
    const double w = problem.weight(problem.group_of(j));
    const double* ebv = problem.ebv_of(j);
    for (int32_t t = 0; t < problem.ntrait; ++t) fixed_part[t] += w * ebv[t] / problem.sd[t];
  }
  for (int32_t r = 0; r < milp.nrow; ++r) {
    const int32_t t = trait_of(milp.roles[r]);
    if (t < 0) continue;
    // A fixed-in candidate of weight 0.25, EBV 4 and sd 2 adds 0.5, so a band of -0.2 to 0.2
    // becomes -0.7 to -0.3 for the free columns. Infinite sides stay infinite.
    milp.row_lower[r] -= fixed_part[t];
    milp.row_upper[r] -= fixed_part[t];
  }

  // Closes the column whose entries were just added, so it must follow them: the start it pushes
  // is both this column's end and the next one's beginning.
  auto end_column = [&](double lower, double upper, double objective) {
    milp.col_lower.push_back(lower);
    milp.col_upper.push_back(upper);
    milp.objective.push_back(objective);
    milp.start.push_back(static_cast<int32_t>(milp.row.size()));
  };
  auto entry = [&](int32_t r, double value) {
    if (value == 0.0) return;
    milp.row.push_back(r);
    milp.value.push_back(value);
  };
  milp.start.push_back(0);
  for (int32_t j = 0; j < problem.columns(); ++j) {
    if (fixed[j] != Fixed::kFree) continue;
    const int32_t g = problem.group_of(j);
    const double w = problem.weight(g);
    const double* ebv = problem.ebv_of(j);
    for (int32_t r = 0; r < milp.nrow; ++r) {
      const RowRole& role = milp.roles[r];
      if (role.kind == RowKind::kShare) {
        entry(r, role.index == g ? 1.0 : 0.0);
      } else {
        entry(r, w * ebv[role.index] / problem.sd[role.index]);
      }
    }
    milp.candidate.push_back(j);
    end_column(0.0, 1.0, 0.0);
  }
  milp.k_column = static_cast<int32_t>(milp.candidate.size());
  for (int32_t r = 0; r < milp.nrow; ++r) {
    const RowRole& role = milp.roles[r];
    // Bounds hold the response itself and shares only count animals, so k has no entry in either.
    if (role.kind == RowKind::kShare || role.kind == RowKind::kBound) continue;
    entry(r, -problem.dgain[role.index] / problem.sd[role.index]);
  }
  end_column(problem.least_k(), kNoBound, goal == PlanGoal::kMostGain ? 1.0 : 0.0);
  if (goal == PlanGoal::kLeastDrift) {
    milp.t_column = milp.k_column + 1;
    for (int32_t r = 0; r < milp.nrow; ++r) {
      // A scaled deviation of -0.3 needs t >= 0.3 to lift its kDriftAbove row to 0; one of 0.3
      // needs the same t in kDriftBelow.
      if (milp.roles[r].kind == RowKind::kDriftBelow) entry(r, -1.0);
      if (milp.roles[r].kind == RowKind::kDriftAbove) entry(r, 1.0);
    }
    end_column(0.0, kNoBound, -1.0);
  }
  milp.ncol = static_cast<int32_t>(milp.col_lower.size());
  return milp;
}

}  // namespace dgsel
