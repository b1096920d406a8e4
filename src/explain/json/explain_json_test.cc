#include "explain/json/explain_json.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "explain/test_run.h"
#include "run_tables.h"

namespace dgsel {
namespace {

using Json = nlohmann::json;

Json document_of(const Explanation& e, OutcomeKind kind, int exit_status = 0) {
  return Json::parse(render_explain_json(e, kind, exit_status));
}

// Every document has every top-level key, whatever the outcome, so that a script can index
// them without testing first; the warnings are a list, empty when there are none.
void expect_every_key(const Json& json) {
  for (const char* key : {"program", "version", "data_file", "plan_file", "outcome", "exit_status",
                          "message", "lptype", "reference_trait", "iterations", "groups", "traits",
                          "validity", "index", "marked_drift", "warnings", "diagnosis"}) {
    EXPECT_TRUE(json.contains(key)) << key;
  }
  EXPECT_TRUE(json["warnings"].is_array());
}

// The example of LP type 0: the figures the summary shows, the index, and the marked
// animals' drift of trait 2 (the -0.2325 SD dgsel-plan gives) as the warning.
TEST(ExplainJson, OptimalRunHasItsFiguresAndTheDriftWarning) {
  ExplainedRun run = testing::explain_text(testing::example_file("lptype0.txt"));
  Explanation& e = run.explanation;
  e.data_file = "lptype0.txt";
  const Json json = document_of(e, OutcomeKind::kDone);
  expect_every_key(json);
  EXPECT_EQ(json["program"], "dgsel-explain");
  EXPECT_EQ(json["outcome"], "optimal");
  EXPECT_EQ(json["exit_status"], 0);
  EXPECT_TRUE(json["message"].is_null());
  EXPECT_EQ(json["lptype"], 0);
  EXPECT_EQ(json["reference_trait"], 1);
  const Json& groups = json["groups"];
  ASSERT_EQ(groups.size(), 2u);
  const struct {
    const char* key;
    int candidates, selected, at_upper, fractional;
  } expected_groups[] = {{"male", 6, 2, 1, 2}, {"female", 7, 3, 2, 2}};
  for (size_t g = 0; g < 2; ++g) {
    EXPECT_EQ(groups[g]["group"], expected_groups[g].key);
    EXPECT_EQ(groups[g]["candidates"], expected_groups[g].candidates);
    EXPECT_EQ(groups[g]["selected"], expected_groups[g].selected);
    EXPECT_EQ(groups[g]["marked"], expected_groups[g].selected);
    EXPECT_EQ(groups[g]["at_upper"], expected_groups[g].at_upper);
    EXPECT_EQ(groups[g]["fractional"], expected_groups[g].fractional);
  }
  const Json& traits = json["traits"];
  ASSERT_EQ(traits.size(), 3u);
  for (int t = 0; t < 3; ++t) {
    const TraitFigures& f = e.traits[t];
    EXPECT_EQ(traits[t]["number"], t + 1);
    EXPECT_TRUE(traits[t]["name"].is_null());
    EXPECT_EQ(traits[t]["reference"], t == 0);
    EXPECT_EQ(traits[t]["desired_gain"].get<double>(), f.dgain);
    EXPECT_EQ(traits[t]["lp_response"].get<double>(), f.lp_response);
    EXPECT_EQ(traits[t]["marked_response"].get<double>(), f.marked_mean);
    EXPECT_EQ(traits[t]["drift"].get<double>(), f.drift);
    EXPECT_EQ(traits[t]["sd"].get<double>(), f.drift_unit);
  }
  EXPECT_NEAR(traits[1]["drift"].get<double>(), -0.2325, 5e-5);
  EXPECT_TRUE(json["validity"]["holds"].get<bool>());
  EXPECT_EQ(json["validity"]["rows"].size(), 4u);
  EXPECT_EQ(json["validity"]["rows"][2]["kind"], "proportionality");
  EXPECT_EQ(json["validity"]["rows"][2]["trait"], 2);
  ASSERT_TRUE(e.index.found);
  EXPECT_EQ(json["index"]["weights"].size(), 3u);
  EXPECT_EQ(json["index"]["thresholds"]["female"].get<double>(), e.index.threshold[1]);
  EXPECT_EQ(json["marked_drift"]["trait"], 2);
  EXPECT_EQ(json["marked_drift"]["beyond_limit"], Json::array({2}));
  EXPECT_EQ(json["marked_drift"]["limit"], 0.05);
  ASSERT_EQ(json["warnings"].size(), 1u);
  EXPECT_EQ(json["warnings"][0]["code"], "marked_drift");
  EXPECT_NE(json["warnings"][0]["message"].get<std::string>().find("dgsel-plan lptype0.txt"),
            std::string::npos);
  EXPECT_TRUE(json["diagnosis"].is_null());
}

// The infeasible example: no shares, so no responses, validity, index or drift, and the
// diagnosis the summary prints: the nearest reachable point, trait 3 giving way, the gains to
// try.
TEST(ExplainJson, InfeasibleRunHasItsDiagnosis) {
  ExplainedRun run = testing::explain_text(testing::example_file("infeasible.txt"));
  const Explanation& e = run.explanation;
  ASSERT_EQ(e.outcome, SolveOutcome::kInfeasible);
  const Json json = document_of(e, OutcomeKind::kInfeasible, 3);
  expect_every_key(json);
  EXPECT_EQ(json["outcome"], "infeasible");
  EXPECT_EQ(json["exit_status"], 3);
  EXPECT_EQ(json["message"], "NO FEASIBLE SOLUTION ! 8");
  EXPECT_TRUE(json["groups"][0]["marked"].is_null());
  EXPECT_TRUE(json["traits"][0]["lp_response"].is_null());
  EXPECT_TRUE(json["traits"][0]["drift"].is_null());
  for (const char* key : {"validity", "index", "marked_drift"}) {
    EXPECT_TRUE(json[key].is_null()) << key;
  }
  EXPECT_EQ(json["warnings"], Json::array());
  const Json& d = json["diagnosis"];
  ASSERT_TRUE(d["found"].get<bool>());
  EXPECT_EQ(d["multiple"].get<double>(), e.diagnosis.multiple);
  EXPECT_EQ(d["traits_giving_way"], Json::array({3}));
  EXPECT_EQ(d["nearest_reachable_point"].size(), 3u);
  EXPECT_EQ(d["nearest_reachable_point"][2].get<double>(), e.traits[2].nearest);
  EXPECT_EQ(d["gains_to_try"], Json::array({20.0, 2.0, 2.2}));
  EXPECT_TRUE(d["reference_gain_kept"].get<bool>());
}

// A data file that fails a check has dgsel's message and nothing else; a file name that is
// not UTF-8 keeps the document valid.
TEST(ExplainJson, DataCheckRunHasTheMessageAlone) {
  Explanation e;
  e.data_file = "bad\xff.txt";
  e.solver_message = " 希望改良量がすべて０です.\r\n";
  const Json json = document_of(e, OutcomeKind::kDataCheck, 5);
  expect_every_key(json);
  EXPECT_EQ(json["outcome"], "data_check");
  EXPECT_EQ(json["exit_status"], 5);
  EXPECT_EQ(json["message"], "希望改良量がすべて０です.");
#ifndef _WIN32
  // A Linux name's bytes are its text; a Windows name is Shift-JIS, which converts.
  EXPECT_EQ(json["data_file"], "bad\xEF\xBF\xBD.txt");
#endif
  for (const char* key : {"lptype", "groups", "traits", "validity", "index", "diagnosis"}) {
    EXPECT_TRUE(json[key].is_null()) << key;
  }
  EXPECT_EQ(json["warnings"], Json::array());
}

// Every outcome has its key.
TEST(ExplainJson, OutcomeKeys) {
  const struct {
    OutcomeKind kind;
    const char* key;
  } cases[] = {
      {OutcomeKind::kDone, "optimal"},
      {OutcomeKind::kInfeasible, "infeasible"},
      {OutcomeKind::kIterationLimit, "iteration_limit"},
      {OutcomeKind::kOverflow, "overflow"},
      {OutcomeKind::kBrokenSolution, "broken_solution"},
      {OutcomeKind::kDataCheck, "data_check"},
  };
  for (const auto& c : cases) EXPECT_EQ(outcome_key(c.kind), c.key);
}

}  // namespace
}  // namespace dgsel
