// What dgsel-explain finds out about one run: every figure that its summary, its CSV and its
// page show, besides the run's own tables (the candidates, their shares and marks).
#ifndef DGSEL_EXPLAIN_FIGURES_EXPLANATION_H_
#define DGSEL_EXPLAIN_FIGURES_EXPLANATION_H_

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "drift/drift.h"
#include "driver/tables.h"
#include "explain/figures/trait_spread.h"
#include "explain/text/labels.h"
#include "lp/model.h"
#include "lp/simplx.h"

namespace dgsel {

// One trait's figures. Responses are the selection LP's: the sum over a group's candidates of
// share x EBV (the group's weighted mean EBV), the two groups averaged for LP type 0, and so
// relative to the base of the EBVs, not to the candidates' mean.
struct TraitFigures {
  double dgain = 0.0;
  double desired_ratio = 0.0;  // dgain / dgain(iref)

  // A solved run.
  double lp_response = 0.0;
  double lp_ratio = 0.0;                // lp_response / lp_response(iref)
  double marked_mean = 0.0;             // the marked animals' mean EBV, groups averaged
  double marked_ratio = 0.0;            // marked_mean / marked_mean(iref)
  double direction_error = 0.0;         // marked_mean - marked_mean(iref) x desired_ratio
  double drift = 0.0;                   // the marked animals' D(i), in units of drift_unit
  double selection_differential = 0.0;  // marked_mean - candidate_mean, as the report shows it

  // Every run that got past the data checks.
  double candidate_mean = 0.0;  // all candidates' mean EBV, groups averaged
  double spread = 0.0;          // the EBVs' standard deviation (trait_spreads; 0: all equal)
  double drift_unit = 0.0;      // sd(i): every candidate's EBVs together (drift_units)

  // A run without feasible shares (see Diagnosis).
  double reachable_low = 0.0;   // the least response this trait alone can reach
  double reachable_high = 0.0;  // the largest
  double nearest = 0.0;         // its response at the nearest reachable direction
  double deviation = 0.0;       // nearest - multiple x dgain: how far it must give way
  bool gives_way = false;       // a deviation beyond the auxiliary LP's rounding
  double suggested_gain = 0.0;  // the desired gain to try instead, as it is printed

  // The deviation in units of the trait's spread (as it stands for a trait without one).
  double standardized_deviation() const { return deviation / deviation_unit(spread); }
};

struct GroupFigures {
  int32_t ncand = 0;
  int32_t nsel = 0;
  // Shares between 0 and the group's upper share 1 / nsel, and shares at the upper share, as
  // share_bound judges them.
  int32_t fractional = 0;
  int32_t at_upper = 0;
};

// The solved LP as truncation selection on a linear index of the EBVs, from the duals of the
// final basis: a candidate above its group's threshold has the upper share, one below has 0,
// one at it may have any share between. A higher index always means selected.
struct SelectionIndex {
  bool found = false;   // the duals were computed
  bool unique = false;  // no redundant row was dropped, so these weights are the only ones
  std::array<double, kMaxTraits> weight{};  // per trait; the unit trait's is 1 or -1
  std::array<double, 2> threshold{};        // per group, on the scale of the weights
  double tolerance = 0.0;                   // an index within this of the threshold counts as at it
  int32_t disagreements = 0;                // candidates whose share contradicts their side
  std::array<std::vector<double>, 2> value;  // per group and list position: the index

