#!/bin/sh
# The whole run of dgsel on the full-scale selection LP against the dual simplex of the
# command-line LP solver clp (Debian's coinor-clp) on the same LP, as the program runs it
# (threads as it chooses), on two cores with two threads, and on one thread.
#
#   bench/run_clp_compare.sh [build directory] [run_bench options]
#
# Installs coinor-clp and the benchmark's build dependencies when they are missing (needs
# root), builds run_bench in the build directory (default build-bench), and runs it three
# times. Extra options (e.g. --uncentred, --small) go to every run.
set -eu

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-"$source_dir/build-bench"}
[ $# -gt 0 ] && shift

missing=""
command -v clp > /dev/null 2>&1 || missing="$missing coinor-clp"
[ -e /usr/include/glpk.h ] || missing="$missing libglpk-dev"
[ -e /usr/include/benchmark/benchmark.h ] || missing="$missing libbenchmark-dev"
[ -e /usr/include/gtest/gtest.h ] || missing="$missing libgtest-dev"
if [ -n "$missing" ]; then
  apt-get update
  # shellcheck disable=SC2086
  apt-get install -y $missing
fi

cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DDGSEL_BENCH=ON > /dev/null
cmake --build "$build_dir" -j --target run_bench

bench="$build_dir/bench/run_bench"
echo "== as the program runs it: $bench $*"
"$bench" "$@"
echo "== two cores: taskset -c 0,1 $bench --threads 2 $*"
taskset -c 0,1 "$bench" --threads 2 "$@"
echo "== one thread: $bench --threads 1 $*"
"$bench" --threads 1 "$@"
