// The program's whole run (read -> solve -> report) on the largest data file it handles, timed
// in the same run as a general LP solver's dual simplex on the same LP, written as an MPS file.
//
//   run_bench [--threads N] [--load K] [--small | --mid] [--uncentred | --data FILE] [--no-clp]
//             [--keep] [--poll-us N] [--pivots-per-pass N]
//   run_bench --table [--repeats N] [--no-clp] [--poll-us N] [--pivots-per-pass N]
//   run_bench --one-core [--repeats N] [--small] [--uncentred]
//   run_bench [--small | --mid] [--uncentred] --write-data FILE
//
// The data file holds LP type 0 with 40000 male and 60000 female candidates, 20 traits, 200
// and 2000 to select, EBVs from tools/datagen centred per group (bench/bench_runs.h), the LP
// lp_bench solves; --uncentred leaves them uncentred (an easier LP for a dual simplex),
// --data FILE reads that file. --threads N sweeps with N threads (0, the default:
// as the program chooses); --small divides the candidate counts and numbers to select by 10;
// --mid solves LP type 1 with 18000 candidates and 20 traits instead; --load K runs K busy
// threads of plain arithmetic beside every measurement (a noisy neighbour); --no-clp skips
// the command-line LP solver `clp` (bench/run_clp_compare.sh installs it); --keep leaves the
// data, MPS and report files in the work directory; --poll-us N makes the sweeping threads
// poll N microseconds before they sleep, --pivots-per-pass N makes a full pass over the
// tableau every N exchange steps (the others update only what the next iteration reads). It
// prints where each iteration of the solve spent its time (the sweep team's profile). Linux
// only: it reads /proc for the peak memory of the run.
//
// --table runs, for the full-scale LP type 0 and the LP type 1 of --mid, the whole run as the
// program chooses its threads and with 1, 2, 4, 8 and 12, and clp's solve, at loads of 0, 4,
// 8 and 14 busy threads, each configuration --repeats times (3) in turns that start at another
// configuration each, and prints a table of medians and spreads. --one-core runs, for the same
// two LPs, the whole run pinned to one processor (so that it sweeps on one thread, as on a
// machine whose other cores are busy) and clp's solve pinned to another, --repeats times in
// turns, and prints their medians and ratio, of the wall-clock times and of the processor
// times (clp's figure is the processor time of its solve: on a machine whose other work takes
// turns on the same processor, only the processor times compare like with like). The plain
// run prints the processor time beside the wall-clock time too. --write-data FILE writes the
// generated data file and stops.
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_runs.h"
#include "driver/selection.h"
#include "lp/deferred.h"
#include "lp/kernels.h"
#include "lp/model.h"
#include "lp/pricing.h"
#include "lp/simplx.h"
#include "lp/team.h"
#include "textio/diag.h"
#include "textio/files.h"
#include "tools/datagen.h"

namespace dgsel {
namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The processor time of the whole process so far, all its threads, in and out of the system.
// clp reports the processor time of its solve; on a machine whose other work takes turns on
// the same processors, the wall-clock time of a run counts those turns as well.
double process_cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + 1.0e-6 * t.tv_usec; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The noisy neighbour: `threads` threads that do plain arithmetic without pause, unpinned,
// from construction to destruction.
class BusyLoad {
 public:
  explicit BusyLoad(int32_t threads) {
    for (int32_t t = 0; t < threads; ++t) threads_.emplace_back([this] { spin(); });
  }
  ~BusyLoad() {
    stop_.store(true, std::memory_order_relaxed);
    for (std::thread& t : threads_) t.join();
  }
  BusyLoad(const BusyLoad&) = delete;
  BusyLoad& operator=(const BusyLoad&) = delete;

 private:
  void spin() {
    double x = 1.0;
    while (!stop_.load(std::memory_order_relaxed)) {
      for (int i = 0; i < 10000; ++i) x = x * 0.999999 + 1.0e-6;
    }
    sink_.store(x, std::memory_order_relaxed);
  }

