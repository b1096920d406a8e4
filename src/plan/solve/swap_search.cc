#include "plan/solve/swap_search.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace dgsel {
namespace {

// Differences below these count as none: what rounding in the figures can make.
constexpr double kExcessEqual = 1.0e-12;
constexpr double kValueEqual = 1.0e-12;
// Rounds of the priced search: each round the prices of the excess grow this much.
constexpr int kPriceRounds = 8;
constexpr double kFirstPriceFactor = 1.5;
constexpr double kPriceGrowth = 4.0;
// Bounds on the work of one search from one start, whatever the deadline.
constexpr int32_t kMostSingles = 20000;
constexpr int32_t kMostPairRounds = 200;

struct Exchange {
  int32_t out;  // the chosen candidate that leaves
  int32_t in;   // the unchosen one that takes its place
  double loss;  // price(out) - price(in): what the relaxation says the exchange costs
};

// One plan being improved: the choice and its groups' EBV sums.
class SwapState {
 public:
  SwapState(const PlanProblem& problem, Choice choice)
      : problem_(problem), choice_(std::move(choice)), sums_(group_sums(problem, choice_)) {}

  const Choice& choice() const { return choice_; }
  const GroupSums& sums() const { return sums_; }

  // The sums after the exchanges.
  GroupSums after(std::span<const Exchange> exchanges) const {
    GroupSums sums = sums_;
    for (const Exchange& x : exchanges) {
      std::array<double, kMaxTraits>& sum = sums[problem_.group_of(x.out)];
      const double* out = problem_.ebv_of(x.out);
      const double* in = problem_.ebv_of(x.in);
      for (int32_t t = 0; t < problem_.ntrait; ++t) sum[t] += in[t] - out[t];
    }
    return sums;
  }

  // Makes the exchanges; the sums are taken again from the choice, so that no rounding
  // gathers over many exchanges.
  void make(std::span<const Exchange> exchanges) {
    for (const Exchange& x : exchanges) {
      choice_[x.out] = 0;
      choice_[x.in] = 1;
    }
    sums_ = group_sums(problem_, choice_);
  }

 private:
  const PlanProblem& problem_;
  Choice choice_;
  GroupSums sums_;
};

// What the search compares plans by.
class Judge {
 public:
  Judge(const PlanProblem& problem, PlanGoal goal, double limit, const Milp& milp,
        const Relaxation& relaxation)
      : problem_(problem), goal_(goal), limit_(limit) {
    // Each trait's rows' duals: what a standard deviation of its excess costs the objective.
    double sum = 0.0;
    int32_t rows = 0;
    for (int32_t r = 0; r < milp.nrow; ++r) {
      const RowRole& role = milp.roles[r];
      if (role.kind == RowKind::kShare || role.kind == RowKind::kReference) continue;
      price_[role.index] += std::fabs(relaxation.dual[r]);
      sum += std::fabs(relaxation.dual[r]);
      ++rows;
    }
    mean_price_ = rows > 0 ? sum / rows : 0.0;
  }

  PlanScore score(const GroupSums& sums) const {
    return plan_score(problem_, goal_, limit_, figures_from_sums(problem_, sums));
  }

  // The goal's value less the priced excess.
  double priced(const GroupSums& sums) const {
    const PlanFigures f = figures_from_sums(problem_, sums);
    const RuleExcess excess = rule_excess(problem_, excess_limit(), f);
    const double floor = mean_price_ / 10.0 + 1.0e-12;
    double value = goal_value(f) - factor_ * (mean_price_ + floor) * excess.move;
    for (int32_t t = 0; t < problem_.ntrait; ++t) {
      value -= factor_ * (price_[t] + floor) * (excess.drift[t] + excess.bound[t]);
    }
    return std::isnan(value) ? -kNoBound : value;
  }

  void set_factor(double factor) { factor_ = factor; }

  static bool better(const PlanScore& a, const PlanScore& b) {
    if (a.excess < b.excess - kExcessEqual) return true;
    return a.excess <= b.excess + kExcessEqual && a.value > b.value + kValueEqual;
  }

 private:
  double excess_limit() const { return goal_ == PlanGoal::kMostGain ? limit_ : kNoBound; }
  double goal_value(const PlanFigures& f) const {
    return goal_ == PlanGoal::kMostGain ? f.k : -f.max_drift;
  }

