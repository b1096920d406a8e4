// The run as one JSON document, for scripts: how it ended and its exit status, the counts per
// group, each trait's figures, the validity of the shares, the selection index, the marked
// animals' drift, the warnings, and for a run without feasible shares the diagnosis.
#ifndef DGSEL_EXPLAIN_JSON_EXPLAIN_JSON_H_
#define DGSEL_EXPLAIN_JSON_EXPLAIN_JSON_H_

#include <string>
#include <string_view>

#include "driver/outcome.h"
#include "explain/figures/explanation.h"

namespace dgsel {

// The document's key for how a run ended: "optimal", "infeasible", "iteration_limit",
// "overflow", "broken_solution", "data_check" (kFatal: "fatal").
std::string_view outcome_key(OutcomeKind kind);

// UTF-8, LF line ends, two-space indents; numbers that are not finite as null, and text that
// is not UTF-8 (a file name's bytes) with U+FFFD in its place. After kDataCheck and kOverflow
// the explanation holds only the data file, the plan file and dgsel's message: the document
// has the outcome and the message, and null for what was not found.
std::string render_explain_json(const Explanation& explanation, OutcomeKind kind, int exit_status);

}  // namespace dgsel

#endif  // DGSEL_EXPLAIN_JSON_EXPLAIN_JSON_H_