  std::atomic<bool> stop_{false};
  std::atomic<double> sink_{0.0};
  std::vector<std::thread> threads_;
};

struct Options {
  int32_t threads = 0;
  int32_t load = 0;
  bool small = false;
  bool mid = false;
  bool uncentred = false;
  bool clp = true;
  bool keep = false;
  bool table = false;
  bool one_core = false;
  int32_t repeats = 3;
  std::string data_file;
  std::string write_data;
  // --poll-us: the team's polling before it sleeps; --pivots-per-pass: its exchange steps per
  // full pass over the tableau
  std::optional<SweepTuning> sweep_tuning;

  const SweepTuning* tuning() const { return sweep_tuning ? &*sweep_tuning : nullptr; }
};

std::string generated_data_file(const Options& options) {
  return generate_data_file(bench_run(options.mid, options.small ? 10 : 1, !options.uncentred));
}

// The peak resident memory since the last reset, from /proc (kB); the reset makes the peak
// the current size, so that what the benchmark set up before does not count.
void reset_peak_memory() { std::ofstream("/proc/self/clear_refs") << "5"; }

long peak_memory_mib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6) / 1024;
  }
  return -1;
}

// Ends the benchmark when a step of the run did not end with kDone (its diagnostics are on
// standard error).
void expect_done(const Outcome& outcome) {
  if (outcome.ok()) return;
  std::fprintf(stderr, "the run ended with outcome %d\n", static_cast<int>(outcome.kind));
  std::exit(1);
}

// Reads the data file the way the program does and builds its LP.
std::unique_ptr<RunTables> read_and_build(const std::string& data_path, SelectionShape& shape) {
  auto tables = std::make_unique<RunTables>();
  Diagnostics diag(std::cerr);
  expect_done(read_data(data_path, *tables, diag));
  shape = build_selection_lp(selection_input(*tables), tables->lp);
  return tables;
}

// The LP as built, in (free) MPS: the maximisation turned into the minimisation of the
// negated objective, so the other solver's optimum is minus ours.
void write_mps(const LpArrays& lp, const SelectionShape& shape, const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (f == nullptr) {
    std::perror(path.c_str());
    std::exit(1);
  }
  std::fprintf(f, "NAME DGSEL\nROWS\n N OBJ\n");
  for (int32_t i = 0; i < shape.nrow; ++i) std::fprintf(f, " E R%d\n", i + 1);
  std::fprintf(f, "COLUMNS\n");
  for (int32_t j = 0; j < shape.ncol; ++j) {
    std::fprintf(f, " C%d OBJ %.17g\n", j + 1, -lp.cost[j]);
    for (int32_t i = 0; i < shape.nrow; ++i) {
      const double a = lp.amat[static_cast<std::size_t>(j) * shape.nrow + i];
      if (a != 0.0) std::fprintf(f, " C%d R%d %.17g\n", j + 1, i + 1, a);
    }
  }
  std::fprintf(f, "RHS\n");
  for (int32_t i = 0; i < shape.nrow; ++i) {
    if (lp.rhs[i] != 0.0) std::fprintf(f, " RHS R%d %.17g\n", i + 1, lp.rhs[i]);
  }
  std::fprintf(f, "BOUNDS\n");
  for (int32_t j = 0; j < shape.ncol; ++j) {
    // The reader takes a lower bound of 0 without a line, and mistakes "LO BND C1 0" for a
    // line without a column name.
    if (lp.xlow[j] != 0.0) std::fprintf(f, " LO BND C%d %.17g\n", j + 1, lp.xlow[j]);
    std::fprintf(f, " UP BND C%d %.17g\n", j + 1, lp.xupp[j]);
  }
  std::fprintf(f, "ENDATA\n");
  std::fclose(f);
}

struct WholeRun {
  double seconds;
  double cpu_seconds;  // the process's, busy load included
  long peak_mib;
  std::size_t report_bytes;
};

