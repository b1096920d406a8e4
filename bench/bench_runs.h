// The runs the benchmarks time: generated data files (tools/datagen) of the program's largest
// shapes, so that every benchmark solves the same LPs.
#ifndef DGSEL_BENCH_BENCH_RUNS_H_
#define DGSEL_BENCH_BENCH_RUNS_H_

#include <cstdint>

#include "tools/datagen.h"

namespace dgsel {

// The seed of every generated run.
inline constexpr uint64_t kBenchSeed = 20240601;

// LP type 0, 40000 males and 60000 females, 20 traits, 200 and 2000 to select (each divided
// by `divisor`); or, `mid`, LP type 1 with 18000 candidates, 20 traits and 900 to select, a
// tableau that fits in the processors' caches. EBVs of neighbouring traits correlated 0.5,
// standard deviation 10, three decimals; centred per group unless asked not to, so that equal
// shares meet every proportionality row and the LP is feasible (and, for a dual simplex, a
// harder one than uncentred EBVs make). Desired gains 1, 0.5, 0, 0.5, 0, ...
inline DataFileOptions bench_run(bool mid, int32_t divisor = 1, bool centred = true) {
  DataFileOptions run;
  run.lptype = mid ? 1 : 0;
  run.ntrait = 20;
  run.ncand[0] = (mid ? 18000 : 40000) / divisor;
  run.ncand[1] = mid ? 0 : 60000 / divisor;
  run.nsel[0] = (mid ? 900 : 200) / divisor;
  run.nsel[1] = mid ? 0 : 2000 / divisor;
  run.decimals = 3;
  run.correlation = 0.5;
  run.sd.assign(20, 10.0);
  run.centred = centred;
  run.seed = kBenchSeed;
  return run;
}

}  // namespace dgsel

#endif  // DGSEL_BENCH_BENCH_RUNS_H_
