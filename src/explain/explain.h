// One run of dgsel-explain: the data file read, checked and solved exactly as dgsel does it,
// then explained on the console and, as asked, in a CSV file, a page and dgsel's report.
#ifndef DGSEL_EXPLAIN_EXPLAIN_H_
#define DGSEL_EXPLAIN_EXPLAIN_H_

#include <ostream>

#include "explain/options.h"
#include "explain/plan_names.h"

namespace dgsel {

// Explains the data file the options name, its traits named as the plan file read (`names`)
// names them; returns the exit status (explain/exit_status.h): 0 for optimal shares, raised
// to 4 or 8 by the diagnostics of the reading on `err`, or the status of the outcome that
// ended the run (3, 5, 6, 7, 16). A data check that fails, and a solve that stops, print
// dgsel's message as the console shows it; a solve without feasible shares or stopped by its
// iteration limit is explained further. An output asked for and not written (nothing is
// written after a data check fails, and dgsel's report only for optimal shares) is named on
// `err`, one line each, with why.
int run_explain(const ExplainOptions& options, const PlanNames& names, std::ostream& out,
                std::ostream& err);

// The same, from the command line: parses it and reads the plan file first (exit status 2 for
// a usage error or a mistake in the plan file).
int explain_main(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace dgsel

#endif  // DGSEL_EXPLAIN_EXPLAIN_H_
