// dgsel's console messages for the outcomes that end a run early: a data check's and the
// solver's, Shift-JIS, as dgsel prints them. dgsel-explain shows the same texts.
#ifndef DGSEL_DRIVER_MESSAGES_H_
#define DGSEL_DRIVER_MESSAGES_H_

#include <string>
#include <vector>

#include "driver/outcome.h"

namespace dgsel {

// The free-format lines (a leading blank, no line end) that dgsel prints for `outcome`: one
// line, or two for an LP type that is neither 0 nor 1. None for kDone, and none for kFatal,
// whose diagnostic went to standard error when it occurred.
std::vector<std::string> message_lines(const Outcome& outcome);

}  // namespace dgsel

#endif  // DGSEL_DRIVER_MESSAGES_H_
