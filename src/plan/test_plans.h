// Tests' plan problems: a data file's text (or a generated one, or a shipped example) read as
// dgsel-plan reads it, and every plan of a small problem enumerated with figures of the test's
// own, recomputed from the EBVs.
#ifndef DGSEL_PLAN_TEST_PLANS_H_
#define DGSEL_PLAN_TEST_PLANS_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "plan/dgsel_run.h"
#include "plan/model/plan_figures.h"
#include "plan/model/plan_problem.h"
#include "textio/source.h"
#include "tools/datagen.h"

namespace dgsel::testing {

inline const std::string kSourceDir = DGSEL_SOURCE_DIR;

// A data file read as dgsel-plan reads it: the run (which owns the EBVs) and its problem.
struct LoadedRun {
  DgselRun run;
  PlanProblem problem;
};

// Reads with `read` (a file's name or a source), then makes the problem.
template <typename Data>
LoadedRun load(Data&& data, const std::string& what) {
  LoadedRun loaded;
  std::ostringstream diagnostics;
  Diagnostics diag(diagnostics);
  const Outcome read = read_dgsel_data(data, loaded.run, diag);
  EXPECT_TRUE(read.ok()) << what << ": " << dgsel_message(read) << diagnostics.str();
  if (read.ok()) loaded.problem = plan_problem(loaded.run);
  return loaded;
}

inline LoadedRun load_file(const std::string& path) { return load(path, path); }

inline LoadedRun load_text(const std::string& text) {
  std::istringstream in(text);
  std::ostringstream diagnostics;
  Diagnostics diag(diagnostics);
  StreamLineSource source(in, "data.txt", diag);
  return load(static_cast<LineSource&>(source), "data.txt");
}

inline LoadedRun load_example(const std::string& name) {
  return load_file(kSourceDir + "/examples/" + name);
}

// A generated file: `ncand` and `nsel` per group (group 2's ignored for LP type 1).
inline LoadedRun load_generated(int32_t lptype, int32_t ntrait, std::array<int32_t, 2> ncand,
                                std::array<int32_t, 2> nsel, uint64_t seed) {
  DataFileOptions options;
  options.lptype = lptype;
  options.ntrait = ntrait;
  options.ncand[0] = ncand[0];
  options.ncand[1] = ncand[1];
  options.nsel[0] = nsel[0];
  options.nsel[1] = nsel[1];
  options.seed = seed;
  return load_text(generate_data_file(options));
}

// A row of a test's table: a generated file and the drift limit it is searched at.
struct GeneratedCase {
  int32_t lptype;
  int32_t ntrait;
  std::array<int32_t, 2> ncand;
  std::array<int32_t, 2> nsel;
  uint64_t seed;
  double limit;

  LoadedRun load() const { return load_generated(lptype, ntrait, ncand, nsel, seed); }
};

// The test's own figures of a choice: each group's mean EBV (averaged over the groups), k and
// the drifts, with the spreads taken afresh.
struct OwnFigures {
  std::array<double, kMaxTraits> response{};
  double k = 0.0;
  std::array<double, kMaxTraits> drift{};
};

inline std::array<double, kMaxTraits> own_spreads(const PlanProblem& p) {
  std::array<double, kMaxTraits> sd{};
  const int32_t n = p.columns();
  for (int32_t t = 0; t < p.ntrait; ++t) {
    double mean = 0.0;
    for (int32_t j = 0; j < n; ++j) mean += p.ebv_of(j)[t] / n;
    double variance = 0.0;
    for (int32_t j = 0; j < n; ++j) variance += std::pow(p.ebv_of(j)[t] - mean, 2) / n;
    sd[t] = variance > 0.0 ? std::sqrt(variance) : 1.0;
  }
  return sd;
}

inline OwnFigures own_figures(const PlanProblem& p, const std::array<double, kMaxTraits>& sd,
                              const std::vector<int32_t>& chosen) {
  OwnFigures f;
  for (int32_t t = 0; t < p.ntrait; ++t) {
    std::array<double, 2> mean{};
    for (const int32_t j : chosen) mean[p.group_of(j)] += p.ebv_of(j)[t] / p.nsel[p.group_of(j)];
    f.response[t] = p.lptype == 0 ? (mean[0] + mean[1]) / 2 : mean[0];
  }
  f.k = f.response[p.iref] / p.dgain[p.iref];
  for (int32_t t = 0; t < p.ntrait; ++t) {
    f.drift[t] = (f.response[t] - f.k * p.dgain[t]) / sd[t];
  }
  return f;
}

// Calls `visit` with every choice of nsel(g) candidates in every group.
inline void every_choice(const PlanProblem& p,
                         const std::function<void(const std::vector<int32_t>&)>& visit) {
  std::vector<int32_t> chosen;
  std::function<void(int32_t, int32_t, int32_t)> pick = [&](int32_t g, int32_t from, int32_t left) {
    if (left == 0) {
      if (g + 1 < p.groups()) {
        pick(g + 1, p.first_column(g + 1), p.nsel[g + 1]);
      } else {
        visit(chosen);
      }
      return;
    }
    const int32_t end = p.first_column(g) + p.ncand[g];
    for (int32_t j = from; j + left <= end; ++j) {
      chosen.push_back(j);
      pick(g, j + 1, left - 1);
      chosen.pop_back();
    }
  };
  pick(0, 0, p.nsel[0]);
}

inline Choice as_choice(const PlanProblem& p, const std::vector<int32_t>& chosen) {
  Choice choice(static_cast<size_t>(p.columns()), 0);
  for (const int32_t j : chosen) choice[j] = 1;
  return choice;
}

}  // namespace dgsel::testing

#endif  // DGSEL_PLAN_TEST_PLANS_H_
