// The console's encoding. dgsel-explain writes its own texts in UTF-8, and dgsel's messages
// are Shift-JIS; a console shows either in its code page: UTF-8 on Linux, code page 932 on
// Windows (which the program never changes).
#ifndef DGSEL_EXPLAIN_TEXT_ENCODING_H_
#define DGSEL_EXPLAIN_TEXT_ENCODING_H_

#include <string>
#include <string_view>

namespace dgsel {

// UTF-8 text as the console shows it, its LF line ends the console's (CR LF on Windows). A
// character that code page 932 lacks becomes '?'.
std::string utf8_for_console(std::string_view utf8);

// Shift-JIS text (code page 932) as UTF-8, and as the console shows it. dgsel's messages are
// Shift-JIS throughout; a byte that is not would become the platform's replacement character.
std::string sjis_to_utf8(std::string_view sjis);
std::string sjis_for_console(std::string_view sjis);

// What dgsel's code printed on its console (Shift-JIS, lines ended as that console ends them:
// CR LF on Windows) as UTF-8 text with LF line ends, as the summary holds its texts.
std::string console_lines_to_utf8(std::string_view sjis);

// A file name as the command line gave it, as UTF-8 text: on Windows the program takes every
// name as Shift-JIS (see textio/platform.h), on Linux a name's bytes are its UTF-8 text.
std::string file_name_utf8(std::string_view name);

}  // namespace dgsel

#endif  // DGSEL_EXPLAIN_TEXT_ENCODING_H_
