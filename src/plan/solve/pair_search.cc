#include "plan/solve/pair_search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <vector>

namespace dgsel {
namespace {

// Per group and side of the threshold: the candidates the exchanges consider, nearest their
// threshold (the smallest |reduced cost|) first.
constexpr int32_t kPool = 400;
// The first exchanges that pairs are formed from.
constexpr int32_t kFirsts = 2000;
// A bound on the pairs made, whatever the deadline.
constexpr int32_t kMostPairs = 100;
// The excess beyond a row is priced at this many times its dual: the dual prices a repair in
// fractions of candidates, and exchanges repair in whole ones.
constexpr double kPriceFactor = 5.0;

// The plan in the MILP's rows: the chosen free candidates' part of every row, and what the
// rows then say of k and of the rules.
class RowState {
 public:
  RowState(const Milp& milp, const Relaxation& relaxation)
      : milp_(milp), k_entry_(static_cast<size_t>(milp.nrow), 0.0) {
    for (int32_t e = milp.start[milp.k_column]; e < milp.start[milp.k_column + 1]; ++e) {
      k_entry_[milp.row[e]] = milp.value[e];
    }
    for (int32_t r = 0; r < milp.nrow; ++r) {
      const RowKind kind = milp.roles[r].kind;
      if (kind == RowKind::kReference) reference_ = r;
      if (kind != RowKind::kShare && kind != RowKind::kReference) checked_.push_back(r);
    }
    // What a standard deviation beyond a row costs: its dual and a floor (so that no rule is
    // free to break), kPriceFactor times.
    double sum = 0.0;
    for (const int32_t r : checked_) sum += std::fabs(relaxation.dual[r]);
    price_.assign(static_cast<size_t>(milp.nrow), 0.0);
    for (const int32_t r : checked_) {
      price_[r] =
          kPriceFactor * (std::fabs(relaxation.dual[r]) + sum / (10.0 * checked_.size())) + 1.0e-12;
    }
  }

  // k of the rows' activity `b` (the free candidates' part): the reference row holds it.
  double k(const double* b) const {
    return (milp_.row_lower[reference_] - b[reference_]) / k_entry_[reference_];
  }

  // Whether `b` meets every row, k at least its least.
  bool meets(const double* b, double k) const {
    if (k < milp_.col_lower[milp_.k_column]) return false;
    for (const int32_t r : checked_) {
      const double a = b[r] + k_entry_[r] * k;
      if (a > milp_.row_upper[r] || a < milp_.row_lower[r]) return false;
    }
    return true;
  }

  // k less the priced excess beyond the rows.
  double priced(const double* b) const {
    const double k_value = k(b);
    double value = k_value;
    for (const int32_t r : checked_) {
      const double a = b[r] + k_entry_[r] * k_value;
      value -= price_[r] * std::max({0.0, a - milp_.row_upper[r], milp_.row_lower[r] - a});
    }
    return value;
  }

 private:
  const Milp& milp_;
  std::vector<double> k_entry_;  // the k column's entry in every row
  int32_t reference_ = 0;
  std::vector<int32_t> checked_;  // the rows a plan must meet: drift and bound rows
  std::vector<double> price_;
};

// The pools' candidates, each with its column of the MILP written out in full.
struct Pools {
  int32_t nrow = 0;
  std::array<std::vector<int32_t>, 2> out;  // per group: chosen, may leave
  std::array<std::vector<int32_t>, 2> in;   // per group: unchosen, may come in
  std::vector<double> column;               // nrow per candidate of `column_at`
  std::vector<int32_t> column_at;           // per candidate: its place in `column`, or -1

