#include "explain/explain.h"

#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "driver/selection.h"
#include "explain/csv.h"
#include "explain/explained_run.h"
#include "explain/explanation.h"
#include "explain/page.h"
#include "explain/summary.h"
#include "explain/text.h"
#include "textio/files.h"

namespace dgsel {
namespace {

using Clock = std::chrono::steady_clock;

// Everything dgsel's shared code prints (a check's message, the solver's) is Shift-JIS for
// dgsel's console; here it is caught and shown in this console's encoding.
struct CaughtConsole {
  std::istringstream no_input;
  std::ostringstream lines;
  Console console;

  explicit CaughtConsole(Diagnostics& diag) : console{no_input, lines, &diag} {}

  // Takes what was printed so far.
  std::string take() {
    std::string text = lines.str();
    lines.str({});
    return text;
  }
};

// Writes to the console; a console that cannot be written is fatal, as in dgsel.
void print(Console& console, std::string_view text) {
  console.out << text;
  flush_console(console);
}

void explain(const ExplainOptions& options, Console& console, Diagnostics& diag,
             CaughtConsole& caught) {
  const auto start = Clock::now();
  const auto data = needing_memory(diag, "the data file's lines", [&] {
    return std::make_unique<FileLineSource>(options.data_file, diag);
  });
  ExplainedRun run;
  read_and_solve(*data, run, caught.console, diag);
  Explanation& explanation = run.explanation;
  explanation.data_file = options.data_file;
  const std::string message = caught.take();
  explanation.solver_message = console_lines_to_utf8(message);
  // An overflow is a data check: dgsel's message alone, as for the others.
  if (explanation.outcome == SolveOutcome::kOverflow) {
    print(console, sjis_for_console(message));
    return;
  }
  find_figures(run, caught.console, diag);
  caught.take();
  explanation.seconds = std::chrono::duration<double>(Clock::now() - start).count();

  const RunTables& tables = *run.tables;
  const bool solved = explanation.outcome == SolveOutcome::kOptimal;
  print(console, utf8_for_console(render_summary(explanation)));
  if (!options.csv_file.empty()) {
    write_report_file(options.csv_file, render_csv(tables, explanation), diag);
  }
  if (!options.html_file.empty()) {
    write_report_file(options.html_file, render_page(tables, explanation), diag);
  }
  if (!options.report_file.empty() && solved) {
    write_report_file(options.report_file, render_report(report_input(*run.tables)), diag);
  }
}

}  // namespace

int run_explain(const ExplainOptions& options, std::ostream& out, std::ostream& err) {
  Diagnostics diag(err);
  CaughtConsole caught(diag);
  std::istringstream no_input;
  Console console{no_input, out, &diag};
  try {
    try {
      explain(options, console, diag, caught);
      stop_run(diag);
    } catch (const RunStopped&) {
      // A data check's message, or nothing after a fatal diagnostic.
      const std::string message = caught.take();
      if (!message.empty()) print(console, sjis_for_console(message));
      throw;
    } catch (const std::bad_alloc&) {
      fatal(diag, DiagKind::kNoMemory, "the explanation");
    }
  } catch (const RunStopped&) {
  }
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
  return run_explain(options, out, err);
}

}  // namespace dgsel
