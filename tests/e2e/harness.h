// Runs the built program as a user would: in a directory of its own, with the console
// answers piped to standard input. The program is the Linux build, or the Windows build run
// under Wine.
#ifndef DGSEL_TESTS_E2E_HARNESS_H_
#define DGSEL_TESTS_E2E_HARNESS_H_

#include <filesystem>
#include <string>
#include <string_view>

namespace dgsel::testing {

struct RunOutcome {
  int exit_status = -1;
  std::string out;  // standard output, bytes
  std::string err;  // standard error, bytes
};

// A fresh, empty directory that is removed with the object.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Runs dgsel in `dir` with `answers` as its standard input.
RunOutcome run_dgsel(const std::filesystem::path& dir, std::string_view answers);

void write_file(const std::filesystem::path& path, std::string_view bytes);
std::string read_file(const std::filesystem::path& path);

// True when the program under test is the Windows build (run under Wine).
bool windows_program();

// The console line end of the program under test: CR LF on Windows, LF on Linux.
std::string_view console_eol();

}  // namespace dgsel::testing

#endif  // DGSEL_TESTS_E2E_HARNESS_H_