// What the program does after the dialogue: the tables, the data file, the solve, the report
// file. Timed from the tables' allocation to the report file's close.
WholeRun time_whole_run(const std::string& data_path, const std::string& report_path,
                        int32_t threads, const SweepTuning* tuning) {
  reset_peak_memory();
  Diagnostics diag(std::cerr);
  const double cpu_start = process_cpu_seconds();
  const auto start = Clock::now();
  const auto tables = std::make_unique<RunTables>();
  SolverContext solver;
  solver.threads = threads;
  solver.sweep_tuning = tuning;
  FileLineSource data(data_path, diag);
  std::string report;
  expect_done(outcome_of(data.open()));
  expect_done(select_and_report(data, *tables, diag, report, solver));
  expect_done(write_report(report_path, report, diag));
  return {seconds_since(start), process_cpu_seconds() - cpu_start, peak_memory_mib(),
          report.size()};
}

struct Solve {
  double seconds;
  double cpu_seconds;  // the process's, busy load included
  SolverStats stats;
  double objective;
  SweepProfile profile;
};

Solve time_solve(const std::string& data_path, int32_t threads, const SweepTuning* tuning) {
  SelectionShape shape{};
  const auto tables = read_and_build(data_path, shape);
  LpArrays& lp = tables->lp;
  Solve out{};
  SolverContext context;
  context.threads = threads;
  context.sweep_profile = &out.profile;
  context.sweep_tuning = tuning;
  int32_t nrow = shape.nrow;
  double objval = 0.0;
  const double cpu_start = process_cpu_seconds();
  const auto start = Clock::now();
  const SolveOutcome outcome =
      simplx(1, shape.ncol, nrow, lp.amat.data(), lp.rhs.data(), lp.ctype.data(), lp.cost.data(),
             lp.xlow.data(), lp.xupp.data(), lp.lpval[0].data(), objval, out.stats, context);
  out.seconds = seconds_since(start);
  out.cpu_seconds = process_cpu_seconds() - cpu_start;
  if (outcome != SolveOutcome::kOptimal) {
    std::fprintf(stderr, "the solver found no optimum (outcome %d)\n", static_cast<int>(outcome));
    std::exit(1);
  }
  out.objective = -objval;
  return out;
}

// Where the solve's time per iteration went, from the sweep team's profile.
void print_profile(const Solve& solve) {
  const SweepProfile& p = solve.profile;
  const double iterations = solve.stats.iter1 + solve.stats.iter2;
  const double us = 1.0e6 / iterations;
  std::printf(
      "  per iteration (us): solve %.1f = sweep %.1f [hand-out %.1f, own chunks %.1f, waiting for "
      "others %.1f] + rest %.1f\n",
      solve.seconds * us, p.sweep_seconds * us, p.publish_seconds * us, p.work_seconds * us,
      p.straggler_seconds * us, (solve.seconds - p.sweep_seconds) * us);
  const double handed = static_cast<double>(std::max<int64_t>(p.sweeps, 1));
  std::printf(
      "  sweeps: %lld handed out, %lld alone; per handed-out sweep: helpers joining %.2f after "
      "%.1f us on average, chunks %.1f (%.0f%% by the calling thread), helper sleeps %.2f, "
      "caller sleeps %.3f, wake-up calls %.2f\n",
      static_cast<long long>(p.sweeps), static_cast<long long>(p.sweeps_alone), p.joins / handed,
      p.joins > 0 ? 1.0e6 * p.join_seconds / p.joins : 0.0, p.chunks / handed,
      p.chunks > 0 ? 100.0 * p.chunks_by_caller / p.chunks : 0.0, p.helper_sleeps / handed,
      p.caller_sleeps / handed, p.wake_calls / handed);
  std::printf("  sweeps by threads taking part (%lld changes, %lld finished by the caller alone):",
              static_cast<long long>(p.size_changes),
              static_cast<long long>(p.caller_finished_alone));
  for (int32_t t = 1; t <= kMaxSweepThreads; ++t) {
    if (p.sweeps_by_threads[t] > 0) {
      std::printf(" %d: %lld", t, static_cast<long long>(p.sweeps_by_threads[t]));
    }
  }
  std::printf("\n");
}

