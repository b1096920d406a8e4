// The run: the dialogue, then each phase once, in order, then the completion message.
#ifndef DGSEL_DRIVER_RUN_H_
#define DGSEL_DRIVER_RUN_H_

#include <istream>
#include <ostream>

namespace dgsel {

// One whole run of the program on the given console streams; returns its exit status.
int run_program(std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace dgsel

#endif  // DGSEL_DRIVER_RUN_H_
