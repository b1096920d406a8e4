/*
 * Fills the explanation in three steps, each fed by earlier ones: the traits' reaches, the nearest
 * point found from them, and the gains suggested from that point's responses. Each step runs under
 * with_memory, and its failure returns at once, leaving the figures already written in place.
 */
#include "explain/infeasible/diagnosis.h"

#include <array>
#include <cmath>

#include "explain/infeasible/nearest.h"
#include "explain/infeasible/reach.h"
#include "explain/infeasible/suggestion.h"

namespace dgsel {
namespace {

// A deviation below this many units of its trait is rounding, not a trait giving way; a
// multiple whose gains all stay below it is the base itself.
constexpr double kNegligible = 1.0e-6;

}  // namespace

MaybeFatal diagnose_infeasible(const RunTables& tables, const TraitSpreads& spreads,
                               Explanation& explanation, Diagnostics& diag,
                               const SolverContext& solver) {
  const SelectionInput input = selection_input(tables);
  TraitReaches reaches{};
  if (MaybeFatal no_memory = with_memory(diag, "the reachable responses",
                                         [&] { reaches = reach_of_traits(input, spreads); })) {
    return no_memory;
  }
  for (int32_t t = 0; t < input.ntrait; ++t) {
    TraitFigures& f = explanation.traits[t];
    f.reachable_low = reaches[t].low;
    f.reachable_high = reaches[t].high;
  }
  NearestPoint nearest;
  if (MaybeFatal no_memory = with_memory(
          diag, "the auxiliary LP", [&] { nearest = nearest_point(input, reaches, solver); })) {
    return no_memory;
  }
  Diagnosis& d = explanation.diagnosis;
  d.found = nearest.solved;
  // An unsolved auxiliary LP is not fatal: the reaches stay filled in, and no suggestion is
  // sought.
  if (!d.found) return std::nullopt;
  d.multiple = nearest.multiple;
  // Starts true and is cleared by the first trait whose gain, times the multiple, exceeds the
  // negligible part of its unit.
  d.points_away = true;
  std::array<double, kMaxTraits> centre{};
  for (int32_t t = 0; t < input.ntrait; ++t) {
    TraitFigures& f = explanation.traits[t];
    f.nearest = nearest.response[t];
    // With gains (1, 0), multiple 3 and nearest responses (3, 1.5), the deviations are 0 and 1.5,
    // so only trait 2 adds to the distance.
    f.deviation = f.nearest - d.multiple * input.dgain[t];
    f.gives_way = std::fabs(f.standardized_deviation()) > kNegligible;
    d.distance += std::fabs(f.deviation) / reaches[t].unit();
    d.points_away =
        d.points_away && d.multiple * std::fabs(input.dgain[t]) <= kNegligible * reaches[t].unit();
    // The candidate means are read here, not computed, so the caller must have filled them in
    // beforehand.
    centre[t] = f.candidate_mean;
  }
  SuggestedGains suggestion;
  if (MaybeFatal no_memory = with_memory(diag, "the check of the suggested gains", [&] {
        suggestion = suggest_gains(input, nearest.response, centre, solver);
      })) {
    return no_memory;
  }
  d.suggested = suggestion.found;
  d.reference_kept = suggestion.reference_kept;
  for (int32_t t = 0; t < input.ntrait; ++t) {
    // Copied whether or not a suggestion was found, so check the diagnosis's suggested flag before
    // using these gains.
    explanation.traits[t].suggested_gain = suggestion.gain[t];
  }
  return std::nullopt;
}

}  // namespace dgsel
