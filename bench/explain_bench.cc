// dgsel-explain against dgsel on the largest data file, both run as a user runs them and
// timed in turns in the same benchmark run, then the page it writes: its size and how long a
// headless browser takes to open it.
//
//   explain_bench [--runs N] [--small] [--chromium PROGRAM] [--keep]
//
// The data file is run_bench's: LP type 0 with 40000 male and 60000 female candidates, 20
// traits, 200 and 2000 to select (a tenth of each with --small). Each of --runs turns (3)
// runs dgsel through its dialogue and `dgsel-explain DATA --csv FILE --html FILE`, in
// alternating order; the figures are the median turn's wall time and the peak resident
// memory. The page's open time is the median wall time of a headless Chromium screenshot of
// the page less that of an empty page, each over 5 runs (none without Chromium, which
// tools/page_check.sh installs). --keep leaves the files in the work directory. Linux only.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_runs.h"
#include "tools/datagen.h"

namespace dgsel {
namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  int32_t runs = 3;
  bool small = false;
  std::string chromium = "chromium";
  bool keep = false;
};

struct ProcessRun {
  bool ok = false;
  double seconds = 0.0;
  long peak_mib = 0;
};

// Runs the program with its arguments in `dir`, standard input from `input` (or nothing),
// its output thrown away.
ProcessRun run_process(const std::vector<std::string>& argv, const std::string& dir,
                       const std::string& input) {
  std::vector<const char*> args;
  for (const std::string& arg : argv) args.push_back(arg.c_str());
  args.push_back(nullptr);
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open(input.empty() ? "/dev/null" : input.c_str(), O_RDONLY);
    const int out = open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0 || chdir(dir.c_str()) != 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    execvp(args[0], const_cast<char* const*>(args.data()));
    _exit(127);
  }
  ProcessRun run;
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return run;
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  run.peak_mib = usage.ru_maxrss / 1024;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

bool parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) {
      options.runs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--small") {
      options.small = true;
    } else if (arg == "--chromium" && i + 1 < argc) {
      options.chromium = argv[++i];
    } else if (arg == "--keep") {
      options.keep = true;
    } else {
      std::fprintf(stderr,
                   "usage: explain_bench [--runs N] [--small] [--chromium PROGRAM] [--keep]\n");
      return false;
    }
  }
  return true;
}

struct Turns {
  std::vector<double> dgsel;
  std::vector<double> explain;
  long dgsel_peak_mib = 0;
  long explain_peak_mib = 0;
};

// The two programs in turns, the first of each turn alternating; false when one fails.
bool time_programs(const Options& options, const std::string& dir, Turns& turns) {
  const std::string answers = dir + "/answers.txt";
  std::ofstream(answers) << "data.txt\nreport.txt\n";
  const std::vector<std::string> dgsel = {DGSEL_BINARY};
  const std::vector<std::string> explain = {DGSEL_EXPLAIN_BINARY, "data.txt", "--csv",
                                            "selection.csv",      "--html",   "selection.html"};
  for (int32_t turn = 0; turn < options.runs; ++turn) {
    for (int32_t k = 0; k < 2; ++k) {
      const bool explaining = (turn + k) % 2 == 1;
      std::filesystem::remove(dir + "/report.txt");
      const ProcessRun run =
          explaining ? run_process(explain, dir, "") : run_process(dgsel, dir, answers);
      if (!run.ok) {
        std::fprintf(stderr, "%s failed\n", explaining ? "dgsel-explain" : "dgsel");
        return false;
      }
      (explaining ? turns.explain : turns.dgsel).push_back(run.seconds);
      long& peak = explaining ? turns.explain_peak_mib : turns.dgsel_peak_mib;
      peak = std::max(peak, run.peak_mib);
    }
  }
  return true;
}

