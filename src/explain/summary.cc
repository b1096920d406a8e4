/*
 * Heads the solver's message with the program's and data file's names.
 */
#include "explain/summary.h"

namespace dgsel {

std::string render_summary(const Explanation& explanation) {
  return "dgsel-explain: " + explanation.data_file + "\n" + explanation.solver_message;
}

}  // namespace dgsel
