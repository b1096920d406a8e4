// The summary's section on a run without feasible shares, from the diagnosis's figures.
#ifndef DGSEL_EXPLAIN_CONSOLE_DIAGNOSIS_TEXT_H_
#define DGSEL_EXPLAIN_CONSOLE_DIAGNOSIS_TEXT_H_

#include <string>

#include "explain/figures/explanation.h"

namespace dgsel {

// The summary's section on an infeasible run (UTF-8, lines ended by LF): which traits are out
// of reach and how far, where the candidates' mean lies, the nearest reachable direction,
// desired gains to try instead and which traits must give way.
std::string render_diagnosis(const Explanation& explanation);

}  // namespace dgsel

#endif  // DGSEL_EXPLAIN_CONSOLE_DIAGNOSIS_TEXT_H_
