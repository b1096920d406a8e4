// One run of dgsel-plan: the data file read and checked as dgsel reads it, dgsel's own
// selection solved beside it, the plan (or the frontier) searched, the summary printed and the
// files asked for written.
#ifndef DGSEL_PLAN_PLAN_H_
#define DGSEL_PLAN_PLAN_H_

#include <ostream>

#include "plan/options.h"

namespace dgsel {

// Plans for the data file the options name; returns the exit status (see options.h). A data
// check that fails prints dgsel's message as the console shows it.
int run_plan(const PlanOptions& options, std::ostream& out, std::ostream& err);

// The same, from the command line: parses it and checks the output files first (status 2 for
// a usage error, before anything is read).
int plan_main(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace dgsel

#endif  // DGSEL_PLAN_PLAN_H_
