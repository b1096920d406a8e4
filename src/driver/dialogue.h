// The console dialogue that names the data file and the report file.
#ifndef DGSEL_DRIVER_DIALOGUE_H_
#define DGSEL_DRIVER_DIALOGUE_H_

#include <array>
#include <string_view>

#include "textio/console.h"
#include "textio/diag.h"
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

  // The names the fields hold: their content without trailing blanks. Leading blanks and
  // every other byte belong to the name; an all-blank field names nothing.
  std::string_view data_file() const { return field_name(datfil); }
  std::string_view report_file() const { return field_name(outfil); }

 private:
  static std::string_view field_name(const std::array<char, kFileNameField>& field);
};

// Asks for the data file until an existing one is named, then for the report file, and, when
// a file of that name exists, whether to overwrite it; an answer beginning with N or n starts
// again from the data file. Returns empty when the run may start, or the fatal diagnostic
// that ended the dialogue: the end of the console input at a prompt, an answer that cannot be
// read, a prompt that cannot be written.
[[nodiscard]] MaybeFatal hold_dialogue(Console& console, RecordReader& answers,
                                       DialogueAnswers& fields);

// Prints the start time stamp line for the current local time; returns the fatal diagnostic
// of a console that cannot be written.
[[nodiscard]] MaybeFatal print_start_time(Console& console);

}  // namespace dgsel

#endif  // DGSEL_DRIVER_DIALOGUE_H_