// A read and a write of every element, `threads` threads each on its own share, the way the
// fastest plain loop on this machine does it (256-bit where the processor has it): the floor
// for one pivot over the same memory. The best of `repeats` passes, in ms.
[[gnu::target("avx2")]] void scale_wide(double* a, std::size_t n, double f) {
  for (std::size_t i = 0; i < n; ++i) a[i] = a[i] * f;
}
void scale_baseline(double* a, std::size_t n, double f) {
  for (std::size_t i = 0; i < n; ++i) a[i] = a[i] * f;
}

double stream_ms(std::vector<double>& a, int32_t threads, int32_t repeats) {
  const bool wide = wide_vectors_supported();
  std::barrier sync(threads);
  std::vector<double> times(repeats);
  auto pass = [&](int32_t t, bool timer) {
    const std::size_t first = a.size() * t / threads;
    const std::size_t last = a.size() * (t + 1) / threads;
    double f = 2.0;
    for (int32_t rep = 0; rep < repeats; ++rep) {
      sync.arrive_and_wait();
      const auto start = Clock::now();
      if (wide) {
        scale_wide(a.data() + first, last - first, f);
      } else {
        scale_baseline(a.data() + first, last - first, f);
      }
      sync.arrive_and_wait();
      if (timer) times[rep] = seconds_since(start);
      f = 1.0 / f;
    }
  };
  std::vector<std::thread> helpers;
  for (int32_t t = 1; t < threads; ++t) helpers.emplace_back(pass, t, false);
  pass(0, true);
  for (std::thread& h : helpers) h.join();
  return 1000.0 * *std::min_element(times.begin(), times.end());
}

// The pivots of one full pass with pricing on a random tableau of the LP's shape, shared by
// `threads` threads: pivots_per_pass exchange steps, all but the last updating only the
// pivot row; pivoting twice on the same entry comes back to (nearly) the same tableau.
// Measured in turns with the streaming bound over the same memory, so that both see the same
// load on the machine; the best mean per pivot of each, in ms.
struct PivotTiming {
  double pivot_ms;
  double stream_ms;
};

PivotTiming time_pivot(int32_t nrow, int32_t ntc, int32_t threads, const SweepTuning& tuning) {
  std::vector<double> amat(static_cast<std::size_t>(nrow) * ntc);
  std::vector<double> dj(ntc);
  std::vector<int32_t> iatub(ntc);
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  for (double& a : amat) a = unit(rng);
  for (double& d : dj) d = unit(rng);
  for (int32_t& f : iatub) f = rng() % 50 == 0 ? 1 : 0;  // most variables at their lower bound
  const int32_t r = nrow / 2;
  const int32_t k = ntc / 3;
  amat[static_cast<std::size_t>(k) * nrow + r] = 2.0;
  const int32_t steps = std::clamp(tuning.pivots_per_pass, 1, kMostPivotsPerPass);
  TableauStore store(nrow, ntc, steps - 1);
  Tableau tab = store.load(nrow, amat.data(), nrow, nullptr, nullptr, nullptr, nullptr, nullptr,
                           iatub.data());
  std::vector<double> memory(amat.size(), 1.0);
  PivotTiming best{1e300, 1e300};
  for (int32_t turn = 0; turn < 5; ++turn) {
    {
      SweepTeam team(threads, true, tuning);
      PricingTable pricing(ntc, chunk_segments(ntc, threads));
      DeferredPivots pending(tab, steps, &team);
      for (int32_t rep = 0; rep < 20; ++rep) {
        const auto start = Clock::now();
        for (int32_t step = 0; step < steps; ++step) {
          pending.bring_up_to_date(k);
          pending.exchange(dj.data(), r, k, &pricing);
        }
        best.pivot_ms = std::min(best.pivot_ms, 1000.0 * seconds_since(start) / steps);
      }
    }
    best.stream_ms = std::min(best.stream_ms, stream_ms(memory, threads, 20));
  }
  return best;
}

struct ClpRun {
  bool ran = false;
  double wall_seconds = 0.0;
  std::optional<double> solve_seconds;  // as the solver reports it
  std::optional<double> objective;
  std::string status;
  long iterations = -1;
  long peak_mib = 0;
};

