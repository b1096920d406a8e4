// The warning that the S-marked animals drift from the desired ratio, in the same words on the
// console, on the page and in the JSON document.
#ifndef DGSEL_EXPLAIN_TEXT_DRIFT_WARNING_H_
#define DGSEL_EXPLAIN_TEXT_DRIFT_WARNING_H_

#include <string>
#include <vector>

#include "explain/figures/explanation.h"

namespace dgsel {

// How the warning names the traits: by number, as the summary does, or as the plan file
// names them, as the page and the JSON document do.
enum class TraitNaming { kNumbers, kPlanFile };

// Its sentences (UTF-8): how far the marked animals drift at most and on which traits, and that
// dgsel-plan chooses whole animals that keep the ratio, with the command for the run's data
// file. None when no trait drifts beyond kDriftWarning.
std::vector<std::string> drift_warning(const Explanation& explanation, TraitNaming naming);

// The sentences as one text, as the page and the JSON document give them (empty: none).
std::string drift_warning_text(const Explanation& explanation);

}  // namespace dgsel

#endif  // DGSEL_EXPLAIN_TEXT_DRIFT_WARNING_H_
