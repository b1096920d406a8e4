// The computation of a run without its dialogue: the run's tables, reading and checking the
// data file, the selection LP, the choice of the selected individuals and the report. The
// dialogue program and the explaining one both run it.
#ifndef DGSEL_DRIVER_SELECTION_H_
#define DGSEL_DRIVER_SELECTION_H_

#include <new>
#include <string>
#include <string_view>

#include "driver/tables.h"
#include "lp/model.h"
#include "report/report.h"
#include "textio/console.h"
#include "textio/diag.h"
#include "textio/source.h"

namespace dgsel {

// The limits of the run's tables and those of the phases that read them are declared where
// each is used; this is the one place that sees them all, so a change that breaks their
// relation stops here.
static_assert(kReportTraits == kMaxTraits, "the report holds every trait of the data file");
static_assert(kLpMaxColumns >= kMaxCandidates, "one LP column per candidate");
static_assert(kLpMaxRows >= 2 + kMaxTraits - 1,
              "two share rows and one proportionality row per trait but the reference");
static_assert(kLpVarCapacity >= kLpMaxColumns + kLpMaxRows,
              "the solver adds one artificial variable per row behind the columns");

// Every table of one run, at its fixed capacity.
struct RunTables {
  RunParams params;
  CandidateTable candidates;
  TraitStats stats;
  LpArrays lp;
};

// The phases' views of the run's tables.
SelectionInput selection_input(const RunTables& tables);
ReportInput report_input(RunTables& tables);

// Runs one step of a run. Memory that the step cannot obtain is a fatal diagnostic that names
// what the memory was for.
template <typename Step>
decltype(auto) needing_memory(Diagnostics& diag, std::string_view what, Step&& step) {
  try {
    return step();
  } catch (const std::bad_alloc&) {
    fatal(diag, DiagKind::kNoMemory, what);
  }
}

// Reads and checks the open data file into the tables, closing it. A failed check writes its
// message on the console and stops the run.
void read_selection_data(LineSource& data, RunTables& tables, Console& console, Diagnostics& diag);

// Builds and solves the selection LP of the tables' run (lpval), as `solver` says: a failure
// stops the run, unless the context asks to carry on (then its stats say how the solve
// ended).
void solve_selection_lp(RunTables& tables, SolverContext& solver);

// Orders every group into its list (lpval and idno in list order, each entry's EBV row).
ReportInput choose_all_selected(RunTables& tables);

// The computation of a run on an open data file: reads and checks it (closing it), solves
// the selection LP, chooses the selected individuals and returns the report's bytes.
// `solver` carries the console and diagnostics that the phases report to; a failed check or
// solve stops the run (RunStopped).
std::string select_and_report(LineSource& data, RunTables& tables, SolverContext& solver);

}  // namespace dgsel

#endif  // DGSEL_DRIVER_SELECTION_H_
