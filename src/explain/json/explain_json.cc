/*
 * Turns an explained run into one JSON text. render_explain_json writes the top-level keys in a
 * fixed order, which ordered_json keeps, and hands each section to a helper that reads the
 * Explanation and changes nothing in it. How the run ended decides what is filled in: figures that
 * need optimal shares appear only after kDone, the diagnosis only after kInfeasible, and the rest
 * becomes null. Traits and rows are counted from 0 in the code but from 1 in the document.
 */
#include "explain/json/explain_json.h"

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

#include "explain/text/encoding.h"
#include "explain/text/labels.h"
#include "explain/text/warnings.h"
#include "planfile/plan_file.h"

namespace dgsel {
namespace {

using Json = nlohmann::ordered_json;

// JSON has no way to write NaN or infinity, so the doubles in the figures go through here.
Json number(double value) { return std::isfinite(value) ? Json(value) : Json(nullptr); }

// A figure that the run has, or null.
Json figure_if(bool has, double value) { return has ? number(value) : Json(nullptr); }

Json text_or_null(const std::string& text) { return text.empty() ? Json(nullptr) : Json(text); }

// dgsel's message without the blanks and line ends around it.
Json message_json(const std::string& message) {
  // For " ab\r\n" first is 1 and the last kept character is at 2, so the length is 2 + 1 - 1 = 2.
  // A message of blanks alone has no first character and becomes null, as an empty one does.
  const size_t first = message.find_first_not_of(" \r\n");
  if (first == std::string::npos) return nullptr;
  return message.substr(first, message.find_last_not_of(" \r\n") + 1 - first);
}

Json groups_json(const Explanation& e, OutcomeKind kind) {
  // The keys are matched to e.groups by position, so both must list the groups in the same order.
  const std::vector<std::string_view> keys = plan_group_keys(e.lptype);
  Json groups = Json::array();
  const bool optimal = kind == OutcomeKind::kDone;
  for (int g = 0; g < e.group_count(); ++g) {
    const GroupFigures& group = e.groups[g];
    Json json = Json::object();
    json["group"] = keys[g];
    json["candidates"] = group.ncand;
    json["selected"] = group.nsel;
    // This is the group's nsel, not a separate count, and without optimal shares it is null rather
    // than 0.
    json["marked"] = optimal ? Json(group.nsel) : Json(nullptr);
    json["at_upper"] = optimal ? Json(group.at_upper) : Json(nullptr);
    json["fractional"] = optimal ? Json(group.fractional) : Json(nullptr);
    groups.push_back(std::move(json));
  }
  return groups;
}

Json traits_json(const Explanation& e, OutcomeKind kind) {
  const bool optimal = kind == OutcomeKind::kDone;
  Json traits = Json::array();
  for (int32_t t = 0; t < e.ntrait; ++t) {
    const TraitFigures& f = e.traits[t];
    const TraitLabel& label = e.trait_labels[t];
    Json trait = Json::object();
    trait["number"] = t + 1;
    trait["name"] = text_or_null(label.name);
    trait["unit"] = text_or_null(label.unit);
    // iref counts traits from 1, hence the comparison with t + 1.
    trait["reference"] = t + 1 == e.iref;
    trait["desired_gain"] = number(f.dgain);
    trait["desired_ratio"] = number(f.desired_ratio);
    trait["sd"] = number(f.drift_unit);
    trait["candidate_mean"] = number(f.candidate_mean);
    // This and the three figures after it depend on the shares, so without optimal shares they are
    // null, whatever the fields hold; the desired gains and the candidates' mean above do not.
    trait["lp_response"] = figure_if(optimal, f.lp_response);
    trait["marked_response"] = figure_if(optimal, f.marked_mean);
    trait["drift"] = figure_if(optimal, f.drift);
    trait["selection_differential"] = figure_if(optimal, f.selection_differential);
    traits.push_back(std::move(trait));
  }
  return traits;
}

Json validity_json(const Explanation& e) {
  const Validity& v = e.validity;
  // A null section means that the shares were not checked, which differs from a check that failed:
  // that one has "holds" false.
  if (!v.checked) return nullptr;
  const SolutionCheck& check = v.check;
  Json json = Json::object();
  json["holds"] = check.holds();
  json["tolerance"] = SolutionCheck::kTolerance;
  json["below_bound"] = number(check.below_bound);
  json["above_bound"] = number(check.above_bound);
  json["out_of_bounds"] = v.out_of_bounds;
  Json rows = Json::array();
  for (int32_t r = 0; r < check.rows; ++r) {
    Json row = Json::object();
    row["row"] = r + 1;
    // The row number doubles as the group's index, which works because the share rows come first,
    // in group order. With two groups and three traits, rows 1 and 2 are the groups' shares, and
    // row 3 is the proportionality row of trait 2.
    if (check.share_row[r]) {
      row["kind"] = "share";
      row["group"] = plan_group_keys(e.lptype)[r];
    } else {
      row["kind"] = "proportionality";
      row["trait"] = e.trait_of_row(r) + 1;
    }
    row["sum"] = number(check.row_sum[r]);
    row["residual"] = number(check.residual(r));
    row["holds"] = check.row_holds(r);
    rows.push_back(std::move(row));
  }
  json["rows"] = std::move(rows);
  return json;
}

Json index_json(const Explanation& e) {
  const SelectionIndex& x = e.index;
  // Without an index the whole section is null, so weights and thresholds are never written for an
  // index that was not found.
  if (!x.found) return nullptr;
  Json json = Json::object();
  json["unit_trait"] = x.unit_trait;
  json["unique"] = x.unique;
  json["tolerance"] = number(x.tolerance);
  json["disagreements"] = x.disagreements;
  Json weights = Json::array();
  for (int32_t t = 0; t < e.ntrait; ++t) weights.push_back(number(x.weight[t]));
  json["weights"] = std::move(weights);
  const std::vector<std::string_view> keys = plan_group_keys(e.lptype);
  // Thresholds are keyed by group, not listed by position like the weights, so a script reads
  // thresholds["female"].
  Json thresholds = Json::object();
  for (int g = 0; g < e.group_count(); ++g)
    thresholds[std::string(keys[g])] = number(x.threshold[g]);
  json["thresholds"] = std::move(thresholds);
  return json;
}

// The most drifting trait is given even when no trait is beyond the limit; "beyond_limit" is then
// an empty list. "largest" keeps the drift's sign, such as -0.2325.
Json marked_drift_json(const Explanation& e) {
  const int32_t most = e.most_drifting_trait();
  Json traits = Json::array();
  for (const int32_t t : e.drifting_traits()) traits.push_back(t + 1);
  Json json = Json::object();
  json["largest"] = number(e.traits[most].drift);
  json["trait"] = most + 1;
  json["limit"] = kDriftWarning;
  json["beyond_limit"] = std::move(traits);
  return json;
}

Json warnings_json(const Explanation& e, OutcomeKind kind) {
  Json warnings = Json::array();
  // Drift is that of the marked animals, so it is asked for only after kDone. The warning on ids
  // below does not depend on how the run ended.
  if (kind == OutcomeKind::kDone && !e.drifting_traits().empty()) {
    warnings.push_back({{"code", "marked_drift"}, {"message", drift_warning_text(e)}});
  }
  if (e.unshown_ids > 0) {
    warnings.push_back({{"code", "unshown_ids"}, {"message", unshown_ids_warning(e)}});
  }
  return warnings;
}

// Per trait, one figure of each.
template <typename Figure>
Json per_trait(const Explanation& e, Figure figure) {
  // The list has one entry for each trait, in trait order; a figure that is not finite leaves a
  // null in its place, so positions still match the traits.
  Json values = Json::array();
  for (int32_t t = 0; t < e.ntrait; ++t) values.push_back(number(figure(e.traits[t])));
  return values;
}

Json diagnosis_json(const Explanation& e) {
  const Diagnosis& d = e.diagnosis;
  Json json = Json::object();
  json["reachable_low"] = per_trait(e, [](const TraitFigures& f) { return f.reachable_low; });
  json["reachable_high"] = per_trait(e, [](const TraitFigures& f) { return f.reachable_high; });
  json["found"] = d.found;
  // The reachable ranges are written before this test, so they are there even when no nearest
  // point was found. The keys below are then absent, not null: a script must look at "found"
  // first.
  if (!d.found) return json;
  json["multiple"] = number(d.multiple);
  json["distance_sd"] = number(d.distance);
  json["points_away"] = d.points_away;
  json["nearest_reachable_point"] = per_trait(e, [](const TraitFigures& f) { return f.nearest; });
  json["deviation_sd"] =
      per_trait(e, [](const TraitFigures& f) { return f.standardized_deviation(); });
  Json giving_way = Json::array();
  for (const int32_t t : e.traits_giving_way()) giving_way.push_back(t + 1);
  json["traits_giving_way"] = std::move(giving_way);
  json["gains_to_try"] = d.suggested
                             ? per_trait(e, [](const TraitFigures& f) { return f.suggested_gain; })
                             : Json(nullptr);
  // Null along with "gains_to_try" when there is no suggestion; false would say that there is one
  // which changes the reference trait's gain.
  json["reference_gain_kept"] = d.suggested ? Json(d.reference_kept) : Json(nullptr);
  return json;
}

}  // namespace

std::string_view outcome_key(OutcomeKind kind) {
  // With no default case, a compiler that checks enum switches can point out a new outcome that
  // has no key. kFatal leaves the switch for the return below it.
  switch (kind) {
    case OutcomeKind::kDone:
      return "optimal";
    case OutcomeKind::kDataCheck:
      return "data_check";
    case OutcomeKind::kInfeasible:
      return "infeasible";
    case OutcomeKind::kIterationLimit:
      return "iteration_limit";
    case OutcomeKind::kOverflow:
      return "overflow";
    case OutcomeKind::kBrokenSolution:
      return "broken_solution";
    case OutcomeKind::kFatal:
      break;
  }
  return "fatal";
}

std::string render_explain_json(const Explanation& e, OutcomeKind kind, int exit_status) {
  const bool explained = kind != OutcomeKind::kDataCheck && kind != OutcomeKind::kOverflow;
  Json json = Json::object();
  json["program"] = "dgsel-explain";
  json["version"] = DGSEL_VERSION;
  json["data_file"] = file_name_utf8(e.data_file);
  json["plan_file"] = e.plan_file.empty() ? Json(nullptr) : Json(file_name_utf8(e.plan_file));
  json["outcome"] = outcome_key(kind);
  json["exit_status"] = exit_status;
  json["message"] = message_json(e.solver_message);
  if (explained) {
    json["lptype"] = e.lptype;
    json["reference_trait"] = e.iref;
    json["iterations"] = {{"phase1", e.stats.iter1}, {"phase2", e.stats.iter2}};
    json["groups"] = groups_json(e, kind);
    json["traits"] = traits_json(e, kind);
  } else {
    // These are the keys of the branch above, in the same order. A key added there must be added
    // here too, or scripts would find it missing after a data check or an overflow.
    for (const char* key : {"lptype", "reference_trait", "iterations", "groups", "traits"}) {
      json[key] = nullptr;
    }
  }
  json["validity"] = explained ? validity_json(e) : Json(nullptr);
  json["index"] = explained ? index_json(e) : Json(nullptr);
  json["marked_drift"] = kind == OutcomeKind::kDone ? marked_drift_json(e) : Json(nullptr);
  // An empty list rather than null, so that a script can loop over the warnings without a test.
  json["warnings"] = explained ? warnings_json(e, kind) : Json::array();
  json["diagnosis"] = kind == OutcomeKind::kInfeasible ? diagnosis_json(e) : Json(nullptr);
  return json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace dgsel
