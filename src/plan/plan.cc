/*
 * Takes a run from the parsed command line to its exit status. The plan file is parsed first, then
 * the data read, the problem built and the plan file applied to it, dgsel's selection solved, the
 * search run, and last the summary and files written. One PlanResult is filled along the way, and
 * the outputs are rendered from it. A mistake the run can name returns its own status; a fatal
 * diagnostic leaves any step as the exception Stopped, which ends in run_plan. Each later step
 * relies on the ones before it, so their order matters.
 */
#include "plan/plan.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "explain/exit_status.h"
#include "explain/outputs/output_rule.h"
#include "explain/page/page_frame.h"
#include "explain/text/encoding.h"
#include "explain/text/number_text.h"
#include "plan/dgsel_run.h"
#include "plan/output/plan_csv.h"
#include "plan/output/plan_json.h"
#include "plan/output/plan_page.h"
#include "plan/output/summary.h"
#include "plan/plan_result.h"
#include "plan/planfile/plan_rules.h"
#include "plan/solve/frontier.h"
#include "textio/clock.h"
#include "textio/console.h"
#include "textio/files.h"
#include "textio/platform.h"

namespace dgsel {
namespace {

using Clock = std::chrono::steady_clock;

// The output files the command line asks for (an empty name: not asked for).
std::vector<NamedFile> outputs(const PlanOptions& options) {
  // write_outputs picks the renderer by the first word of each entry and takes whatever it does
  // not know for the page, so a new kind of output needs an entry here and a branch there.
  return {
      {"--csv", options.csv_file}, {"--json", options.json_file}, {"--html", options.html_file}};
}

// The run's outputs as the rule of every companion allows them: one line on `err`, and true,
// for an output refused.
bool refused_output(const PlanOptions& options, std::ostream& err) {
  const std::vector<NamedFile> inputs = {{"the data file", options.data_file},
                                         {"the plan file", options.plan_file}};
  return !outputs_allowed("dgsel-plan", outputs(options), inputs, options.force, err);
}

// Ends the run on a fatal diagnostic, which the step that met it has printed.
struct Stopped {};

// Lets the callers go on without testing each step's result. The exception carries nothing, since
// the message is already out.
void stop_on(MaybeFatal fatal) {
  if (fatal) throw Stopped{};
}

// Writes to the console; a console that cannot be written is fatal, as in dgsel.
void print(Console& console, std::string_view utf8) {
  // The flush makes a console error surface here: the summary is printed before the output files
  // are written, so a console that fails leaves them unwritten.
  console.out << utf8_for_console(utf8);
  stop_on(flush_console(console));
}

// The plan file's text, its lines joined by LF.
std::string plan_file_text(const std::string& name, Diagnostics& diag) {
  std::string text;
  stop_on(read_plan_file_text(name, diag, text));
  return text;
}

// kStopped counts as a plan too: the search ended with one in hand, and whether it was proven
// stays readable in the search's own status. kFailed leaves the switch, so a value outside the
// enum ends as a failure as well.
PlanOutcome outcome_of(PlanSearchStatus::Value status) {
  switch (status) {
    case PlanSearchStatus::kProven:
    case PlanSearchStatus::kStopped:
      return PlanOutcome::kPlan;
    case PlanSearchStatus::kNoPlan:
      return PlanOutcome::kNoPlan;
    case PlanSearchStatus::kNotFound:
      return PlanOutcome::kNotFound;
    case PlanSearchStatus::kFailed:
      break;
  }
  return PlanOutcome::kFailed;
}

int exit_status_of(PlanOutcome outcome) {
  switch (outcome) {
    case PlanOutcome::kPlan:
      return kExitSuccess;
    case PlanOutcome::kNoPlan:
      return kExitNoSolution;
    case PlanOutcome::kNotFound:
      return kExitTimeNoPlan;
    case PlanOutcome::kFailed:
      break;
  }
  return kExitGaveUp;
}

// Searches as the options ask: one limit, or the frontier.
void search(const PlanOptions& options, const PlanProblem& problem, PlanResult& result,
            std::ostream& err) {
  // Made once for the whole search, so a second search below gets what the first one left of the
  // time limit, not a fresh allowance.
  const Deadline deadline(options.time_limit);
  SearchProgress progress(err, error_stream_is_terminal());
  PlanSearchOptions search_options;
  search_options.gap = options.gap;
  search_options.progress = &progress;
  std::vector<Choice> starts;
  // dgsel's selection gives the search a choice to start from. Without one `marked` is empty, not
  // one entry per column, and must not be handed over.
  if (result.has_dgsel_selection()) starts.push_back(result.marked);
  if (options.max_drift) {
    RelaxationSolver relaxations(deadline);
    result.limit = *options.max_drift;
    progress.step("限度" + fixed_text(result.limit, 4));
    result.plan = search_plan(problem, PlanGoal::kMostGain, result.limit, starts, search_options,
                              deadline, relaxations);
    result.outcome = outcome_of(result.plan.status);
    // No plan at that limit: the smallest limit that has one, with the time left.
    if (result.outcome == PlanOutcome::kNoPlan) {
      progress.step("計画がある最小の限度");
      RelaxationSolver least_relaxation(deadline);
      result.least =
          search_least_drift(problem, starts, search_options, deadline, least_relaxation);
      // A failure here replaces the proven kNoPlan, and the exit status becomes kExitGaveUp
      // instead of kExitNoSolution. When the time merely runs out, kNoPlan stands, as it was
      // proven at the limit asked for.
      if (result.least.status == PlanSearchStatus::kFailed) result.outcome = PlanOutcome::kFailed;
    }
    return;
  }
  result.frontier = search_frontier(problem, starts, search_options, deadline);
  const Frontier& f = result.frontier;
  if (f.has_plan()) {
    // The chosen point is copied to where a run with one limit leaves its plan, so the outputs
    // find the plan and its limit in the same fields either way. `chosen` is read only after
    // has_plan() has said yes.
    result.plan = f.points[f.chosen].search;
    result.limit = f.points[f.chosen].limit;
    result.outcome = PlanOutcome::kPlan;
  } else if (f.least.status == PlanSearchStatus::kNoPlan ||
             f.least.status == PlanSearchStatus::kFailed) {
    result.outcome = outcome_of(f.least.status);
  } else {
    // The remaining statuses are not passed to outcome_of: it would turn kProven or kStopped into
    // kPlan although the frontier has no point to show.
    result.outcome = PlanOutcome::kNotFound;
  }
}

void write_outputs(const PlanOptions& options, const PlanResult& result, const PlanProblem& problem,
                   int exit_status, Diagnostics& diag) {
  for (const NamedFile& o : outputs(options)) {
    if (o.name.empty()) continue;
    std::string content;
    if (o.what == "--csv") {
      // Only the CSV needs a plan. Without one it is skipped with a line on the error stream and
      // the loop goes on, so the JSON and the page still tell the outcome.
      if (result.outcome != PlanOutcome::kPlan) {
        say_not_written("dgsel-plan", o.name, "there is no plan to list", *diag.err);
        continue;
      }
      content = render_plan_csv(result, problem);
    } else if (o.what == "--json") {
      content = render_plan_json(result, problem, exit_status);
    } else {
      content = render_plan_page(result, problem);
    }
    stop_on(write_report_file(o.name, content, diag));
  }
}

// The files asked for, when the data file cannot be planned at all.
void nothing_written(const PlanOptions& options, std::string_view why, Diagnostics& diag) {
  for (const NamedFile& o : outputs(options)) {
    if (!o.name.empty()) say_not_written("dgsel-plan", o.name, why, *diag.err);
  }
}

int plan(const PlanOptions& options, Console& console, Diagnostics& diag) {
  // The time reported runs from here to the end of the search: reading and dgsel's own solve are
  // in it, rendering and writing are not.
  const auto start = Clock::now();
  PlanFile plan_file;
  const std::string& plan_name = options.plan_file;
  if (!plan_name.empty()) {
    std::string error;
    // Parsed before the data file is read, so a mistake in the text shows without waiting for the
    // data. Checks that need the data's traits and numbers wait for apply_plan_file.
    if (!parse_plan_file(plan_file_text(plan_name, diag), shown_name(plan_name), plan_file,
                         error)) {
      *diag.err << "dgsel-plan: " << error << "\n";
      return kExitUsage;
    }
  }

  DgselRun run;
  const Outcome read = read_dgsel_data(options.data_file, run, diag);
  // A fatal outcome has been reported already and goes out by the exception; a failed data check
  // still has to print its message below.
  if (read.kind == OutcomeKind::kFatal) throw Stopped{};
  if (!read.ok()) {
    print(console, dgsel_message(read));
    nothing_written(options, "the data file fails a check", diag);
    return kExitDataFile;
  }
  PlanProblem problem = plan_problem(run);
  PlanResult result;
  result.data_file = file_name_utf8(options.data_file);
  result.plan_file = plan_name.empty() ? "" : file_name_utf8(plan_name);
  result.date = page_date(local_time_now());
  result.max_drift = options.max_drift;
  result.gap_asked = options.gap;
  // Filled before the plan file is applied, which looks up the numbers it lists among these.
  result.ids.resize(static_cast<size_t>(run.columns()));
  for (int32_t j = 0; j < run.columns(); ++j) result.ids[j] = run.id(j);
  if (!plan_name.empty()) {
    const PlanSubject subject{problem.lptype, problem.ntrait, problem.iref,
                              problem.ncand,  problem.nsel,   result.ids};
    std::string error;
    if (!apply_plan_file(plan_file, shown_name(plan_name), subject, problem, error)) {
      *diag.err << "dgsel-plan: " << error << "\n";
      return kExitUsage;
    }
    for (int32_t t = 0; t < problem.ntrait; ++t) {
      result.labels[t] = {plan_file.traits[t].name, plan_file.traits[t].unit};
    }
  }
  for (int32_t t = 0; t < problem.ntrait; ++t) {
    // Finite EBVs can still give a standard deviation that is not: 1e200 squared is beyond the
    // largest double, about 1.8e308. The run ends here, before either solve sees such a value.
    if (!std::isfinite(problem.sd[t])) {
      print(console,
            "形質" + std::to_string(t + 1) + "の EBV が大きすぎて、標準偏差を計算できません。\n");
      nothing_written(options, "the EBVs are too large", diag);
      return kExitFailedCheck;
    }
  }

  // An outcome that is neither fatal nor an overflow does not end the run: the plan is searched
  // all the same, without dgsel's selection as a start or beside the result.
  const Outcome solved = solve_dgsel_selection(run, diag);
  if (solved.kind == OutcomeKind::kFatal) throw Stopped{};
  result.dgsel = solved.kind;
  if (solved.kind == OutcomeKind::kOverflow) {
    // A data check of dgsel's: its message alone.
    print(console, dgsel_message(solved));
    nothing_written(options, "the values are too large", diag);
    return kExitFailedCheck;
  }
  if (result.has_dgsel_selection()) {
    result.marked = run.marked;
    result.marked_figures = plan_figures(problem, result.marked);
    std::array<double, 2> sum{};
    // Adds up share times reference-trait EBV in each group. With LP type 0 the response is the
    // mean of the two groups, otherwise the one group's sum: sums of 4 and 6 give 5, and a dgain
    // of 2 makes lp_k 2.5.
    for (int32_t j = 0; j < problem.columns(); ++j) {
      sum[problem.group_of(j)] += run.share[j] * problem.ebv_of(j)[problem.iref];
    }
    const double response = problem.lptype == 0 ? (sum[0] + sum[1]) / 2.0 : sum[0];
    result.lp_k = response / problem.dgain[problem.iref];
  }

  search(options, problem, result, *diag.err);
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // The status the run ends with, warnings and errors of the reading counted, as the JSON
  // gives it.
  const int status = exit_status_with(exit_status_of(result.outcome), diag);
  print(console, render_plan_summary(result, problem));
  write_outputs(options, result, problem, status, diag);
  return status;
}

}  // namespace

int run_plan(const PlanOptions& options, std::ostream& out, std::ostream& err) {
  Diagnostics diag(err);
  // A Console needs an input stream; this run asks nothing, so it gets an empty one.
  std::istringstream no_input;
  Console console{no_input, out, &diag};
  // Stands unless plan returns: after a Stopped, the assignment below has not happened and the run
  // still ends with a failing status.
  int status = kExitFatal;
  (void)with_memory(diag, "the plan", [&] {
    try {
      status = plan(options, console, diag);
    } catch (const Stopped&) {
    }
  });
  finish_diagnostics(diag);
  // A fatal diagnostic ends the run whatever became of the plan.
  return exit_status_with(status, diag);
}

int plan_main(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  PlanOptions options;
  switch (parse_plan_options(argc, argv, options, out, err)) {
    case PlanRequest::kFinished:
      return kExitSuccess;
    case PlanRequest::kUsageError:
      return kExitUsage;
    case PlanRequest::kRun:
      break;
  }
  if (refused_output(options, err)) return kExitUsage;
  return run_plan(options, out, err);
}

}  // namespace dgsel
