#include "textio/command_line.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// shellapi.h needs windows.h before it.
#include <shellapi.h>
#endif

namespace dgsel {

#ifdef _WIN32
// `wide` in Shift-JIS (code page 932), without best-fit look-alikes.
static std::string shift_jis(const wchar_t* wide) {
  const int size =
      WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, wide, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string text(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, wide, -1, text.data(), size, nullptr, nullptr);
  text.pop_back();  // the terminating NUL
  return text;
}

// The wide command line's arguments in Shift-JIS; false when it cannot be split.
static bool wide_arguments(std::vector<std::string>& arguments) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return false;
  for (int i = 0; i < count; ++i) arguments.push_back(shift_jis(wide[i]));
  LocalFree(wide);
  return true;
}
#endif

void read_command_line(int argc, char** argv, CommandLine& line) {
  line.arguments.clear();
#ifdef _WIN32
  if (!wide_arguments(line.arguments)) line.arguments.assign(argv, argv + argc);
#else
  line.arguments.assign(argv, argv + argc);
#endif
  line.argv.clear();
  for (const std::string& argument : line.arguments) line.argv.push_back(argument.c_str());
}

}  // namespace dgsel
