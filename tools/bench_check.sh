#!/usr/bin/env bash
# Builds the benchmarks and runs the whole-run ones once at a tenth of their size, so that a
# change elsewhere cannot leave them broken until the next measurement. Times nothing: the
# figures come from running them by hand on a quiet machine (see bench/run_bench.cc).
# Run tools/test.sh once first on a fresh machine: it installs what the build needs.
set -euo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=tools/need-packages.sh
. tools/need-packages.sh
need_packages libbenchmark-dev

build=${BENCH_BUILD_DIR:-build-bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DDGSEL_BENCH=ON -DDGSEL_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
"$build/bench/run_bench" --small --no-clp >/dev/null
"$build/bench/explain_bench" --small --runs 1 >/dev/null
"$build/bench/plan_bench" --small --seconds 10 >/dev/null
"$build/bench/pass_floor_avx2" >/dev/null
echo "benchmarks built; run_bench, explain_bench and plan_bench ran at a tenth of their size, pass_floor_avx2 once"
