// dgsel-plan's search on the benchmark runs, step by step: the LP relaxation (its time and
// bound), the exchanges' plan (its time and k), the wider pairs' plan (its time and k), the
// candidates the reduced costs leave free, CBC's branch and bound, and the plan's k, bound and gap
// at the end; then the relaxation's rounding (its k and drift) and the exchanges made, from the
// same relaxation again.
//
//   plan_bench [--full] [--mid] [--small] [--max-drift TAU] [--seconds S] [--gap G]
//              [--write-lp DIR]
//
// --full: run_bench's data file, LP type 0 with 40000 male and 60000 female candidates, 20
// traits, 200 and 2000 to select; --mid: LP type 1 with 18000 candidates and 900 to select
// (both when neither is given); --small a tenth of each. --max-drift (0.01), --seconds (300)
// and --gap (0.0001) are dgsel-plan's options. The targets: the full run within 1 % of its
// bound in 300 s, the mid-size one proven. Nothing is timed against a limit: the figures are
// for the closing notes, measured by hand. --write-lp writes each run's MILP (the most k at
// --max-drift) to DIR/full.lp and DIR/mid.lp instead of searching, for other solvers to be run
// on the same model.
#include <Cbc_C_Interface.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "bench/bench_runs.h"
#include "plan/dgsel_run.h"
#include "plan/model/milp.h"
#include "plan/solve/plan_search.h"
#include "plan/solve/swap_search.h"
#include "textio/source.h"
#include "tools/datagen.h"

