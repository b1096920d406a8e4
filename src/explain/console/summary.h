// The summary that dgsel-explain prints: Japanese UTF-8 text, short enough for one screen at
// 20 traits.
#ifndef DGSEL_EXPLAIN_CONSOLE_SUMMARY_H_
#define DGSEL_EXPLAIN_CONSOLE_SUMMARY_H_

#include <string>

#include "explain/figures/explanation.h"

namespace dgsel {

// The whole summary, lines ended by LF, in UTF-8 (the caller converts it for the console).
std::string render_summary(const Explanation& explanation);

}  // namespace dgsel

#endif  // DGSEL_EXPLAIN_CONSOLE_SUMMARY_H_
