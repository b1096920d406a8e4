// Why a selection LP has no feasible shares, and what to ask for instead.
#ifndef DGSEL_EXPLAIN_DIAGNOSIS_H_
#define DGSEL_EXPLAIN_DIAGNOSIS_H_

#include <string>

#include "driver/selection.h"
#include "explain/explanation.h"
#include "textio/diag.h"

namespace dgsel {

// For a run whose LP is infeasible: each trait's reachable range of responses and where the
// candidates' mean lies (into the trait figures), and the nearest reachable direction from an
// auxiliary LP solved by the program's own solver, and the gains to try instead. Returns the
// fatal diagnostic of memory that cannot be had, the figures then found as far as it got.
[[nodiscard]] MaybeFatal diagnose_infeasible(const RunTables& tables, Explanation& explanation,
                                             Diagnostics& diag);

// The summary's section on an infeasible run (UTF-8, lines ended by LF): which traits are out
// of reach and how far, where the candidates' mean lies, the nearest reachable direction,
// desired gains to try instead and which traits must give way.
std::string render_diagnosis(const Explanation& explanation);

}  // namespace dgsel

#endif  // DGSEL_EXPLAIN_DIAGNOSIS_H_