namespace dgsel {
namespace {

struct Options {
  bool full = false;
  bool mid = false;
  bool small = false;
  double max_drift = 0.01;
  double seconds = 300.0;
  double gap = 1.0e-4;
  std::string lp_folder;  // empty: search
};

const char* status_name(PlanSearchStatus::Value status) {
  switch (status) {
    case PlanSearchStatus::kProven:
      return "proven";
    case PlanSearchStatus::kStopped:
      return "time limit";
    case PlanSearchStatus::kNoPlan:
      return "no plan";
    case PlanSearchStatus::kNotFound:
      return "none found";
    case PlanSearchStatus::kFailed:
      break;
  }
  return "failed";
}

// The MILP as CBC loads it, written as `name`.lp: the model other solvers are run on.
bool write_lp(const Milp& milp, const std::string& name) {
  Cbc_Model* model = Cbc_newModel();
  Cbc_loadProblem(model, milp.ncol, milp.nrow, milp.start.data(), milp.row.data(),
                  milp.value.data(), milp.col_lower.data(), milp.col_upper.data(),
                  milp.objective.data(), milp.row_lower.data(), milp.row_upper.data());
  for (int32_t c = 0; c < milp.binaries(); ++c) Cbc_setInteger(model, c);
  Cbc_setObjSense(model, -1.0);
  Cbc_writeLp(model, name.c_str());  // adds the extension
  Cbc_deleteModel(model);
  const std::string file = name + ".lp";
  if (std::FILE* written = std::fopen(file.c_str(), "r")) {
    std::fclose(written);
    std::printf("  the MILP is in %s\n", file.c_str());
    return true;
  }
  std::fprintf(stderr, "plan_bench: %s cannot be written\n", file.c_str());
  return false;
}

// Runs the search on one benchmark run and prints its steps.
bool bench(const char* name, const DataFileOptions& run, const Options& o) {
  const std::string text = generate_data_file(run);
  std::istringstream in(text);
  std::ostringstream diagnostics;
  Diagnostics diag(diagnostics);
  StreamLineSource source(in, "bench.txt", diag);
  DgselRun dgsel_run;
  if (!read_dgsel_data(source, dgsel_run, diag).ok()) {
    std::fprintf(stderr, "plan_bench: the generated file does not read\n");
    return false;
  }
  const PlanProblem problem = plan_problem(dgsel_run);
  std::printf("%s: LP type %d, %d + %d candidates, %d traits, nsel %d/%d, max drift %g, %g s\n",
              name, problem.lptype, problem.ncand[0], problem.ncand[1], problem.ntrait,
              problem.nsel[0], problem.nsel[1], o.max_drift, o.seconds);
  if (!o.lp_folder.empty()) {
    const Milp milp = build_milp(problem, PlanGoal::kMostGain, o.max_drift, pinned_states(problem));
    return write_lp(milp, o.lp_folder + "/" + name);
  }
  RelaxationSolver relaxations;
  PlanSearchOptions options;
  options.gap = o.gap;
  const auto start = std::chrono::steady_clock::now();
  const PlanSearch s = search_plan(problem, PlanGoal::kMostGain, o.max_drift, {}, options,
                                   Deadline(o.seconds), relaxations);
  const double total =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double bound = s.relaxation_bound;
  std::printf("  relaxation  %8.2f s  bound %.6f\n", s.relaxation_seconds, bound);
  if (std::isnan(s.swap_value)) {
    std::printf("  exchanges   %8.2f s  no plan\n", s.swap_seconds);
  } else {
    std::printf("  exchanges   %8.2f s  k %.6f  (%.3f %% below the relaxation)\n", s.swap_seconds,
                s.swap_value, 100.0 * (bound - s.swap_value) / std::fabs(bound));
  }
  if (!std::isnan(s.pair_value)) {
    std::printf("  pairs       %8.2f s  k %.6f  (%.3f %% below the relaxation)\n", s.pair_seconds,
                s.pair_value, 100.0 * (bound - s.pair_value) / std::fabs(bound));
  }
  // The rounding and the exchanges again, for what they are (the same relaxation, warm).
  const std::vector<Fixed> pinned = pinned_states(problem);
  const Milp milp = build_milp(problem, PlanGoal::kMostGain, o.max_drift, pinned);
  const Relaxation relaxation = relaxations.solve(milp);
  const PlanFigures rounded =
      plan_figures(problem, round_relaxation(problem, milp, relaxation, pinned));
  std::printf("    rounding             k %.6f  max drift %.5f, %s\n", rounded.k, rounded.max_drift,
              meets_rules(problem, o.max_drift, rounded) ? "meets the limit" : "breaks the limit");
  SwapCounts counts;
  (void)swap_search(problem, PlanGoal::kMostGain, o.max_drift, milp, relaxation, pinned, {},
                    Deadline(o.seconds), &counts);
  std::printf("    exchanges            %d single, %d pairs\n", counts.singles, counts.pairs);
  std::printf("  fixing                 %d of %d candidates left free\n", s.free_candidates,
              problem.columns());
  std::printf("  branch      %8.2f s\n", s.branch_seconds);
  if (s.status == PlanSearchStatus::kProven || s.status == PlanSearchStatus::kStopped) {
    std::printf("  plan        %8.2f s  %s: k %.6f  bound %.6f  gap %.3f %%  max drift %.5f\n",
                total, status_name(s.status), s.value, s.bound, 100.0 * s.gap, s.figures.max_drift);
  } else {
    std::printf("  plan        %8.2f s  %s (bound %.6f)\n", total, status_name(s.status), s.bound);
  }
  return true;
}

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&](double& target) {
      if (i + 1 >= argc) return false;
      target = std::atof(argv[++i]);
      return true;
    };
    if (arg == "--full") {
      o.full = true;
    } else if (arg == "--mid") {
      o.mid = true;
    } else if (arg == "--small") {
      o.small = true;
    } else if (arg == "--max-drift") {
      if (!value(o.max_drift)) return false;
    } else if (arg == "--seconds") {
      if (!value(o.seconds)) return false;
    } else if (arg == "--gap") {
      if (!value(o.gap)) return false;
    } else if (arg == "--write-lp" && i + 1 < argc) {
      o.lp_folder = argv[++i];
    } else {
      return false;
    }
  }
  if (!o.full && !o.mid) o.full = o.mid = true;
  return true;
}

}  // namespace
}  // namespace dgsel

int main(int argc, char** argv) {
  dgsel::Options options;
  if (!dgsel::parse(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: plan_bench [--full] [--mid] [--small] [--max-drift TAU] [--seconds S] "
                 "[--gap G] [--write-lp DIR]\n");
    return 2;
  }
  const int32_t divisor = options.small ? 10 : 1;
  bool ok = true;
  if (options.full) ok = dgsel::bench("full", dgsel::bench_run(false, divisor), options) && ok;
  if (options.mid) ok = dgsel::bench("mid", dgsel::bench_run(true, divisor), options) && ok;
  return ok ? 0 : 1;
}