  const PlanProblem& problem_;
  PlanGoal goal_;
  double limit_;
  std::array<double, kMaxTraits> price_{};
  double mean_price_ = 0.0;
  double factor_ = kFirstPriceFactor;
};

// The candidates that exchanges consider: per group, the chosen free ones of the lowest
// prices and the unchosen free ones of the highest, up to kSwapPool of each.
struct Pools {
  std::array<std::vector<int32_t>, 2> out;  // chosen, may leave
  std::array<std::vector<int32_t>, 2> in;   // unchosen, may come in
};

Pools pools(const PlanProblem& problem, const Choice& choice, std::span<const Fixed> fixed,
            const std::vector<double>& price) {
  Pools p;
  for (int32_t g = 0; g < problem.groups(); ++g) {
    const int32_t first = problem.first_column(g);
    for (int32_t j = first; j < first + problem.ncand[g]; ++j) {
      if (fixed[j] != Fixed::kFree) continue;
      (choice[j] ? p.out[g] : p.in[g]).push_back(j);
    }
    auto keep = [](std::vector<int32_t>& side, auto&& first_before) {
      const size_t n = std::min<size_t>(side.size(), kSwapPool);
      std::partial_sort(side.begin(), side.begin() + static_cast<ptrdiff_t>(n), side.end(),
                        first_before);
      side.resize(n);
    };
    keep(p.out[g],
         [&](int32_t a, int32_t b) { return price[a] != price[b] ? price[a] < price[b] : a < b; });
    keep(p.in[g],
         [&](int32_t a, int32_t b) { return price[a] != price[b] ? price[a] > price[b] : a < b; });
  }
  return p;
}

std::vector<Exchange> single_exchanges(const PlanProblem& problem, const Pools& p,
                                       const std::vector<double>& price) {
  std::vector<Exchange> all;
  for (int32_t g = 0; g < problem.groups(); ++g) {
    for (const int32_t out : p.out[g]) {
      for (const int32_t in : p.in[g]) all.push_back({out, in, price[out] - price[in]});
    }
  }
  return all;
}

// The best single exchange by `rate` (higher is better), if it beats `current`.
template <typename Rate, typename Better>
bool best_single(const SwapState& state, const std::vector<Exchange>& exchanges, Rate&& rate,
                 Better&& better, Exchange& best) {
  bool found = false;
  auto best_rate = rate(state.sums());
  for (const Exchange& x : exchanges) {
    const auto r = rate(state.after(std::span<const Exchange>(&x, 1)));
    if (better(r, best_rate)) {
      best_rate = r;
      best = x;
      found = true;
    }
  }
  return found;
}

// The best pair of exchanges (different candidates) among the kPairPool cheapest singles, if
// it beats the plan as it is; the rules first.
bool best_pair(const SwapState& state, std::vector<Exchange> exchanges, const Judge& judge,
               std::array<Exchange, 2>& best) {
  const size_t n = std::min<size_t>(exchanges.size(), kPairPool);
  std::partial_sort(exchanges.begin(), exchanges.begin() + static_cast<ptrdiff_t>(n),
                    exchanges.end(), [](const Exchange& a, const Exchange& b) {
                      if (a.loss != b.loss) return a.loss < b.loss;
                      return a.out != b.out ? a.out < b.out : a.in < b.in;
                    });
  exchanges.resize(n);
  bool found = false;
  PlanScore best_score = judge.score(state.sums());
  for (size_t i = 0; i < n; ++i) {
    for (size_t k = i + 1; k < n; ++k) {
      if (exchanges[i].out == exchanges[k].out || exchanges[i].in == exchanges[k].in) continue;
      const std::array<Exchange, 2> pair{exchanges[i], exchanges[k]};
      const PlanScore s = judge.score(state.after(pair));
      if (Judge::better(s, best_score)) {
        best_score = s;
        best = pair;
        found = true;
      }
    }
  }
  return found;
}

// Improves one start as the header says.
Choice improve(const PlanProblem& problem, PlanGoal goal, double limit, Judge& judge,
               std::span<const Fixed> fixed, const std::vector<double>& price, Choice start,
               const Deadline& deadline, SwapCounts& counts) {
  SwapState state(problem, std::move(start));
  int32_t singles = 0;
  auto priced_better = [](double a, double b) { return a > b + kValueEqual; };
  auto priced = [&](const GroupSums& sums) { return judge.priced(sums); };
  auto score = [&](const GroupSums& sums) { return judge.score(sums); };

  // Priced rounds: the excess grows dearer until it is gone or the rounds run out.
  double factor = kFirstPriceFactor;
  for (int round = 0; round < kPriceRounds && !deadline.passed(); ++round) {
    judge.set_factor(factor);
    Exchange x{};
    while (
        singles < kMostSingles && !deadline.passed() &&
        best_single(state,
                    single_exchanges(problem, pools(problem, state.choice(), fixed, price), price),
                    priced, priced_better, x)) {
      state.make(std::span<const Exchange>(&x, 1));
      ++singles;
    }
    if (judge.score(state.sums()).excess <= kExcessEqual) break;
    factor *= kPriceGrowth;
  }

  // The rules first: single exchanges, then pairs once no single one helps.
  int32_t pair_rounds = 0;
  while (!deadline.passed()) {
    const std::vector<Exchange> exchanges =
        single_exchanges(problem, pools(problem, state.choice(), fixed, price), price);
    Exchange x{};
    if (singles < kMostSingles && best_single(state, exchanges, score, Judge::better, x)) {
      state.make(std::span<const Exchange>(&x, 1));
      ++singles;
      continue;
    }
    std::array<Exchange, 2> pair{};
    if (pair_rounds >= kMostPairRounds || !best_pair(state, exchanges, judge, pair)) break;
    state.make(pair);
    ++pair_rounds;
  }
  counts.singles += singles;
  counts.pairs += pair_rounds;
  if (!meets_rules(problem, goal == PlanGoal::kMostGain ? limit : kNoBound,
                   figures_from_sums(problem, state.sums()))) {
    return {};
  }
  return state.choice();
}

}  // namespace

