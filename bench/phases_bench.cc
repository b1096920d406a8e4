// The phases of one whole run at full scale, timed one by one: reading the data file, solving
// the selection LP, choosing the selected individuals, and rendering and writing the report.
//
//   phases_bench [--small]
//
// The data file is LP type 0 with 40000 male and 60000 female candidates, 20 traits, 200 and
// 2000 to select, from the seeded generator (--small: a tenth of each count). Prints each
// phase's time, read + select + report together, and the peak memory of the process.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "driver/selection.h"
#include "tools/datagen.h"

namespace dgsel {
namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

long peak_memory_mib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;  // kilobytes on Linux
}

int run(bool small) {
  DataFileOptions options;
  options.lptype = 0;
  options.ntrait = 20;
  options.ncand[0] = small ? 4000 : 40000;
  options.ncand[1] = small ? 6000 : 60000;
  options.nsel[0] = small ? 20 : 200;
  options.nsel[1] = small ? 200 : 2000;
  options.seed = 7;
  const auto dir =
      std::filesystem::temp_directory_path() / ("dgsel-phases-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string data_path = (dir / "data.txt").string();
  const std::string report_path = (dir / "report.txt").string();
  {
    const std::string text = generate_data_file(options);
    std::ofstream(data_path, std::ios::binary) << text;
    std::printf("data file: %zu bytes, %d + %d candidates, 20 traits\n", text.size(),
                options.ncand[0], options.ncand[1]);
  }
  const long memory_before = peak_memory_mib();

  std::ostringstream errors;
  Diagnostics diag(errors);
  const auto tables = std::make_unique<RunTables>();
  double read_s = 0, solve_s = 0, select_s = 0, report_s = 0;
  auto start = Clock::now();
  Outcome outcome = read_data(data_path, *tables, diag);
  read_s = seconds_since(start);

  start = Clock::now();
  if (outcome.ok()) outcome = solve_selection_lp(*tables, diag);
  solve_s = seconds_since(start);

  if (outcome.ok()) {
    start = Clock::now();
    const ReportInput report = choose_all_selected(*tables);
    select_s = seconds_since(start);

    start = Clock::now();
    std::string bytes;
    outcome = render_report_bytes(report, bytes, diag);
    if (outcome.ok()) outcome = write_report(report_path, bytes, diag);
    report_s = seconds_since(start);
  }
  if (!outcome.ok()) {
    std::fprintf(stderr, "the run ended with outcome %d: %s\n", static_cast<int>(outcome.kind),
                 errors.str().c_str());
    return 1;
  }
  std::filesystem::remove_all(dir);
  std::printf("read %.3f s, solve %.3f s, select %.3f s, report %.3f s\n", read_s, solve_s,
              select_s, report_s);
  std::printf("read + select + report: %.3f s\n", read_s + select_s + report_s);
  std::printf(
      "peak memory %ld MiB (%ld MiB before the run's tables; the generated file text "
      "counts there)\n",
      peak_memory_mib(), memory_before);
  return 0;
}

}  // namespace
}  // namespace dgsel

int main(int argc, char** argv) {
  const bool small = argc > 1 && std::strcmp(argv[1], "--small") == 0;
  return dgsel::run(small);
}
