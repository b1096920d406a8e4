/*
 * Leaves the explanation untouched and renders the diagnosis as empty text.
 */
#include "explain/diagnosis.h"

namespace dgsel {

void diagnose_infeasible(const RunTables&, Explanation&, Console&, Diagnostics&) {}

std::string render_diagnosis(const Explanation&) { return {}; }

}  // namespace dgsel
