#include "explain/explain.h"

#include <chrono>
#include <sstream>
#include <string>
#include <utility>

#include "driver/selection.h"
#include "explain/console/summary.h"
#include "explain/csv/csv.h"
#include "explain/explained_run.h"
#include "explain/figures/explanation.h"
#include "explain/json/explain_json.h"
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

// The run as a JSON document, when the options ask for one, with the exit status the run
// ends with: the diagnostics so far decide it, and a later one is fatal and leaves no file.
MaybeFatal write_json(const ExplainOptions& options, const Explanation& explanation,
                      OutcomeKind kind, Diagnostics& diag) {
  if (options.json_file.empty()) return std::nullopt;
  return write_report_file(options.json_file,
                           render_explain_json(explanation, kind, diag.exit_status), diag);
}

// Explains the data file as the options ask; returns the outcome of the run's first step that
// did not end with kDone, or of the solve.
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
    Explanation& unexplained = run.explanation;
    unexplained.data_file = options.data_file;
    unexplained.plan_file = names.file;
    unexplained.solver_message = console_lines_to_utf8(message);
    if (MaybeFatal not_written = write_json(options, unexplained, outcome.kind, diag)) {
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
  if (!stop) stop = write_json(options, explanation, outcome.kind, diag);
  if (!stop && !options.report_file.empty() && outcome.ok()) {
    stop = write_report_file(options.report_file, render_report(report_input(*run.tables)), diag);
  }
  return stop ? fatal_outcome(std::move(*stop)) : outcome;
}

}  // namespace

int run_explain(const ExplainOptions& options, const PlanNames& names, std::ostream& out,
                std::ostream& err) {
  Diagnostics diag(err);
  std::istringstream no_input;
  Console console{no_input, out, &diag};
  (void)with_memory(diag, "the explanation", [&] { explain(options, names, console, diag); });
  finish_diagnostics(diag);
  return diag.exit_status;
}

int explain_main(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  ExplainOptions options;
  switch (parse_options(argc, argv, options, out, err)) {
    case Request::kFinished:
      return 0;
    case Request::kUsageError:
      return 2;
    case Request::kRun:
      break;
  }
  PlanNames names;
  if (const int status = read_plan_names(options.plan_file, names, err); status != 0) return status;
  return run_explain(options, names, out, err);
}

}  // namespace dgsel
