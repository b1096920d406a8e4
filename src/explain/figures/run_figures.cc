#include "explain/figures/run_figures.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "drift/drift.h"
#include "explain/figures/candidates.h"
#include "explain/figures/share_bound.h"
#include "report/response.h"

namespace dgsel {
namespace {

// Every candidate's share by LP column (its EBV row). Chosen lists carry each entry's EBV row;
// unchosen ones still hold each group's shares in data-file order.
std::vector<double> shares_by_column(const RunTables& tables, bool lists_chosen) {
  const RunParams& p = tables.params;
  std::vector<double> x(static_cast<size_t>(selection_input(tables).ncol()));
  for (int g = 0; g < p.groups(); ++g) {
    for (int32_t i = 0; i < p.ncand[g]; ++i) {
      x[candidate_row(tables, lists_chosen, g, i)] = tables.lp.lpval[g][i];
    }
  }
  return x;
}

// The report's summary figure for every trait: the one group's, or for LP type 0 the line
// that averages the groups, formed as the report forms it so that the digits agree.
void report_figure(Figure figure, const RunTables& tables, const ResponseMeans& means,
                   double* out) {
  const int32_t ntrait = tables.params.ntrait;
  if (tables.params.lptype == 0) {
    average_figure(figure, means, tables.stats.ebvsd, ntrait, out);
  } else {
    group_figure(figure, means, 0, tables.stats.ebvsd[0], ntrait, out);
  }
}

// The candidates' means and, with the lists chosen, the marked animals' (the first nsel of
// each list, summed in list order), as the report forms them.
ResponseMeans response_means(const RunTables& tables, bool lists_chosen) {
  const RunParams& p = tables.params;
  ResponseMeans means;
  for (int g = 0; g < p.groups(); ++g) {
    if (lists_chosen) {
      for (int32_t i = 0; i < p.nsel[g]; ++i) {
        add_selected(means.smean[g], candidate_ebv(tables, true, g, i), p.ntrait);
      }
    }
    form_means(means, g, tables.stats.ebvsum[g], p.ncand[g], p.nsel[g], p.ntrait);
  }
  return means;
}

// Each trait's LP response: per group the sum of share x EBV in column order, the groups
// averaged for LP type 0 as the report averages its means.
void lp_responses(const RunTables& tables, const std::vector<double>& x, double* out) {
  const RunParams& p = tables.params;
  double sums[2][kMaxTraits] = {};
  for (int32_t row = 0; row < static_cast<int32_t>(x.size()); ++row) {
    const int g = row < p.ncand[0] ? 0 : 1;
    const double* ebv = ebv_of_row(tables, row);
    for (int32_t t = 0; t < p.ntrait; ++t) sums[g][t] += x[row] * ebv[t];
  }
  for (int32_t t = 0; t < p.ntrait; ++t) {
    out[t] = p.lptype == 0 ? (sums[1][t] + sums[0][t]) / 2.0 : sums[0][t];
  }
}

// Shares between 0 and the group's upper share, and shares at it, in the chosen lists.
void count_shares(const RunTables& tables, Explanation& explanation) {
  const RunParams& p = tables.params;
  for (int g = 0; g < p.groups(); ++g) {
    GroupFigures& group = explanation.groups[g];
    for (int32_t i = 0; i < p.ncand[g]; ++i) {
      switch (share_bound(tables.lp.lpval[g][i], p.nsel[g])) {
        case ShareBound::kUpper:
          ++group.at_upper;
          break;
        case ShareBound::kFractional:
          ++group.fractional;
          break;
        case ShareBound::kZero:
          break;
      }
    }
  }
}

struct Position {
  int group;
  int32_t index;  // in the group, data-file order
};

Position position_of_row(const RunParams& p, int32_t row) {
  return row < p.ncand[0] ? Position{0, row} : Position{1, row - p.ncand[0]};
}

// The shares outside their bounds by more than the check allows, and the worst of them.
void check_bounds(const RunTables& tables, const std::vector<double>& x, Validity& validity) {
  const RunParams& p = tables.params;
  double worst_excess = 0.0;
  for (int32_t row = 0; row < static_cast<int32_t>(x.size()); ++row) {
    const Position at = position_of_row(p, row);
    const double excess = std::fmax(-x[row], x[row] - 1.0 / p.nsel[at.group]);
    if (excess > SolutionCheck::kTolerance) ++validity.out_of_bounds;
    if (excess > worst_excess) {
      worst_excess = excess;
      validity.worst_share = {at.group, tables.candidates.idorg[at.group][at.index], 0, x[row]};
    }
  }
}

// The middle one of `values` (the upper of the two middle ones of an even count); reorders
// them.
double middle(std::vector<double>& values) {
  const auto mid = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), mid, values.end());
  return *mid;
}