// The process's threads, and those it starts later, on processor `cpu` alone; -1 leaves them
// where they are.
void pin_to(int cpu) {
  if (cpu < 0) return;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  if (sched_setaffinity(0, sizeof one, &one) != 0) std::perror("sched_setaffinity");
}

// Runs `clp file -dualsimplex` with its defaults, its output into `log_path`; on processor
// `cpu` alone unless it is -1.
ClpRun run_clp(const std::string& mps_path, const std::string& log_path, int cpu = -1) {
  ClpRun out;
  std::fflush(stdout);  // the child would write what is buffered once more
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    pin_to(cpu);
    std::FILE* log = std::freopen(log_path.c_str(), "w", stdout);
    if (log == nullptr) _exit(127);
    execlp("clp", "clp", mps_path.c_str(), "-dualsimplex", static_cast<char*>(nullptr));
    _exit(127);
  }
  int wstatus = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &wstatus, 0, &usage) != pid) return out;
  out.wall_seconds = seconds_since(start);
  out.peak_mib = usage.ru_maxrss / 1024;
  if (!WIFEXITED(wstatus) || WEXITSTATUS(wstatus) != 0) return out;
  out.ran = true;
  // "Optimal objective -11.7 - 12345 iterations time 4.32" (with or without presolve lines).
  std::ifstream log(log_path);
  std::string line;
  while (std::getline(log, line)) {
    const std::size_t at = line.find(" objective ");
    if (at == std::string::npos) continue;
    out.status = line.substr(0, at);
    out.objective = std::atof(line.c_str() + at + 11);
    const std::size_t count = line.find(" - ", at);
    if (count != std::string::npos) out.iterations = std::atol(line.c_str() + count + 3);
    const std::size_t time = line.rfind(" time ");
    if (time != std::string::npos) out.solve_seconds = std::atof(line.c_str() + time + 6);
  }
  return out;
}

// The table mode: whole runs at every load and thread count, with the other solver's solve,
// in turns, so that every configuration of a load sees the same hour of the machine.
constexpr int32_t kTableLoads[] = {0, 4, 8, 14};
constexpr int32_t kTableThreads[] = {0, 1, 2, 4, 8, 12};  // 0: as the program chooses

struct Spread {
  double median;
  double low;
  double high;
};

Spread spread_of(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  const double median = n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
  return {median, values.front(), values.back()};
}

std::string cell(const std::vector<double>& values) {
  if (values.empty()) return "-";
  const Spread s = spread_of(values);
  char text[64];
  std::snprintf(text, sizeof text, "%.3f (%.3f-%.3f)", s.median, s.low, s.high);
  return text;
}

// One size's table: a row per load, a column per thread count and for the other solver.
void run_table_size(const Options& options, const std::string& dir) {
  const std::string data_path = dir + "/data.txt";
  const std::string mps_path = dir + "/lp.mps";
  const std::string report_path = dir + "/report.txt";
  std::ofstream(data_path, std::ios::binary) << generated_data_file(options);
  SelectionShape shape{};
  {
    const auto tables = read_and_build(data_path, shape);
    write_mps(tables->lp, shape, mps_path);
    const RunParams& p = tables->params;
    std::printf("\n### LP type %d, %d rows x %d columns (%d traits)\n\n", p.lptype, shape.nrow,
                shape.ncol, p.ntrait);
  }
  std::printf(
      "Whole run (read, solve, report) in s, median (lowest-highest) of %d; clp: its solve "
      "time\n\n",
      options.repeats);
  std::printf(
      "| load K | auto | 1 | 2 | 4 | 8 | 12 | clp | auto / best fixed | auto / 1 | "
      "auto / clp |\n|---|---|---|---|---|---|---|---|---|---|---|\n");
  std::fflush(stdout);
  for (int32_t k : kTableLoads) {
    std::vector<double> runs[std::size(kTableThreads)];
    std::vector<double> clp;
    {
      const BusyLoad load(k);
      // Each turn starts a few places further along the configurations (clp's solve the last
      // of them), so that none always comes first after a change of load or after clp's one
      // thread, when the cores are still slow to wake and their caches hold other data.
      const std::size_t configurations = std::size(kTableThreads) + 1;
      for (int32_t rep = 0; rep < options.repeats; ++rep) {
        const std::size_t first = rep * configurations / options.repeats;
        for (std::size_t i = 0; i < configurations; ++i) {
          const std::size_t c = (first + i) % configurations;
          if (c < std::size(kTableThreads)) {
            runs[c].push_back(
                time_whole_run(data_path, report_path, kTableThreads[c], options.tuning()).seconds);
          } else if (options.clp) {
            const ClpRun run = run_clp(mps_path, dir + "/clp.log");
            if (run.ran && run.solve_seconds) clp.push_back(*run.solve_seconds);
          }
        }
      }
    }
    const double automatic = spread_of(runs[0]).median;
    double best_fixed = 1e300;
    for (std::size_t c = 1; c < std::size(kTableThreads); ++c) {
      best_fixed = std::min(best_fixed, spread_of(runs[c]).median);
    }
    std::printf("| %d |", k);
    for (const std::vector<double>& r : runs) std::printf(" %s |", cell(r).c_str());
    std::printf(" %s | %.2f | %.2f |", cell(clp).c_str(), automatic / best_fixed,
                automatic / spread_of(runs[1]).median);
    if (clp.empty()) {
      std::printf(" - |\n");
    } else {
      std::printf(" %.2f |\n", automatic / spread_of(clp).median);
    }
    std::fflush(stdout);
  }
}

