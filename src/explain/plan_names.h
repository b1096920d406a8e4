// The traits' names and units from dgsel-plan's plan file (--plan), for the page: the file is
// read and checked before the run, its names put on the explanation once the data file has
// told how many traits there are. dgsel-explain takes nothing else from it.
#ifndef DGSEL_EXPLAIN_PLAN_NAMES_H_
#define DGSEL_EXPLAIN_PLAN_NAMES_H_

#include <ostream>
#include <string>

#include "explain/figures/explanation.h"
#include "planfile/plan_file.h"

namespace dgsel {

struct PlanNames {
  std::string file;  // as the command line names it; empty: no plan file
  PlanFile plan;
};

// Reads the plan file `file` names (none when it is empty). Returns the exit status: 0 when it
// is read, 2 (a usage error, as dgsel-plan has it) for a mistake in it, one line on `err`
// naming its line, and 16 when the file cannot be read, its fatal diagnostic on `err`.
int read_plan_names(const std::string& file, PlanNames& names, std::ostream& err);

// Puts the plan file's names and units on the explanation's traits. A trait the data file does
// not have is named on `err`, one line, and its name is not used.
void name_traits(const PlanNames& names, Explanation& explanation, std::ostream& err);

}  // namespace dgsel

#endif  // DGSEL_EXPLAIN_PLAN_NAMES_H_
