// The exit statuses of the companions, dgsel-explain and dgsel-plan, as their --help, manual
// pages and the guide list them. dgsel keeps its own (the highest level of its diagnostics).
#ifndef DGSEL_EXPLAIN_EXIT_STATUS_H_
#define DGSEL_EXPLAIN_EXIT_STATUS_H_

#include "textio/diag.h"

namespace dgsel {

inline constexpr int kExitSuccess = 0;  // optimal shares; dgsel-plan: a plan, proven or not
inline constexpr int kExitUsage = 2;    // the command line or the plan file, or an output refused
inline constexpr int kExitNoSolution = 3;       // no feasible shares; dgsel-plan: proven, no plan
inline constexpr int kExitWarnings = kWarning;  // success, with warnings on standard error
inline constexpr int kExitDataFile = 5;         // the data file fails a check
inline constexpr int kExitGaveUp = 6;           // the iteration limit; dgsel-plan: a solver gave up
inline constexpr int kExitFailedCheck = 7;      // values too large, or shares that break the LP
inline constexpr int kExitErrors =
    kError;  // success, with errors on standard error (numbers replaced)
inline constexpr int kExitTimeNoPlan = 9;  // dgsel-plan: the time ran out before any plan
inline constexpr int kExitFatal = kFatal;  // a file cannot be read or written, no memory

// The status of a run that ended with `status`, its diagnostics counted in `diag`: a fatal
// diagnostic ends any run with kExitFatal, and a success is raised to the highest level of the
// diagnostics, warnings (kExitWarnings) or errors (kExitErrors); any other status stays.
inline int exit_status_with(int status, const Diagnostics& diag) {
  if (diag.exit_status >= kFatal) return kExitFatal;
  return status == kExitSuccess ? diag.exit_status : status;
}

}  // namespace dgsel

#endif  // DGSEL_EXPLAIN_EXIT_STATUS_H_
