// The run: the dialogue, then each phase once, in order, then the completion message.
#ifndef DGSEL_DRIVER_RUN_H_
#define DGSEL_DRIVER_RUN_H_

#include <istream>
#include <ostream>
#include <string>

#include "driver/tables.h"
#include "lp/model.h"
#include "report/report.h"
#include "textio/console.h"
#include "textio/diag.h"
#include "textio/source.h"

namespace dgsel {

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

// The computation of a run on an open data file: reads and checks it (closing it), solves
// the selection LP, chooses the selected individuals and returns the report's bytes.
// `solver` carries the console and diagnostics that the phases report to; a failed check or
// solve stops the run (RunStopped).
std::string select_and_report(LineSource& data, RunTables& tables, SolverContext& solver);

// One whole run of the program on the given console streams; returns its exit status.
int run_program(std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace dgsel

#endif  // DGSEL_DRIVER_RUN_H_
