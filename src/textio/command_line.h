// A companion's command line, its arguments as the file system calls of textio/platform.h
// take names.
#ifndef DGSEL_TEXTIO_COMMAND_LINE_H_
#define DGSEL_TEXTIO_COMMAND_LINE_H_

#include <string>
#include <vector>

namespace dgsel {

struct CommandLine {
  std::vector<std::string> arguments;  // the first is the program
  std::vector<const char*> argv;       // arguments' texts, for a parser that takes argc/argv
  int argc() const { return static_cast<int>(argv.size()); }
};

// Fills `line` with the program's arguments. On Linux they are main's bytes. On Windows they
// come from the wide command line, each converted to Shift-JIS, whatever the system code page
// is: main's narrow arguments went through that code page, and under any other than 932 a
// Japanese file name arrives as question marks (or in another encoding) and names another
// file. A character Shift-JIS lacks becomes '?', which no Windows file name holds, never a
// look-alike that would name some other file.
void read_command_line(int argc, char** argv, CommandLine& line);

}  // namespace dgsel

#endif  // DGSEL_TEXTIO_COMMAND_LINE_H_
