// The core of dgsel as a library: a run's tables, reading and checking a data file into them,
// solving the selection LP, choosing the selected individuals (the S marks) and the report's
// bytes. dgsel's dialogue and the companion programs run a selection through these calls
// only; nothing here prints on the console or ends the process.
//
// Every step returns an Outcome (outcome.h): kDone when it did its work, else what stopped
// it, typed, with what it names. The steps that may end with each kind say so below. The
// programs turn outcomes into their own texts (dgsel's console messages: driver/messages.h)
// and exit statuses.
//
// Diagnostics. Warnings and errors of the reading (bad bytes, numbers out of range, ...) are
// printed on the stream of the Diagnostics given, as they occur, and counted there; so is a
// fatal diagnostic (a file that cannot be opened, read or written, the end of the data file
// in the middle of a read, the tenth error of one kind, memory that cannot be obtained),
// which then also comes back as the step's kFatal outcome. diag.exit_status is the highest
// level reported so far (0, 4, 8, 16). A program calls finish_diagnostics(diag) once when
// its run ends, whatever the outcome, to print the counts of warnings not printed.
//
// Tables. The caller owns the RunTables and hands them to each step in turn: read, then
// solve, then choose, then render. A step reads what the steps before it left and writes its
// own part (see each call). After a step that did not end with kDone, what it wrote is as
// its call says and what the steps before it left stays valid (a failed solve leaves the data
// read, for one), but the steps after it are not to be taken; reading data into the tables
// again starts a new run. Memory is allocated when the tables are made (about 40 MB at the
// fixed capacities) and by the solver for its work arrays; the steps' outcomes tell when it
// cannot be had.
//
// State. The core keeps none of its own between calls: what a call uses is in the tables, the
// Diagnostics and the arguments it is given. The solver shares its sweeps among threads that
// live for one solve; a call returns only when they are done.
//
//   std::unique_ptr<RunTables> tables;
//   Outcome outcome = new_run_tables(tables, diag);
//   if (outcome.ok()) outcome = read_data("data.txt", *tables, diag);
//   if (outcome.ok()) outcome = solve_selection_lp(*tables, diag);
//   if (outcome.ok()) {
//     const ReportInput chosen = choose_all_selected(*tables);  // the lists and S marks
//     std::string report;
//     outcome = render_report_bytes(chosen, report, diag);
//   }
#ifndef DGSEL_DRIVER_SELECTION_H_
#define DGSEL_DRIVER_SELECTION_H_

#include <memory>
#include <string>
#include <string_view>

#include "driver/outcome.h"
#include "driver/tables.h"
#include "lp/model.h"
#include "report/report.h"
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

// Every table of one run, at its fixed capacity: the parameters and candidates read from the
// data file (params, candidates), their EBVs' sums and standard deviations per group and
// trait (stats), and the LP's arrays with the candidates' LP values (lp.lpval).
struct RunTables {
  RunParams params;
  CandidateTable candidates;
  TraitStats stats;
  LpArrays lp;
};

// Makes a run's tables, every entry zero, into `tables`. Ends with kDone, or kFatal when the
// memory cannot be had ("the run's tables"); `tables` is then empty.
Outcome new_run_tables(std::unique_ptr<RunTables>& tables, Diagnostics& diag);

// The phases' views of the run's tables (pointers into them, valid while the tables live).
SelectionInput selection_input(const RunTables& tables);
ReportInput report_input(RunTables& tables);

// Reads the data file `file_name` into
// `tables` (params with iref, candidates in data-file order, stats) and checks it, then closes
// it. The name is used as it is given: a caller holding names in blank-padded fields trims
// them first. Ends with
//   kDone       every check passed: the tables hold the run, ready to solve;
//   kDataCheck  the first check that failed (data_check names it); the tables hold what was
//               read up to it;
//   kFatal      the file cannot be opened, read or closed, it ends in the middle of a read,
//               the tenth error of one kind, or no memory for its lines ("the data file's
//               lines"); the tables hold what was read up to it.
// A table entry beyond the run's candidates is left as it was. Reading the same tables again
// replaces every entry the new run uses.
Outcome read_data(std::string_view file_name, RunTables& tables, Diagnostics& diag);

// The same from `data`, a source opened by the caller (a test's text, a fuzz input, a stream).
// `data` is closed once every check has passed (a failing close then ends with kFatal); after
// another outcome its owner closes it.
Outcome read_data(LineSource& data, RunTables& tables, Diagnostics& diag);

// Builds the selection LP from tables that read_data filled (kDone) and solves it as
// `solver` says (iteration limit, threads; the default is dgsel's). `stats`, when given,
// receives what the solver counted, as far as it got. Ends with
//   kDone            optimal shares: tables.lp.lpval[g][i] is the share of group g's (i+1)-th
//                    candidate in data-file order;
//   kInfeasible      no feasible shares (phase1_iterations: the iterations phase 1 took);
//   kIterationLimit  phase 1 or 2 passed the limit (phase);
//   kOverflow        a coefficient is not finite (group, id of the first such candidate in
//                    column order); nothing was solved;
//   kBrokenSolution  the solver's shares do not meet the LP rebuilt from the data (check, the
//                    measures); lpval holds those shares, as after kDone;
//   kFatal           no memory for the solver's work arrays ("the solver's work arrays").
// tables.lp's other arrays are overwritten either way; params, candidates and stats are only
// read. After kInfeasible and kIterationLimit group 1's lpval holds zeros over the LP's
// columns.
Outcome solve_selection_lp(RunTables& tables, Diagnostics& diag, const SolverContext& solver = {},
                           SolverStats* stats = nullptr);

// After a solve that returned shares: orders every group into its list (candidates.idno and
// lp.lpval in list order, candidates.ebvrow each entry's EBV row); the first nsel entries of
// each group's list are its selected individuals (the S marks). Cannot fail.
ReportInput choose_all_selected(RunTables& tables);

// The whole report file's bytes (Shift-JIS, every line ended by CR LF) into `report`, for
// lists that choose_all_selected ordered. Ends with kDone, or kFatal when the memory for them
// cannot be had ("the report"); `report` is then empty.
Outcome render_report_bytes(const ReportInput& input, std::string& report, Diagnostics& diag);

// Creates or replaces the report file `file_name` with `report`: exactly that file when kDone;
// kFatal when it cannot be opened, written or closed, or no memory for it ("the report file"),
// and then an existing regular file of that name is left as it was.
Outcome write_report(std::string_view file_name, std::string_view report, Diagnostics& diag);

// The computation of a run on an open data file, each step while the one before ended with
// kDone: reads and checks it (closing it), solves the selection LP, chooses the selected
// individuals and renders the report's bytes into `report`. Returns the first outcome other
// than kDone, or kDone with the report rendered.
Outcome select_and_report(LineSource& data, RunTables& tables, Diagnostics& diag,
                          std::string& report, const SolverContext& solver = {},
                          SolverStats* stats = nullptr);

}  // namespace dgsel

#endif  // DGSEL_DRIVER_SELECTION_H_