// A new folder of the run's own for its data, LP and report files; none (said on stderr)
// when the system cannot make one.
std::optional<std::string> scratch_folder() {
  char dir_template[] = "/tmp/dgsel_run_bench.XXXXXX";
  if (mkdtemp(dir_template) == nullptr) {
    std::perror("mkdtemp");
    return std::nullopt;
  }
  return std::string(dir_template);
}

int run_table(Options options) {
  const std::optional<std::string> scratch = scratch_folder();
  if (!scratch) return 1;
  const std::string& dir = *scratch;
  std::printf(
      "processor cores %u (%d usable), 256-bit path %s; loads of K busy threads beside each run\n",
      std::thread::hardware_concurrency(), usable_processors(this_system()),
      wide_vectors_supported() ? "yes" : "no");
  for (const bool mid : {false, true}) {
    options.mid = mid;
    run_table_size(options, dir);
  }
  std::filesystem::remove_all(dir);
  return 0;
}

// The one-core mode: for the full-scale LP and the mid-size one, the whole run pinned to one
// processor (which makes it sweep with one thread) and clp's solve pinned to another, in turns.
int run_one_core(Options options) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 2) {
    std::fprintf(stderr, "--one-core needs two processors to run on\n");
    return 1;
  }
  int cpus[2] = {-1, -1};
  for (int cpu = 0, found = 0; cpu < CPU_SETSIZE && found < 2; ++cpu) {
    if (CPU_ISSET(cpu, &allowed)) cpus[found++] = cpu;
  }
  const std::optional<std::string> scratch = scratch_folder();
  if (!scratch) return 1;
  const std::string& dir = *scratch;
  std::printf(
      "one core: dgsel's whole run on processor %d, clp's solve on processor %d, in %d "
      "turns\n",
      cpus[0], cpus[1], options.repeats);
  for (const bool mid : {false, true}) {
    options.mid = mid;
    const std::string data_path = dir + "/data.txt";
    const std::string mps_path = dir + "/lp.mps";
    std::ofstream(data_path, std::ios::binary) << generated_data_file(options);
    SelectionShape shape{};
    {
      const auto tables = read_and_build(data_path, shape);
      write_mps(tables->lp, shape, mps_path);
    }
    std::vector<double> whole;
    std::vector<double> whole_cpu;
    std::vector<double> clp;
    for (int32_t rep = 0; rep < options.repeats; ++rep) {
      for (int32_t turn = 0; turn < 2; ++turn) {
        if ((turn + rep) % 2 == 0) {
          pin_to(cpus[0]);
          const WholeRun run = time_whole_run(data_path, dir + "/report.txt", 0, options.tuning());
          whole.push_back(run.seconds);
          whole_cpu.push_back(run.cpu_seconds);
          sched_setaffinity(0, sizeof allowed, &allowed);
        } else {
          const ClpRun run = run_clp(mps_path, dir + "/clp.log", cpus[1]);
          if (run.ran && run.solve_seconds) clp.push_back(*run.solve_seconds);
        }
      }
    }
    std::printf(
        "%d rows x %d columns: dgsel whole run %s s (processor time %s s), clp solve %s s "
        "(its processor time)",
        shape.nrow, shape.ncol, cell(whole).c_str(), cell(whole_cpu).c_str(), cell(clp).c_str());
    if (!clp.empty()) {
      const double clp_median = spread_of(clp).median;
      std::printf(", ratio %.2f (processor times %.2f)", spread_of(whole).median / clp_median,
                  spread_of(whole_cpu).median / clp_median);
    }
    std::printf("\n");
    std::fflush(stdout);
  }
  std::filesystem::remove_all(dir);
  return 0;
}

