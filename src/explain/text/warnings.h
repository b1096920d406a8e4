// The warnings of a run that the page and the JSON document give in the same words (and the
// summary too, for the marked animals' drift).
#ifndef DGSEL_EXPLAIN_TEXT_WARNINGS_H_
#define DGSEL_EXPLAIN_TEXT_WARNINGS_H_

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

// That identification numbers of 11 characters show as asterisks in dgsel's report: how many,
// and the first of them. Empty when there are none.
std::string unshown_ids_warning(const Explanation& explanation);

}  // namespace dgsel

#endif  // DGSEL_EXPLAIN_TEXT_WARNINGS_H_
