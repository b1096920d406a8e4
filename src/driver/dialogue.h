// The console dialogue that names the data file and the report file.
#ifndef DGSEL_DRIVER_DIALOGUE_H_
#define DGSEL_DRIVER_DIALOGUE_H_

#include <array>

#include "textio/console.h"
#include "textio/freefmt.h"

namespace dgsel {

inline constexpr int kFileNameField = 100;

// The answers keep their values from one pass of the dialogue to the next, as fields do: a
// null answer leaves the previous name in place.
struct DialogueAnswers {
  DialogueAnswers() {
    datfil.fill(' ');
    outfil.fill(' ');
  }
  std::array<char, kFileNameField> datfil;
  std::array<char, kFileNameField> outfil;
  char overwrite = ' ';
};

// Asks for the data file until an existing one is named, then for the report file, and, when
// a file of that name exists, whether to overwrite it; an answer beginning with N or n starts
// again from the data file. Returns when the run may start. End of console input stops the
// run (fatal diagnostic).
void hold_dialogue(Console& console, RecordReader& answers, DialogueAnswers& fields);

// Prints the start time stamp line for the current local time.
void print_start_time(Console& console);

}  // namespace dgsel

#endif  // DGSEL_DRIVER_DIALOGUE_H_
