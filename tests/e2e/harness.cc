/*
 * Starts a program as a child process in a given directory and collects its exit status, output
 * and peak memory. The public run functions only pick a launcher, a program, arguments and
 * answers; run_program does the work for all of them. It redirects the standard streams through
 * hidden files in that directory, waits for the child to end, reads the files back and removes
 * them. Hence the directory must exist and be writable, and two runs must not share it at the same
 * time.
 */
#include "e2e/harness.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>

namespace dgsel::testing {
namespace {

// The program under test, and what runs it when it is not a host program (Wine for the
// Windows build); both are set by the build.
constexpr const char* kProgram = DGSEL_BINARY;
constexpr const char* kExplainProgram = DGSEL_EXPLAIN_BINARY;
constexpr const char* kLauncher = DGSEL_LAUNCHER;
constexpr const char* kLinuxExplainProgram = DGSEL_LINUX_EXPLAIN_BINARY;
constexpr const char* kPlanProgram = DGSEL_PLAN_BINARY;
constexpr const char* kLinuxPlanProgram = DGSEL_LINUX_PLAN_BINARY;

// Runs `program` (through `launcher`, unless it is empty) with `args` in `dir`, standard
// input from `answers`.
RunOutcome run_program(const char* launcher, const char* program,
                       const std::vector<std::string>& args, const std::filesystem::path& dir,
                       std::string_view answers, const RunOptions& options);

}  // namespace

ScratchDir::ScratchDir() {
  std::random_device entropy;
  const auto base = std::filesystem::temp_directory_path();
  // create_directory returns false when the directory already exists, so a number already taken
  // leads to another draw; other failures throw.
  for (;;) {
    path_ = base / ("dgsel-e2e-" + std::to_string(entropy()));
    if (std::filesystem::create_directory(path_)) break;
  }
}

ScratchDir::~ScratchDir() {
  // The owner's permissions come back first, since a directory without them could not be emptied.
  // Both calls take an error code, so the destructor does not throw on a failed cleanup.
  std::error_code ignored;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open also leaves the stream in a failed state, so this one check covers opening and
  // writing.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool windows_program() { return DGSEL_WINDOWS_PROGRAM != 0; }

std::string_view console_eol() { return windows_program() ? "\r\n" : "\n"; }

RunOutcome run_dgsel(const std::filesystem::path& dir, std::string_view answers,
                     const RunOptions& options) {
  return run_program(kLauncher, kProgram, {}, dir, answers, options);
}

// A CR already present is not looked at: "a\r\n" becomes "a\r\r\n", so the text should have bare
// LF line ends.
std::string with_crlf(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

RunOutcome run_explain(const std::filesystem::path& dir, const std::vector<std::string>& args,
                       const RunOptions& options) {
  return run_program(kLauncher, kExplainProgram, args, dir, "", options);
}

RunOutcome run_linux_explain(const std::filesystem::path& dir,
                             const std::vector<std::string>& args) {
  return run_program("", kLinuxExplainProgram, args, dir, "", {});
}

RunOutcome run_plan_program(const std::filesystem::path& dir, const std::vector<std::string>& args,
                            const RunOptions& options) {
  return run_program(kLauncher, kPlanProgram, args, dir, "", options);
}

RunOutcome run_linux_plan(const std::filesystem::path& dir, const std::vector<std::string>& args) {
  return run_program("", kLinuxPlanProgram, args, dir, "", {});
}

namespace {

RunOutcome run_program(const char* launcher, const char* program,
                       const std::vector<std::string>& args, const std::filesystem::path& dir,
                       std::string_view answers, const RunOptions& options) {
  // The argument vector: the launcher first, if there is one.
  std::vector<const char*> argv;
  if (*launcher != '\0') argv.push_back(launcher);
  argv.push_back(program);
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  argv.push_back(nullptr);
  const std::filesystem::path in_path =
      options.stdin_path.empty() ? dir / ".stdin" : std::filesystem::path(options.stdin_path);
  const std::filesystem::path out_path =
      options.stdout_path.empty() ? dir / ".stdout" : std::filesystem::path(options.stdout_path);
  const std::filesystem::path err_path = dir / ".stderr";
  if (options.stdin_path.empty()) write_file(in_path, answers);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // The files are opened before chdir, so relative paths still count from the harness's own
    // directory.
    const int in = open(in_path.c_str(), options.stdin_write_only ? O_WRONLY : O_RDONLY);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || chdir(dir.c_str()) != 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // Closing must follow dup2, which would open the descriptor again.
    if (options.close_stdout) close(1);
    if (options.close_stdin) close(0);
    if (options.file_size_limit >= 0) {
      // An ignored signal stays ignored across exec: the write fails instead.
      signal(SIGXFSZ, SIG_IGN);
      // The limit also holds for .stdout and .stderr, as the child writes them too.
      const rlimit limit{static_cast<rlim_t>(options.file_size_limit),
                         static_cast<rlim_t>(options.file_size_limit)};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
    }
    // Groups change before the user, because a process that has given up root may no longer set
    // them. The redirect files are already open by now, so their 0600 mode does not shut out the
    // new user.
    if (options.group >= 0) {
      const gid_t group = static_cast<gid_t>(options.group);
      if (setgroups(1, &group) != 0 || setgid(group) != 0) _exit(127);
    }
    if (options.user >= 0 && setuid(static_cast<uid_t>(options.user)) != 0) _exit(127);
    execv(argv[0], const_cast<char* const*>(argv.data()));
    // Reached only if execv fails. _exit skips the exit handlers and stream buffers copied from
    // the test process.
    _exit(127);
  }
  RunOutcome outcome;
  int status = 0;
  rusage usage{};
  for (;;) {
    // Without kill_when this blocks until the child ends; with it, WNOHANG returns 0 while the
    // child runs, and the loop polls. wait4 gives the usage of this child, not a maximum over
    // earlier runs.
    const pid_t done = wait4(pid, &status, options.kill_when ? WNOHANG : 0, &usage);
    if (done == pid) break;
    if (done != 0) throw std::runtime_error("wait4 failed");
    // After the kill the loop goes on until the child is reaped. If the child ended just before
    // the signal, `killed` is still true but the status is the child's own.
    if (!outcome.killed && options.kill_when()) {
      kill(pid, SIGKILL);
      outcome.killed = true;
    }
    usleep(100);
  }
  // A run ended by SIGKILL (9) gives 137.
  outcome.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  outcome.peak_kib = usage.ru_maxrss;
  if (options.stdout_path.empty()) {
    outcome.out = read_file(out_path);
    std::filesystem::remove(out_path);
  }
  outcome.err = read_file(err_path);
  // A file named by stdin_path belongs to the caller and stays.
  if (options.stdin_path.empty()) std::filesystem::remove(in_path);
  std::filesystem::remove(err_path);
  return outcome;
}

}  // namespace

std::set<std::string> file_names(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    // The redirect files exist during a run, so leaving them out lets kill_when call this too.
    // Subdirectories are listed by name but not entered.
    const std::string name = entry.path().filename().string();
    if (name != ".stdin" && name != ".stdout" && name != ".stderr") names.insert(name);
  }
  return names;
}

}  // namespace dgsel::testing
