// Runs the built program as a user would: in a directory of its own, with the console
// answers piped to standard input. The program is the Linux build, or the Windows build run
// under Wine.
#ifndef DGSEL_TESTS_E2E_HARNESS_H_
#define DGSEL_TESTS_E2E_HARNESS_H_

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace dgsel::testing {

struct RunOutcome {
  int exit_status = -1;  // 128 + the signal for a run ended by one
  std::string out;       // standard output, bytes (none when it went elsewhere)
  std::string err;       // standard error, bytes
  bool killed = false;   // kill_when held and the run was killed
  long peak_kib = 0;     // the child's peak resident memory
};

// How a run's surroundings differ from a plain run in its directory.
struct RunOptions {
  std::string stdin_path;   // standard input from this file instead of the answers given
  std::string stdout_path;  // standard output to this file (e.g. /dev/full) instead of a pipe
  bool close_stdout = false;
  bool close_stdin = false;
  bool stdin_write_only = false;  // standard input open for writing only
  // A limit on the size of every file the run writes, with the signal for crossing it
  // ignored, so that a write beyond it fails as on a full disk; -1: none.
  long long file_size_limit = -1;
  // Asked every 100 microseconds while the run goes on; once it says true, the run is killed.
  std::function<bool()> kill_when;
  // The user and the one group the run has (the harness must then run as root); -1: the
  // harness's own.
  int user = -1;
  int group = -1;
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
RunOutcome run_dgsel(const std::filesystem::path& dir, std::string_view answers,
                     const RunOptions& options = {});

// Runs dgsel-explain in `dir` with the arguments `args` and nothing on standard input.
RunOutcome run_explain(const std::filesystem::path& dir, const std::vector<std::string>& args,
                       const RunOptions& options = {});

// The same with the Linux dgsel-explain built beside the tests, whatever the program under
// test is: what the Windows build must agree with.
RunOutcome run_linux_explain(const std::filesystem::path& dir,
                             const std::vector<std::string>& args);

// Runs dgsel-plan in `dir` with the arguments `args` and nothing on standard input.
RunOutcome run_plan_program(const std::filesystem::path& dir, const std::vector<std::string>& args,
                            const RunOptions& options = {});

// The same with the Linux dgsel-plan built beside the tests.
RunOutcome run_linux_plan(const std::filesystem::path& dir, const std::vector<std::string>& args);

// The names of the files in `dir`, the harness's own excepted.
std::set<std::string> file_names(const std::filesystem::path& dir);

void write_file(const std::filesystem::path& path, std::string_view bytes);
std::string read_file(const std::filesystem::path& path);

// True when the program under test is the Windows build (run under Wine).
bool windows_program();

// The console line end of the program under test: CR LF on Windows, LF on Linux.
std::string_view console_eol();

// The text with every LF made CR LF, as the Windows programs end their console lines.
std::string with_crlf(std::string_view text);

}  // namespace dgsel::testing

#endif  // DGSEL_TESTS_E2E_HARNESS_H_