// The median wall time of a headless screenshot of the page, in seconds; negative when
// Chromium does not run.
double screenshot_seconds(const Options& options, const std::string& dir, const std::string& page) {
  std::vector<double> times;
  for (int32_t k = 0; k < 5; ++k) {
    const std::string profile = dir + "/chromium-profile";
    std::filesystem::remove_all(profile);
    std::vector<std::string> argv = {options.chromium,
                                     "--headless",
                                     "--disable-gpu",
                                     "--disable-quic",
                                     "--no-first-run",
                                     "--disable-background-networking",
                                     "--disable-component-update",
                                     "--disable-sync",
                                     "--user-data-dir=" + profile,
                                     "--window-size=1280,2000",
                                     "--screenshot=" + dir + "/screenshot.png",
                                     "file://" + page};
    if (geteuid() == 0) argv.insert(argv.begin() + 1, "--no-sandbox");
    const ProcessRun run = run_process(argv, dir, "");
    if (!run.ok) return -1.0;
    times.push_back(run.seconds);
  }
  return median(times);
}

// A fresh directory for the run's files, removed with the object unless they are to be kept.
class WorkDir {
 public:
  explicit WorkDir(bool keep) : keep_(keep) {
    char name[] = "/tmp/dgsel_explain_bench.XXXXXX";
    if (mkdtemp(name) == nullptr) {
      std::perror("mkdtemp");
      std::exit(1);
    }
    path_ = name;
  }
  ~WorkDir() {
    if (keep_) {
      std::printf("files kept in %s\n", path_.c_str());
    } else {
      std::filesystem::remove_all(path_);
    }
  }
  WorkDir(const WorkDir&) = delete;
  WorkDir& operator=(const WorkDir&) = delete;

  const std::string& path() const { return path_; }

 private:
  bool keep_;
  std::string path_;
};

int run(const Options& options) {
  const WorkDir work(options.keep);
  const std::string& dir = work.path();
  const int32_t d = options.small ? 10 : 1;
  const DataFileOptions shape = bench_run(false, d);
  std::ofstream(dir + "/data.txt", std::ios::binary) << generate_data_file(shape);
  std::printf("LP type 0: %d + %d candidates, 20 traits, nsel %d / %d; %d turns\n", shape.ncand[0],
              shape.ncand[1], shape.nsel[0], shape.nsel[1], options.runs);
  std::fflush(stdout);

  Turns turns;
  if (!time_programs(options, dir, turns)) return 1;
  const double dgsel = median(turns.dgsel);
  const double explain = median(turns.explain);
  std::printf("dgsel (dialogue, read, solve, report): median %.3f s, best %.3f s, peak %ld MiB\n",
              dgsel, *std::min_element(turns.dgsel.begin(), turns.dgsel.end()),
              turns.dgsel_peak_mib);
  std::printf("dgsel-explain --csv --html: median %.3f s, best %.3f s, peak %ld MiB (target 150)\n",
              explain, *std::min_element(turns.explain.begin(), turns.explain.end()),
              turns.explain_peak_mib);
  std::printf("ratio dgsel-explain / dgsel: %.2f (target 1.30)\n", explain / dgsel);
  const std::string page = dir + "/selection.html";
  std::printf("page %ju bytes (target 2000000), CSV %ju bytes\n",
              static_cast<uintmax_t>(std::filesystem::file_size(page)),
              static_cast<uintmax_t>(std::filesystem::file_size(dir + "/selection.csv")));
  std::fflush(stdout);

  const std::string empty = dir + "/empty.html";
  std::ofstream(empty) << "<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"utf-8\">"
                          "<title>empty</title></head><body></body></html>\n";
  const double empty_seconds = screenshot_seconds(options, dir, empty);
  const double page_seconds = empty_seconds < 0.0 ? -1.0 : screenshot_seconds(options, dir, page);
  if (page_seconds < 0.0) {
    std::printf("%s did not run: no open time (tools/page_check.sh installs Chromium)\n",
                options.chromium.c_str());
  } else {
    std::printf(
        "headless screenshot: page %.3f s, empty page %.3f s: open time %.3f s (target 2)\n",
        page_seconds, empty_seconds, page_seconds - empty_seconds);
  }
  return 0;
}

}  // namespace
}  // namespace dgsel

int main(int argc, char** argv) {
  dgsel::Options options;
  return dgsel::parse(argc, argv, options) ? dgsel::run(options) : 2;
}
