#!/usr/bin/env bash
# Builds the solver's and the driver's tests with ThreadSanitizer in a build directory of their
# own and runs them: among them the sweep team's hand-overs, stealing, sleeping and changes of
# size, on every thread count and path of the bit-identity tests. Fails on any failing test and
# on any report of a race; and dgsel-plan's progress line, the one thread it starts. (The other
# modules run no threads of their own, and some of their tests hold the run to a time that
# this build is too slow for.)
# Run tools/test.sh once first on a fresh machine: it installs what the build needs.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tools/sanitizer-logs.sh
. tools/sanitizer-logs.sh

build=${TSAN_BUILD_DIR:-build-tsan}
jobs=$(nproc)

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDGSEL_TSAN=ON -DDGSEL_WERROR=ON >/dev/null
cmake --build "$build" -j"$jobs" --target lp_test driver_test plan_test

logs=$(mktemp -d)
out=$(mktemp -d)
trap 'rm -rf "$logs" "$out"' EXIT
# Every report stops its process with a failing status and is also written to a log file of
# its own.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:log_path=$logs/tsan"

# ThreadSanitizer needs the address space laid out as it expects, which kernels that spread
# mappings over more random bits break at start; ASLR off (setarch -R) keeps the layout it
# knows. Each executable runs in as many shards as there are cores, each shard stopped after
# ten minutes (the whole run takes a few), so that a test that hangs fails instead of holding
# up CI.
status=0
pids=()
for test in lp_test driver_test; do
  for ((shard = 0; shard < jobs; shard++)); do
    GTEST_TOTAL_SHARDS=$jobs GTEST_SHARD_INDEX=$shard \
      timeout 600 setarch "$(uname -m)" -R "$build/tests/$test" >"$out/$test.$shard" 2>&1 &
    pids+=($!)
  done
done
# dgsel-plan's one thread of its own: the progress line beside the search.
timeout 600 setarch "$(uname -m)" -R "$build/tests/plan_test" --gtest_filter='SearchProgress.*' \
  >"$out/plan_test.progress" 2>&1 &
pids+=($!)
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
for result in "$out"/*; do
  if ! grep -q '^\[  PASSED  \]' "$result" || grep -q '^\[  FAILED  \]' "$result"; then
    echo "== $(basename "$result")" >&2
    cat "$result" >&2
    status=1
  fi
done
tests=$(cat "$out"/* | grep -c '^\[       OK \]' || true)
echo "tsan.sh: $tests tests passed (lp_test and driver_test, $jobs shards each, and" \
  "dgsel-plan's progress)"

finish_with_reports tsan.sh "$logs" "$status"
