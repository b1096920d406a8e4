#include "explain/explain.h"

#include <array>
#include <chrono>
#include <sstream>
#include <string>
#include <utility>

#include "driver/selection.h"
#include "explain/console/summary.h"
#include "explain/csv/csv.h"
#include "explain/exit_status.h"
#include "explain/explained_run.h"
#include "explain/figures/explanation.h"
#include "explain/json/explain_json.h"
#include "explain/outputs/output_rule.h"
#include "explain/page/page.h"
#include "explain/page/page_frame.h"
#include "explain/plan_names.h"
#include "explain/text/encoding.h"
#include "textio/clock.h"
#include "textio/console.h"
#include "textio/files.h"

namespace dgsel {
namespace {

using Clock = std::chrono::steady_clock;

// Writes to the console; a console that cannot be written is fatal, as in dgsel.
MaybeFatal print(Console& console, std::string_view text) {
  console.out << text;
  return flush_console(console);
}

// Why the file of an output asked for is not written, after an outcome that ends the run
// before anything is explained.
std::string_view why_nothing_written(OutcomeKind kind) {
  return kind == OutcomeKind::kOverflow ? "the values are too large"
                                        : "the data file fails a check";
}

// Why dgsel's report is not written: dgsel writes it only for optimal shares.
std::string_view why_no_report(OutcomeKind kind) {
  switch (kind) {
    case OutcomeKind::kInfeasible:
      return "there are no feasible shares, and dgsel writes no report without them";
    case OutcomeKind::kIterationLimit:
      return "the solve stopped at its iteration limit, and dgsel writes no report then";
    default:
      break;
  }
  return "the shares failed their check, and dgsel writes no report then";
}

// The files the options ask for besides the JSON document (which every run writes), in the
// order they are written.
std::array<NamedFile, 3> outputs_of(const ExplainOptions& options) {
  return {{{"--csv", options.csv_file},
           {"--html", options.html_file},
           {"--report", options.report_file}}};
}

// The exit status of a run that ended with `outcome`.
int exit_status_of(const Outcome& outcome, const Diagnostics& diag) {
  int status = kExitFatal;
  switch (outcome.kind) {
    case OutcomeKind::kDone:
      status = kExitSuccess;
      break;
    case OutcomeKind::kDataCheck:
      status = kExitDataFile;
      break;
    case OutcomeKind::kInfeasible:
      status = kExitNoSolution;
      break;
    case OutcomeKind::kIterationLimit:
      status = kExitGaveUp;
      break;
    case OutcomeKind::kOverflow:
    case OutcomeKind::kBrokenSolution:
      status = kExitFailedCheck;
      break;
    case OutcomeKind::kFatal:
      break;
  }
  return exit_status_with(status, diag);
}

// The run as a JSON document, when the options ask for one, with the exit status the run
// ends with: the diagnostics so far decide it, and a later one is fatal and leaves no file.
MaybeFatal write_json(const ExplainOptions& options, const Explanation& explanation,
                      const Outcome& outcome, Diagnostics& diag) {
  if (options.json_file.empty()) return std::nullopt;
  return write_report_file(
      options.json_file,
      render_explain_json(explanation, outcome.kind, exit_status_of(outcome, diag)), diag);
}

// Explains the data file as the options ask; returns the outcome of the run's first step that
// did not end with kDone, or of the solve. A file asked for and not written is named on
// standard error, with why.
Outcome explain(const ExplainOptions& options, const PlanNames& names, Console& console,
                Diagnostics& diag) {
  const auto start = Clock::now();
  const PageRun page_run{page_date(local_time_now()), options.csv_file};
  ExplainedRun run;
  const Outcome outcome = read_and_solve(options.data_file, run, diag);
  // A failed check, and an overflow (a check of the data too), show dgsel's message alone.
  if (outcome.kind == OutcomeKind::kDataCheck || outcome.kind == OutcomeKind::kOverflow) {
    const std::string message = dgsel_console_text(outcome);
    if (MaybeFatal not_shown = print(console, sjis_for_console(message))) {
      return fatal_outcome(std::move(*not_shown));
    }
    for (const NamedFile& output : outputs_of(options)) {
      if (output.name.empty()) continue;
      say_not_written("dgsel-explain", output.name, why_nothing_written(outcome.kind), *diag.err);
    }
    // The JSON document says what stopped the run.
    Explanation& unexplained = run.explanation;
    unexplained.data_file = options.data_file;
    unexplained.plan_file = names.file;
    unexplained.solver_message = console_lines_to_utf8(message);
    if (MaybeFatal not_written = write_json(options, unexplained, outcome, diag)) {
      return fatal_outcome(std::move(*not_written));
    }
    return outcome;
  }
  if (outcome.kind == OutcomeKind::kFatal) return outcome;
  Explanation& explanation = run.explanation;
  explanation.data_file = options.data_file;
  if (MaybeFatal no_memory = find_figures(run, diag)) return fatal_outcome(std::move(*no_memory));
  explanation.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  name_traits(names, explanation, *diag.err);

  const RunTables& tables = *run.tables;
  MaybeFatal stop = print(console, utf8_for_console(render_summary(explanation)));
  if (!stop && !options.csv_file.empty()) {
    stop = write_report_file(options.csv_file, render_csv(tables, explanation), diag);
  }
  if (!stop && !options.html_file.empty()) {
    stop = write_report_file(options.html_file, render_page(tables, explanation, page_run), diag);
  }
  if (!stop) stop = write_json(options, explanation, outcome, diag);
  if (!stop && !options.report_file.empty()) {
    if (outcome.ok()) {
      stop = write_report_file(options.report_file, render_report(report_input(*run.tables)), diag);
    } else {
      say_not_written("dgsel-explain", options.report_file, why_no_report(outcome.kind), *diag.err);
    }
  }
  return stop ? fatal_outcome(std::move(*stop)) : outcome;
}

}  // namespace

int run_explain(const ExplainOptions& options, const PlanNames& names, std::ostream& out,
                std::ostream& err) {
  Diagnostics diag(err);
  std::istringstream no_input;
  Console console{no_input, out, &diag};
  Outcome outcome = fatal_outcome(Fatal{});
  (void)with_memory(diag, "the explanation",
                    [&] { outcome = explain(options, names, console, diag); });
  finish_diagnostics(diag);
  return exit_status_of(outcome, diag);
}

int explain_main(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  ExplainOptions options;
  switch (parse_options(argc, argv, options, out, err)) {
    case Request::kFinished:
      return kExitSuccess;
    case Request::kUsageError:
      return kExitUsage;
    case Request::kRun:
      break;
  }
  PlanNames names;
  if (const int status = read_plan_names(options.plan_file, names, err); status != 0) return status;
  return run_explain(options, names, out, err);
}

}  // namespace dgsel