int run(const Options& options) {
  const std::optional<std::string> scratch = scratch_folder();
  if (!scratch) return 1;
  const std::string& dir = *scratch;
  const std::string data_path = options.data_file.empty() ? dir + "/data.txt" : options.data_file;
  const std::string mps_path = dir + "/lp.mps";
  const std::string report_path = dir + "/report.txt";
  if (options.data_file.empty()) {
    std::ofstream(data_path, std::ios::binary) << generated_data_file(options);
  }
  SelectionShape shape{};
  {
    const auto tables = read_and_build(data_path, shape);
    write_mps(tables->lp, shape, mps_path);
    const RunParams& p = tables->params;
    std::printf("LP type %d: %d + %d candidates, %d traits, nsel %d / %d: %d rows x %d columns\n",
                p.lptype, p.ncand[0], p.ncand[1], p.ntrait, p.nsel[0], p.nsel[1], shape.nrow,
                shape.ncol);
  }
  const int32_t entries = shape.nrow * shape.ncol;
  const int32_t threads = sweep_thread_count(options.threads, entries);
  std::printf("processor cores %u (%d usable), sweep threads %d, 256-bit path %s\n",
              std::thread::hardware_concurrency(), usable_processors(this_system()), threads,
              wide_vectors_supported() ? "yes" : "no");
  if (options.load > 0) std::printf("busy load: %d threads of plain arithmetic\n", options.load);
  std::fflush(stdout);

  const BusyLoad load(options.load);
  const WholeRun whole = time_whole_run(data_path, report_path, options.threads, options.tuning());
  std::printf(
      "dgsel whole run (read, solve, report): %.3f s (processor time %.3f s), peak memory %ld "
      "MiB, report %zu bytes\n",
      whole.seconds, whole.cpu_seconds, whole.peak_mib, whole.report_bytes);
  std::fflush(stdout);

  const Solve solve = time_solve(data_path, options.threads, options.tuning());
  const int32_t iterations = solve.stats.iter1 + solve.stats.iter2;
  const double per_pivot = 1000.0 * solve.seconds / iterations;
  std::printf(
      "dgsel solve alone: %.3f s, %d + %d iterations, %.4f ms each (processor time %.4f ms), "
      "objective %.12g, %d threads\n",
      solve.seconds, solve.stats.iter1, solve.stats.iter2, per_pivot,
      1000.0 * solve.cpu_seconds / iterations, solve.objective, solve.stats.threads);
  print_profile(solve);
  const SweepTuning tuning = options.tuning() != nullptr ? *options.tuning() : SweepTuning{};
  const PivotTiming one = time_pivot(shape.nrow, shape.ncol, 1, tuning);
  const PivotTiming team = threads > 1 ? time_pivot(shape.nrow, shape.ncol, threads, tuning) : one;
  std::printf(
      "one pivot with pricing, against one read and write of the %.1f MB tableau "
      "(streaming bound):\n",
      entries * 8.0e-6);
  std::printf("  1 thread: %.4f ms, bound %.4f ms, ratio %.2f\n", one.pivot_ms, one.stream_ms,
              one.pivot_ms / one.stream_ms);
  if (threads > 1) {
    std::printf("  %d threads: %.4f ms, bound %.4f ms, ratio %.2f\n", threads, team.pivot_ms,
                team.stream_ms, team.pivot_ms / team.stream_ms);
  }
  std::printf("  the solve's mean time per iteration / bound on %d thread%s: %.2f\n", threads,
              threads > 1 ? "s" : "", per_pivot / team.stream_ms);
  std::fflush(stdout);

  if (options.clp) {
    const ClpRun clp = run_clp(mps_path, dir + "/clp.log");
    if (!clp.ran) {
      std::printf("clp did not run (install coinor-clp; see bench/run_clp_compare.sh)\n");
    } else {
      std::printf(
          "clp -dualsimplex: %.3f s wall (reading the MPS included), solve %s s, %ld "
          "iterations, %s objective %.12g, peak memory %ld MiB\n",
          clp.wall_seconds, clp.solve_seconds ? std::to_string(*clp.solve_seconds).c_str() : "?",
          clp.iterations, clp.status.c_str(), clp.objective ? -*clp.objective : NAN, clp.peak_mib);
      if (clp.solve_seconds) {
        std::printf("ratio dgsel whole run / clp solve: %.2f; / clp wall: %.2f\n",
                    whole.seconds / *clp.solve_seconds, whole.seconds / clp.wall_seconds);
      }
    }
  }
  if (options.keep) {
    std::printf("files kept in %s\n", dir.c_str());
  } else {
    std::filesystem::remove_all(dir);
  }
  return 0;
}

}  // namespace
}  // namespace dgsel

