// Tests' solver contexts: a console and diagnostics that keep what the solver writes.
#ifndef DGSEL_EXPLAIN_TEST_SOLVER_H_
#define DGSEL_EXPLAIN_TEST_SOLVER_H_

#include <sstream>

#include "lp/simplx.h"
#include "textio/console.h"
#include "textio/diag.h"

namespace dgsel::testing {

struct QuietSolver {
  std::istringstream no_input;
  std::ostringstream out;  // the console
  std::ostringstream err;  // the diagnostics
  Console console{no_input, out};
  Diagnostics diag{err};
  SolverContext context{console, diag};
};

}  // namespace dgsel::testing

#endif  // DGSEL_EXPLAIN_TEST_SOLVER_H_
