#include "explain/diagnosis.h"

namespace dgsel {

void diagnose_infeasible(const RunTables&, Explanation&, Console&, Diagnostics&) {}

}  // namespace dgsel
