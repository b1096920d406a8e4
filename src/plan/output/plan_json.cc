/*
 * Renders a plan result as one JSON object. render_plan_json fills the top level and leaves the
 * traits, the frontier and the lists of ids to helpers, and ordered_json keeps the keys in the
 * order they are assigned. Keys stay in place when their figure does not exist and hold null, so a
 * reader can count on the same shape for every outcome. What is null depends on separate
 * questions: whether the run has a plan, whether a single search has one, and whether dgsel's own
 * selection is known.
 */
#include "plan/output/plan_json.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "plan/output/plan_labels.h"

namespace dgsel {
namespace {

using Json = nlohmann::ordered_json;

bool has_plan(const PlanSearch& search) {
  // A search stopped early still holds a plan, only without proof that it is the best; under the
  // other statuses the figures are written as null.
  return search.status == PlanSearchStatus::kProven || search.status == PlanSearchStatus::kStopped;
}

// JSON has no infinity or NaN. An unset bound of a trait is held as an infinity and so comes out
// as null.
Json number(double value) { return std::isfinite(value) ? Json(value) : Json(nullptr); }

// The ids a choice has, per group key.
Json chosen_ids(const PlanResult& result, const PlanProblem& problem, const Choice& choice) {
  Json groups = Json::object();
  // An all-zero choice to compare with, so that the ids found only in `choice` are all of its ids.
  const Choice none(choice.size(), 0);
  for (int32_t g = 0; g < problem.groups(); ++g) {
    groups[std::string(group_key(problem.lptype, g))] =
        ids_only_in(result, problem, choice, none, g);
  }
  return groups;
}

Json rule_json(const PlanResult& result, const PlanProblem& problem, int32_t t) {
  const TraitRule& rule = problem.rules[t];
  Json json = Json::object();
  json["follows_ratio"] = rule.follows_ratio;
  // The reference trait defines k, so its drift is 0 by construction and no limit applies; a trait
  // freed from the ratio has none either. An own limit of 0 is still a limit and takes precedence
  // over the run's.
  json["max_drift"] = t == problem.iref || !rule.follows_ratio ? Json(nullptr)
                      : rule.own_limit >= 0.0                  ? Json(rule.own_limit)
                                                               : number(result.limit);
  json["at_least"] = number(rule.lower);
  json["at_most"] = number(rule.upper);
  return json;
}

Json traits_json(const PlanResult& result, const PlanProblem& problem) {
  Json traits = Json::array();
  const bool plan = result.outcome == PlanOutcome::kPlan;
  // Independent of `plan`: the marked animals' figures can be present beside a null response and
  // drift when no plan was found.
  const bool marked = result.has_dgsel_selection();
  for (int32_t t = 0; t < problem.ntrait; ++t) {
    Json trait = Json::object();
    trait["number"] = t + 1;
    trait["name"] = trait_name_of(result, t);
    trait["unit"] = result.labels[t].unit.empty() ? Json(nullptr) : Json(result.labels[t].unit);
    trait["reference"] = t == problem.iref;
    trait["desired_gain"] = problem.dgain[t];
    trait["sd"] = problem.sd[t];
    trait["rule"] = rule_json(result, problem, t);
    trait["response"] = plan ? number(result.plan.figures.response[t]) : Json(nullptr);
    trait["drift"] = plan ? number(result.plan.figures.drift[t]) : Json(nullptr);
    trait["marked_response"] = marked ? number(result.marked_figures.response[t]) : Json(nullptr);
    trait["marked_drift"] = marked ? number(result.marked_figures.drift[t]) : Json(nullptr);
    traits.push_back(std::move(trait));
  }
  return traits;
}

Json frontier_json(const PlanResult& result) {
  Json points = Json::array();
  const std::vector<FrontierPoint>& all = result.frontier.points;
  for (size_t i = 0; i < all.size(); ++i) {
    const PlanSearch& s = all[i].search;
    Json point = Json::object();
    point["limit"] = all[i].limit;
    // Marks the point at the smallest limit that has a plan, as opposed to one of the preset
    // limits.
    point["smallest"] = all[i].smallest;
    point["status"] = status_key(s);
    point["k"] = has_plan(s) ? number(s.value) : Json(nullptr);
    point["bound"] = has_plan(s) ? number(s.bound) : Json(nullptr);
    point["gap"] = has_plan(s) ? number(s.gap) : Json(nullptr);
    point["max_drift"] = has_plan(s) ? number(s.figures.max_drift) : Json(nullptr);
    // `chosen` is an index into the points, so at most one of them is the default, and a negative
    // index would match none.
    point["default"] = static_cast<int32_t>(i) == result.frontier.chosen;
    points.push_back(std::move(point));
  }
  return points;
}

std::string_view outcome_key(const PlanResult& result) {
  switch (result.outcome) {
    case PlanOutcome::kPlan:
      // With a plan in hand the search's own status is more telling than the outcome, as it
      // separates a proven plan from a stopped one.
      return status_key(result.plan);
    case PlanOutcome::kNoPlan:
      return "no_plan";
    case PlanOutcome::kNotFound:
      return "not_found";
    case PlanOutcome::kFailed:
      // Leaves the switch for the return below, which also gives the function a value for an
      // outcome outside the enumerators.
      break;
  }
  return "failed";
}

}  // namespace

std::string render_plan_json(const PlanResult& result, const PlanProblem& problem,
                             int exit_status) {
  const bool plan = result.outcome == PlanOutcome::kPlan;
  Json json = Json::object();
  json["program"] = "dgsel-plan";
  json["version"] = DGSEL_VERSION;
  json["data_file"] = result.data_file;
  json["plan_file"] = result.plan_file.empty() ? Json(nullptr) : Json(result.plan_file);
  json["status"] = outcome_key(result);
  json["exit_status"] = exit_status;
  // What was asked for, null if no limit was given; max_drift below is the limit that the
  // delivered plan was taken at, so the two can differ.
  json["asked_max_drift"] = result.max_drift ? Json(*result.max_drift) : Json(nullptr);
  json["max_drift"] = plan ? Json(result.limit) : Json(nullptr);
  json["k"] = plan ? number(result.plan.value) : Json(nullptr);
  json["bound"] = plan ? number(result.plan.bound) : Json(nullptr);
  json["gap"] = plan ? number(result.plan.gap) : Json(nullptr);
  json["gap_asked"] = result.gap_asked;
  json["seconds"] = result.seconds;
  json["lptype"] = problem.lptype;
  json["selected"] = plan ? chosen_ids(result, problem, result.plan.choice) : Json(nullptr);
  json["traits"] = traits_json(result, problem);
  if (result.has_dgsel_selection()) {
    Json marked = Json::object();
    marked["k"] = number(result.marked_figures.k);
    marked["max_drift"] = number(result.marked_figures.max_drift);
    marked["selected"] = chosen_ids(result, problem, result.marked);
    json["marked"] = std::move(marked);
    // Each inner pair starts with a string, so the library builds an object rather than an array.
    // The drift is written as a constant 0; only k comes from the result.
    json["lp"] = Json{{"k", number(result.lp_k)}, {"max_drift", 0.0}};
  } else {
    json["marked"] = nullptr;
    json["lp"] = nullptr;
  }
  // The least-drift search is stored in a different place depending on the kind of run. Its value
  // is a drift limit, not a k as in the frontier's points.
  const PlanSearch& least = result.frontier_run() ? result.frontier.least : result.least;
  json["smallest_max_drift"] = has_plan(least) ? number(least.value) : Json(nullptr);
  json["frontier"] = frontier_json(result);
  // A file name need not be UTF-8 (Linux names are bytes): what is not shows as U+FFFD.
  return json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace dgsel