int main(int argc, char** argv) {
  dgsel::Options options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
      options.threads = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--load") == 0 && i + 1 < argc) {
      options.load = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--poll-us") == 0 && i + 1 < argc) {
      if (!options.sweep_tuning) options.sweep_tuning.emplace();
      options.sweep_tuning->poll = std::chrono::microseconds(std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--pivots-per-pass") == 0 && i + 1 < argc) {
      if (!options.sweep_tuning) options.sweep_tuning.emplace();
      options.sweep_tuning->pivots_per_pass = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--table") == 0) {
      options.table = true;
    } else if (std::strcmp(argv[i], "--one-core") == 0) {
      options.one_core = true;
    } else if (std::strcmp(argv[i], "--repeats") == 0 && i + 1 < argc) {
      options.repeats = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--write-data") == 0 && i + 1 < argc) {
      options.write_data = argv[++i];
    } else if (std::strcmp(argv[i], "--mid") == 0) {
      options.mid = true;
    } else if (std::strcmp(argv[i], "--small") == 0) {
      options.small = true;
    } else if (std::strcmp(argv[i], "--uncentred") == 0) {
      options.uncentred = true;
    } else if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc) {
      options.data_file = argv[++i];
    } else if (std::strcmp(argv[i], "--no-clp") == 0) {
      options.clp = false;
    } else if (std::strcmp(argv[i], "--keep") == 0) {
      options.keep = true;
    } else {
      std::fprintf(stderr,
                   "usage: run_bench [--threads N] [--load K] [--small | --mid] [--uncentred | "
                   "--data FILE] [--no-clp] [--keep] [--poll-us N] [--pivots-per-pass N]\n"
                   "       run_bench --table [--repeats N] [--no-clp] [--poll-us N] "
                   "[--pivots-per-pass N]\n"
                   "       run_bench --one-core [--repeats N] [--small] [--uncentred]\n"
                   "       run_bench [--small | --mid] [--uncentred] --write-data FILE\n");
      return 2;
    }
  }
  if (options.sweep_tuning) options.sweep_tuning->adapt = options.threads == 0;
  if (!options.write_data.empty()) {
    std::ofstream(options.write_data, std::ios::binary) << dgsel::generated_data_file(options);
    return 0;
  }
  if (options.one_core) return dgsel::run_one_core(options);
  return options.table ? dgsel::run_table(options) : dgsel::run(options);
}
