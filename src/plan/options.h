// dgsel-plan's command line.
#ifndef DGSEL_PLAN_OPTIONS_H_
#define DGSEL_PLAN_OPTIONS_H_

#include <optional>
#include <ostream>
#include <string>

namespace dgsel {

struct PlanOptions {
  std::string data_file;
  std::string plan_file;            // empty: none
  std::string csv_file;             // empty: no CSV
  std::string json_file;            // empty: no JSON
  std::string html_file;            // empty: no page
  std::optional<double> max_drift;  // none: the frontier
  double time_limit = 60.0;         // seconds, the whole run
  double gap = 1.0e-4;              // a plan proven within this relative gap counts as optimal
  bool force = false;               // existing output files may be replaced
};

// What the command line asks for.
enum class PlanRequest {
  kRun,         // plan as the options say
  kFinished,    // help or version printed: exit with status 0
  kUsageError,  // one line on `err` said why: exit with status 2
};

// Parses the arguments (argv[0] is the program). --help and --version print to `out`; a usage
// error prints one line naming the problem to `err`.
PlanRequest parse_plan_options(int argc, const char* const* argv, PlanOptions& options,
                               std::ostream& out, std::ostream& err);

}  // namespace dgsel

#endif  // DGSEL_PLAN_OPTIONS_H_