  // 1-based: the reference trait, unless its weight is negligible beside the others' (then the
  // trait whose weight matters most). Its weight is scaled to 1 in size; it is -1 where the
  // selection favours low EBVs of it (a negative desired gain, or the other traits' pull).
  int32_t unit_trait = 0;
};

// One candidate's value that the summary names: a share, or an EBV.
struct CandidateValue {
  int32_t group = 0;  // 0-based
  int32_t id = 0;
  int32_t trait = 0;  // 1-based for an EBV; 0 for a share
  double value = 0.0;
};

// Whether the shares meet the LP rebuilt from the unscaled data, with the measures.
struct Validity {
  bool checked = false;
  SolutionCheck check;
  int32_t out_of_bounds = 0;   // shares outside their bounds by more than the check allows
  CandidateValue worst_share;  // the share farthest outside its bounds
  // Shares that break the LP: the EBV farthest from its group's median, in the group's median
  // absolute deviations of that trait (which one absurd value does not inflate): where a typo
  // shows.
  CandidateValue farthest_ebv;
  double farthest_deviations = 0.0;
};

// Why no feasible shares exist, and what to ask for instead: the nearest reachable direction
// is the response of the shares that minimise the distance (each trait's deviation in units
// of its EBVs' standard deviation, summed) between the responses and a non-negative multiple
// of the desired gains. A trait whose EBVs are all equal counts its deviation as it stands.
struct Diagnosis {
  bool found = false;        // the auxiliary LP was solved
  double multiple = 0.0;     // the multiple of the desired gains it reached
  double distance = 0.0;     // the sum of standardized deviations
  bool points_away = false;  // the multiple is 0: the desired gains lead away from every response
  bool suggested = false;    // gains to try instead give dgsel's own solve feasible shares
  bool reference_kept = false;  // they keep the reference trait's desired gain
};

struct Explanation {
  // As the command line gave it: Shift-JIS on Windows, so every text shows file_name_utf8().
  std::string data_file;
  std::string plan_file;  // the plan file the traits' names and units come from; empty: none
  std::array<TraitLabel, kMaxTraits> trait_labels{};
  int32_t lptype = 0;
  int32_t ntrait = 0;
  int32_t iref = 0;  // 1-based
  SolveOutcome outcome = SolveOutcome::kOptimal;
  std::string solver_message;  // the message dgsel prints for this outcome, as the console shows it
  SolverStats stats;
  double seconds = 0.0;  // reading, solving and choosing
  std::array<TraitFigures, kMaxTraits> traits{};
  std::array<GroupFigures, 2> groups{};
  // Identification numbers of 11 characters (-1000000000 and below), which the report's
  // 10-column field cannot hold and prints as asterisks: how many, and the first of them in
  // data-file order (its group and id).
  int32_t unshown_ids = 0;
  CandidateValue first_unshown_id;
  Validity validity;
  SelectionIndex index;
  Diagnosis diagnosis;

  int32_t group_count() const { return lptype == 0 ? 2 : 1; }
  // The selection LP's rows: one share row per group, then one proportionality row per trait
  // but the reference trait, in trait order.
  int32_t lp_rows() const { return group_count() + ntrait - 1; }
  // The trait (0-based) of proportionality row `row`.
  int32_t trait_of_row(int32_t row) const {
    const int32_t k = row - group_count();
    return k < iref - 1 ? k : k + 1;
  }
  // The traits (0-based) whose marked animals drift beyond kDriftWarning, the farthest first:
  // none unless the run is optimal.
  std::vector<int32_t> drifting_traits() const {
    std::vector<int32_t> drifting;
    if (outcome != SolveOutcome::kOptimal) return drifting;
    for (int32_t t = 0; t < ntrait; ++t) {
      if (std::fabs(traits[t].drift) > kDriftWarning) drifting.push_back(t);
    }
    std::stable_sort(drifting.begin(), drifting.end(), [&](int32_t a, int32_t b) {
      return std::fabs(traits[a].drift) > std::fabs(traits[b].drift);
    });
    return drifting;
  }
  // The trait (0-based) whose marked animals drift the most, the first of equals.
  int32_t most_drifting_trait() const {
    int32_t most = 0;
    for (int32_t t = 1; t < ntrait; ++t) {
      if (std::fabs(traits[t].drift) > std::fabs(traits[most].drift)) most = t;
    }
    return most;
  }
  // The traits (0-based) that give way, the farthest in standard deviations first.
  std::vector<int32_t> traits_giving_way() const {
    std::vector<int32_t> giving_way;
    for (int32_t t = 0; t < ntrait; ++t) {
      if (traits[t].gives_way) giving_way.push_back(t);
    }
    std::stable_sort(giving_way.begin(), giving_way.end(), [&](int32_t a, int32_t b) {
      return std::fabs(traits[a].standardized_deviation()) >
             std::fabs(traits[b].standardized_deviation());
    });
    return giving_way;
  }
};

}  // namespace dgsel

#endif  // DGSEL_EXPLAIN_FIGURES_EXPLANATION_H_