// The EBV farthest from its group's median in the group's median absolute deviations of the
// trait. When more than half of a trait's EBVs are equal that deviation is 0, and the mean
// absolute deviation takes its place; a trait whose EBVs are all equal names nobody.
void find_farthest_ebv(const RunTables& tables, Validity& validity) {
  const RunParams& p = tables.params;
  std::vector<double> values;
  for (int g = 0; g < p.groups(); ++g) {
    for (int32_t t = 0; t < p.ntrait; ++t) {
      values.clear();
      for (int32_t i = 0; i < p.ncand[g]; ++i)
        values.push_back(candidate_ebv(tables, false, g, i)[t]);
      const double median = middle(values);
      double total = 0.0;
      for (double& v : values) {
        v = std::fabs(v - median);
        total += v;
      }
      double spread = middle(values);
      if (spread == 0.0) spread = total / p.ncand[g];
      if (spread == 0.0) continue;
      for (int32_t i = 0; i < p.ncand[g]; ++i) {
        const double ebv = candidate_ebv(tables, false, g, i)[t];
        const double deviations = std::fabs(ebv - median) / spread;
        if (deviations > validity.farthest_deviations) {
          validity.farthest_deviations = deviations;
          validity.farthest_ebv = {g, tables.candidates.idorg[g][i], t + 1, ebv};
        }
      }
    }
  }
}

// The report writes an identification number right-aligned in 10 columns: one below this has
// 11 characters and shows as asterisks.
constexpr int32_t kLeastShownId = -999999999;

void find_unshown_ids(const RunTables& tables, Explanation& explanation) {
  const RunParams& p = tables.params;
  for (int g = 0; g < p.groups(); ++g) {
    for (int32_t i = 0; i < p.ncand[g]; ++i) {
      const int32_t id = tables.candidates.idorg[g][i];
      if (id >= kLeastShownId) continue;
      if (explanation.unshown_ids++ == 0) explanation.first_unshown_id = {g, id, 0, 0.0};
    }
  }
}

void set_figure(Explanation& explanation, double TraitFigures::*figure, const double* values) {
  for (int32_t t = 0; t < explanation.ntrait; ++t) explanation.traits[t].*figure = values[t];
}

}  // namespace

void find_run_figures(const RunTables& tables, const TraitSpreads& spreads,
                      Explanation& explanation) {
  const RunParams& p = tables.params;
  explanation.lptype = p.lptype;
  explanation.ntrait = p.ntrait;
  explanation.iref = p.iref;
  const int32_t ref = p.iref - 1;
  for (int32_t t = 0; t < p.ntrait; ++t) {
    explanation.traits[t].dgain = p.dgain[t];
    explanation.traits[t].desired_ratio = p.dgain[t] / p.dgain[ref];
    explanation.traits[t].spread = spreads[t];
  }
  const SelectionInput input = selection_input(tables);
  const TraitValues units = drift_units(input.ebv, input.ebv_stride, input.ncol(), p.ntrait);
  set_figure(explanation, &TraitFigures::drift_unit, units.data());
  for (int g = 0; g < p.groups(); ++g) {
    explanation.groups[g].ncand = p.ncand[g];
    explanation.groups[g].nsel = p.nsel[g];
  }
  find_unshown_ids(tables, explanation);

  const bool optimal = explanation.outcome == SolveOutcome::kOptimal;
  const ResponseMeans means = response_means(tables, optimal);
  TraitValues figures{};
  report_figure(Figure::kCandidateMean, tables, means, figures.data());
  set_figure(explanation, &TraitFigures::candidate_mean, figures.data());

  if (!optimal && explanation.outcome != SolveOutcome::kBrokenSolution) return;
  const std::vector<double> x = shares_by_column(tables, optimal);
  Validity& validity = explanation.validity;
  validity.checked = true;
  validity.check = check_solution(input, x.data());
  check_bounds(tables, x, validity);
  if (!optimal) {
    find_farthest_ebv(tables, validity);
    return;
  }

  lp_responses(tables, x, figures.data());
  set_figure(explanation, &TraitFigures::lp_response, figures.data());
  report_figure(Figure::kSelectedMean, tables, means, figures.data());
  set_figure(explanation, &TraitFigures::marked_mean, figures.data());
  set_figure(explanation, &TraitFigures::drift,
             drift_of(figures, p.dgain, units, p.ntrait, ref).drift.data());
  report_figure(Figure::kDifferential, tables, means, figures.data());
  set_figure(explanation, &TraitFigures::selection_differential, figures.data());
  const TraitFigures reference = explanation.traits[ref];
  for (int32_t t = 0; t < p.ntrait; ++t) {
    TraitFigures& trait = explanation.traits[t];
    trait.lp_ratio = trait.lp_response / reference.lp_response;
    trait.marked_ratio = trait.marked_mean / reference.marked_mean;
    trait.direction_error = trait.marked_mean - reference.marked_mean * trait.desired_ratio;
  }
  count_shares(tables, explanation);
}

}  // namespace dgsel
