// The selection LP solver on generated runs of the program's largest shapes, timed against an
// independent primal simplex on the same LP, and the pivot kernel timed against a plain pass
// over the same memory.
//
//   lp_bench [--small] [--no-reference] [--no-solve] [--threads N] [--baseline]
//            [benchmark flags]
//
// --small divides the candidate counts and numbers to select by 10; --no-reference skips the
// reference solver (about 90 s on the full two-group LP); --no-solve runs the kernel
// benchmarks only; --threads N sweeps with N threads (0, the default: as the program
// chooses); --baseline keeps the sweeps on the baseline x86-64 instructions.
#include <benchmark/benchmark.h>
#include <glpk.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_runs.h"
#include "lp/kernels.h"
#include "lp/model.h"
#include "lp/simplx.h"
#include "lp/team.h"

namespace dgsel {
namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

long peak_rss_mib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

struct ReferenceResult {
  double seconds;
  int iterations;
  double objective;
  int status;
};

// The reference primal simplex on the LP as built (before simplx overwrites it).
ReferenceResult solve_with_reference(const LpArrays& lp, const SelectionShape& shape) {
  glp_prob* prob = glp_create_prob();
  glp_set_obj_dir(prob, GLP_MAX);
  glp_add_rows(prob, shape.nrow);
  for (int32_t i = 0; i < shape.nrow; ++i) {
    glp_set_row_bnds(prob, i + 1, GLP_FX, lp.rhs[i], lp.rhs[i]);
  }
  glp_add_cols(prob, shape.ncol);
  std::vector<int> ia = {0};
  std::vector<int> ja = {0};
  std::vector<double> ar = {0.0};
  for (int32_t j = 0; j < shape.ncol; ++j) {
    glp_set_col_bnds(prob, j + 1, GLP_DB, lp.xlow[j], lp.xupp[j]);
    glp_set_obj_coef(prob, j + 1, lp.cost[j]);
    for (int32_t i = 0; i < shape.nrow; ++i) {
      const double a = lp.amat[static_cast<std::size_t>(j) * shape.nrow + i];
      if (a == 0.0) continue;
      ia.push_back(i + 1);
      ja.push_back(j + 1);
      ar.push_back(a);
    }
  }
  glp_load_matrix(prob, static_cast<int>(ar.size()) - 1, ia.data(), ja.data(), ar.data());
  glp_smcp parm;
  glp_init_smcp(&parm);
  parm.msg_lev = GLP_MSG_OFF;
  parm.meth = GLP_PRIMAL;
  const auto start = std::chrono::steady_clock::now();
  const int rc = glp_simplex(prob, &parm);
  ReferenceResult result{seconds_since(start), glp_get_it_cnt(prob), glp_get_obj_val(prob),
                         rc == 0 ? glp_get_status(prob) : -rc};
  glp_delete_prob(prob);
  return result;
}

// A generated run and the model's view of it.
struct NamedRun {
  const char* name;
  DataFileOptions options;
};

struct Generated {
  std::vector<double> ebv;
  std::vector<double> dgain;
  SelectionInput input;
};

Generated generate(const NamedRun& run) {
  const DataFileOptions& o = run.options;
  Generated g{generate_ebvs(o), desired_gains(o), {}};
  g.input = SelectionInput{o.lptype,
                           o.ntrait,
                           g.dgain.data(),
                           1,
                           {o.ncand[0], o.lptype == 0 ? o.ncand[1] : 0},
                           {o.nsel[0], o.lptype == 0 ? o.nsel[1] : 0},
                           g.ebv.data(),
                           o.ntrait,
                           {}};
  return g;
}

struct SimplxResult {
  double seconds;
  double objective;
  bool optimal;
};

SimplxResult time_simplx(const NamedRun& run, LpArrays& lp, int32_t threads, bool wide) {
  const Generated g = generate(run);
  auto start = std::chrono::steady_clock::now();
  const SelectionShape shape = build_selection_lp(g.input, lp);
  const double build_seconds = seconds_since(start);

  SolverStats stats;
  SolverContext context;
  context.threads = threads;
  context.wide_vectors = wide;
  int32_t nrow = shape.nrow;
  double objval = 0.0;
  start = std::chrono::steady_clock::now();
  const SolveOutcome outcome =
      simplx(1, shape.ncol, nrow, lp.amat.data(), lp.rhs.data(), lp.ctype.data(), lp.cost.data(),
             lp.xlow.data(), lp.xupp.data(), lp.lpval[0].data(), objval, stats, context);
  const SimplxResult result{seconds_since(start), -objval, outcome == SolveOutcome::kOptimal};
  std::printf("%s: %d rows x %d columns (build %.3f s)\n", run.name, shape.nrow, shape.ncol,
              build_seconds);
  std::printf(
      "  simplx     %9.3f s  phase 1 %d + phase 2 %d iterations (%.3f ms each), "
      "%d rows in phase 2, objective %.12g, %d threads%s, peak RSS so far %ld MiB\n",
      result.seconds, stats.iter1, stats.iter2,
      1000.0 * result.seconds / (stats.iter1 + stats.iter2), stats.nrow_phase2, result.objective,
      stats.threads, stats.wide_vectors ? " wide" : "", peak_rss_mib());
  std::fflush(stdout);
  return result;
}

void compare_with_reference(const NamedRun& run, const SimplxResult& mine, LpArrays& lp) {
  const Generated g = generate(run);
  const SelectionShape shape = build_selection_lp(g.input, lp);
  const ReferenceResult ref = solve_with_reference(lp, shape);
  std::printf(
      "%s:\n  reference  %9.3f s  %d iterations, status %d, objective %.12g, peak RSS "
      "so far %ld MiB\n",
      run.name, ref.seconds, ref.iterations, ref.status, ref.objective, peak_rss_mib());
  std::printf("  reference / simplx time %.2f; objectives differ by %.3g\n",
              ref.seconds / mine.seconds, std::fabs(ref.objective - mine.objective));
  std::fflush(stdout);
}

// The pivot on a 21-row tableau (range(0) columns, range(1) threads). Pivoting twice on the
// same entry comes back to (nearly) the same tableau, so the values stay bounded however long
// the benchmark runs.
void BM_Pivot(benchmark::State& state) {
  const int32_t nrow = kLpMaxRows;
  const int32_t ntc = static_cast<int32_t>(state.range(0));
  std::vector<double> amat(static_cast<std::size_t>(nrow) * ntc);
  std::vector<double> dj(ntc);
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  for (double& a : amat) a = unit(rng);
  for (double& d : dj) d = unit(rng);
  const int32_t r = 5;
  const int32_t k = 777;
  amat[static_cast<std::size_t>(k) * nrow + r] = 2.0;
  Tableau tab{nrow, ntc, nrow, amat.data(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  SweepTeam team(static_cast<int32_t>(state.range(1)), true);
  for (auto _ : state) {
    pivot(tab, dj.data(), r, k, &team);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 *
                          static_cast<int64_t>(amat.size() * sizeof(double)));
}
BENCHMARK(BM_Pivot)
    ->ArgsProduct({{kLpMaxColumns, kLpMaxColumns / 8}, {1, 2, 4, 6, 8, 12}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// A plain pass that reads and writes the same 16.8 MB once: the floor for the pivot.
void BM_StreamSameMemory(benchmark::State& state) {
  std::vector<double> a(static_cast<std::size_t>(kLpMaxRows) * kLpMaxColumns, 1.0);
  double factor = 2.0;
  for (auto _ : state) {
    for (double& v : a) v = v * factor;
    factor = 1.0 / factor;
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 *
                          static_cast<int64_t>(a.size() * sizeof(double)));
}
BENCHMARK(BM_StreamSameMemory)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dgsel

int main(int argc, char** argv) {
  bool small = false;
  bool with_reference = true;
  bool solve = true;
  int32_t threads = 0;
  bool wide = true;
  std::vector<char*> rest = {argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--small") == 0) {
      small = true;
    } else if (std::strcmp(argv[i], "--no-reference") == 0) {
      with_reference = false;
    } else if (std::strcmp(argv[i], "--no-solve") == 0) {
      solve = false;
    } else if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
      threads = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--baseline") == 0) {
      wide = false;
    } else {
      rest.push_back(argv[i]);
    }
  }
  if (solve) {
    const int32_t d = small ? 10 : 1;
    dgsel::DataFileOptions one_group = dgsel::bench_run(true, d);
    one_group.ntrait = 10;
    one_group.ncand[0] = 20000 / d;
    one_group.nsel[0] = 1000 / d;
    const dgsel::NamedRun runs[] = {
        {"LP type 0, 20 traits", dgsel::bench_run(false, d)},
        {"LP type 1, 10 traits", one_group},
    };
    // Every simplx run comes first, so that its peak memory is its own.
    dgsel::LpArrays lp;
    std::vector<dgsel::SimplxResult> mine;
    for (const dgsel::NamedRun& run : runs) {
      mine.push_back(dgsel::time_simplx(run, lp, threads, wide));
      if (!mine.back().optimal) {
        std::printf("the solver found no optimum\n");
        return 1;
      }
    }
    if (with_reference) {
      for (std::size_t r = 0; r < mine.size(); ++r) {
        dgsel::compare_with_reference(runs[r], mine[r], lp);
      }
    }
  }
  int bench_argc = static_cast<int>(rest.size());
  benchmark::Initialize(&bench_argc, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