  const double* of(int32_t j) const { return column.data() + column_at[j] * nrow; }
};

Pools pools(const PlanProblem& problem, const Milp& milp, const std::vector<int32_t>& nearest,
            const std::vector<int32_t>& column_of, const Choice& plan) {
  Pools p;
  p.nrow = milp.nrow;
  p.column_at.assign(static_cast<size_t>(problem.columns()), -1);
  for (const int32_t j : nearest) {
    std::vector<int32_t>& side = (plan[j] ? p.out : p.in)[problem.group_of(j)];
    if (side.size() >= kPool) continue;
    side.push_back(j);
    p.column_at[j] = static_cast<int32_t>(p.column.size()) / milp.nrow;
    p.column.resize(p.column.size() + milp.nrow, 0.0);
    double* a = p.column.data() + p.column_at[j] * milp.nrow;
    const int32_t c = column_of[j];
    for (int32_t e = milp.start[c]; e < milp.start[c + 1]; ++e) a[milp.row[e]] = milp.value[e];
  }
  return p;
}

struct Exchange {
  int32_t out;
  int32_t in;
};

// The best pair of exchanges (or single one) that meets the rows with more k than `k_now`; at
// `deadline`, the best found so far.
bool best_pair(const Pools& p, const RowState& rows, const std::vector<double>& b, double k_now,
               const Deadline& deadline, std::array<Exchange, 2>& best) {
  const int32_t nrow = p.nrow;
  std::vector<double> after(static_cast<size_t>(nrow));
  auto exchanged = [&](const std::vector<double>& from, int32_t out, int32_t in) {
    const double* o = p.of(out);
    const double* i = p.of(in);
    for (int32_t r = 0; r < nrow; ++r) after[r] = from[r] + i[r] - o[r];
  };
  // The firsts: every exchange, the best priced first.
  std::vector<Exchange> singles;
  std::vector<double> value;
  double best_k = k_now;
  bool found = false;
  for (int32_t g = 0; g < 2; ++g) {
    for (const int32_t out : p.out[g]) {
      for (const int32_t in : p.in[g]) {
        exchanged(b, out, in);
        singles.push_back({out, in});
        value.push_back(rows.priced(after.data()));
        const double k = rows.k(after.data());
        if (k > best_k && rows.meets(after.data(), k)) {
          best_k = k;
          best = {Exchange{out, in}, Exchange{-1, -1}};
          found = true;
        }
      }
    }
  }
  std::vector<int32_t> order(singles.size());
  std::iota(order.begin(), order.end(), 0);
  const size_t firsts = std::min<size_t>(order.size(), kFirsts);
  std::partial_sort(
      order.begin(), order.begin() + static_cast<ptrdiff_t>(firsts), order.end(),
      [&](int32_t a, int32_t c) { return value[a] != value[c] ? value[a] > value[c] : a < c; });
  std::vector<double> first(static_cast<size_t>(nrow));
  std::vector<double> second(static_cast<size_t>(nrow));
  for (size_t f = 0; f < firsts && !deadline.passed(); ++f) {
    const Exchange x = singles[order[f]];
    exchanged(b, x.out, x.in);
    first = after;
    for (int32_t g = 0; g < 2; ++g) {
      for (const int32_t out : p.out[g]) {
        if (out == x.out) continue;
        const double* o = p.of(out);
        for (int32_t r = 0; r < nrow; ++r) second[r] = first[r] - o[r];
        for (const int32_t in : p.in[g]) {
          if (in == x.in) continue;
          const double* i = p.of(in);
          // k first: most pairs fall short of the best already found.
          for (int32_t r = 0; r < nrow; ++r) after[r] = second[r] + i[r];
          const double k = rows.k(after.data());
          if (k <= best_k || !rows.meets(after.data(), k)) continue;
          best_k = k;
          best = {x, Exchange{out, in}};
          found = true;
        }
      }
    }
  }
  return found;
}

}  // namespace

Choice pair_search(const PlanProblem& problem, double limit, const Milp& milp,
                   const Relaxation& relaxation, std::span<const Fixed> fixed, Choice plan,
                   const Deadline& deadline, int32_t* pairs) {
  std::vector<int32_t> column_of(static_cast<size_t>(problem.columns()), -1);
  std::vector<int32_t> nearest;
  for (int32_t c = 0; c < milp.binaries(); ++c) {
    if (fixed[milp.candidate[c]] != Fixed::kFree) continue;
    column_of[milp.candidate[c]] = c;
    nearest.push_back(milp.candidate[c]);
  }
  std::stable_sort(nearest.begin(), nearest.end(), [&](int32_t a, int32_t c) {
    return std::fabs(relaxation.reduced[column_of[a]]) <
           std::fabs(relaxation.reduced[column_of[c]]);
  });
  const RowState rows(milp, relaxation);
  int32_t made = 0;
  double k_now = plan_figures(problem, plan).k;
  while (made < kMostPairs && !deadline.passed()) {
    const Pools p = pools(problem, milp, nearest, column_of, plan);
    std::vector<double> b(static_cast<size_t>(milp.nrow), 0.0);
    for (int32_t c = 0; c < milp.binaries(); ++c) {
      if (!plan[milp.candidate[c]]) continue;
      for (int32_t e = milp.start[c]; e < milp.start[c + 1]; ++e) b[milp.row[e]] += milp.value[e];
    }
    std::array<Exchange, 2> pair{};
    if (!best_pair(p, rows, b, k_now, deadline, pair)) break;
    Choice next = plan;
    for (const Exchange& x : pair) {
      if (x.out < 0) continue;
      next[x.out] = 0;
      next[x.in] = 1;
    }
    // The rows' figures and the plan's own agree but for rounding; the plan's decide.
    const PlanFigures f = plan_figures(problem, next);
    if (!meets_rules(problem, limit, f) || f.k <= k_now) break;
    plan = std::move(next);
    k_now = f.k;
    ++made;
  }
  if (pairs != nullptr) *pairs = made;
  return plan;
}

}  // namespace dgsel