PlanScore plan_score(const PlanProblem& problem, PlanGoal goal, double limit,
                     const PlanFigures& figures) {
  const bool most_gain = goal == PlanGoal::kMostGain;
  const RuleExcess excess = rule_excess(problem, most_gain ? limit : kNoBound, figures);
  PlanScore s{excess.total(), most_gain ? figures.k : -figures.max_drift};
  if (std::isnan(s.value)) s.value = -kNoBound;
  return s;
}

Choice round_relaxation(const PlanProblem& problem, const Milp& milp, const Relaxation& relaxation,
                        std::span<const Fixed> fixed) {
  Choice choice(static_cast<size_t>(problem.columns()), 0);
  std::vector<double> value(choice.size(), 0.0);
  std::vector<double> price(choice.size(), 0.0);
  for (int32_t c = 0; c < milp.binaries(); ++c) {
    value[milp.candidate[c]] = relaxation.x[c];
    price[milp.candidate[c]] = relaxation.reduced[c];
  }
  for (int32_t g = 0; g < problem.groups(); ++g) {
    std::vector<int32_t> free;
    int32_t wanted = problem.nsel[g];
    const int32_t first = problem.first_column(g);
    for (int32_t j = first; j < first + problem.ncand[g]; ++j) {
      if (fixed[j] == Fixed::kIn) {
        choice[j] = 1;
        --wanted;
      } else if (fixed[j] == Fixed::kFree) {
        free.push_back(j);
      }
    }
    std::stable_sort(free.begin(), free.end(), [&](int32_t a, int32_t b) {
      if (value[a] != value[b]) return value[a] > value[b];
      return price[a] > price[b];
    });
    const int32_t take = std::clamp<int32_t>(wanted, 0, static_cast<int32_t>(free.size()));
    for (int32_t i = 0; i < take; ++i) choice[free[i]] = 1;
  }
  return choice;
}

Choice swap_search(const PlanProblem& problem, PlanGoal goal, double limit, const Milp& milp,
                   const Relaxation& relaxation, std::span<const Fixed> fixed,
                   std::span<const Choice> starts, const Deadline& deadline, SwapCounts* counts) {
  std::vector<double> price(static_cast<size_t>(problem.columns()), 0.0);
  for (int32_t c = 0; c < milp.binaries(); ++c) price[milp.candidate[c]] = relaxation.reduced[c];
  Judge judge(problem, goal, limit, milp, relaxation);
  SwapCounts made;
  Choice best;
  PlanScore best_score{kNoBound, -kNoBound};
  std::vector<Choice> all{round_relaxation(problem, milp, relaxation, fixed)};
  all.insert(all.end(), starts.begin(), starts.end());
  for (Choice& start : all) {
    if (deadline.passed() && !best.empty()) break;
    Choice plan =
        improve(problem, goal, limit, judge, fixed, price, std::move(start), deadline, made);
    if (plan.empty()) continue;
    const PlanScore s = plan_score(problem, goal, limit, plan_figures(problem, plan));
    if (best.empty() || s.value > best_score.value + kValueEqual) {
      best = std::move(plan);
      best_score = s;
    }
  }
  if (counts != nullptr) *counts = made;
  return best;
}

}  // namespace dgsel
