#!/usr/bin/env bash
# Builds dgsel and its tests with ThreadSanitizer in a build directory of their own and runs
# the whole test suite there: among them the sweep team's hand-overs, stealing, sleeping and
# changes of size, on every thread count and path of the bit-identity tests. Fails on any
# failing test and on any report of a race, also one from a child process (the end-to-end
# tests run the built program).
# Run tools/test.sh once first on a fresh machine: it installs what the build needs.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tools/sanitizer-logs.sh
. tools/sanitizer-logs.sh

build=${TSAN_BUILD_DIR:-build-tsan}
jobs=$(nproc)

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDGSEL_TSAN=ON >/dev/null
cmake --build "$build" -j"$jobs"

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
# Every report stops its process with a failing status and is also written to a log file of
# its own, so that a report from any process is seen.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:log_path=$logs/tsan"

# ThreadSanitizer needs the address space laid out as it expects, which kernels that spread
# mappings over more random bits break at start; ASLR off (setarch -R, inherited by every
# process the tests start) keeps the layout it knows.
status=0
setarch "$(uname -m)" -R ctest --test-dir "$build" --output-on-failure -j"$jobs" --timeout 900 ||
  status=$?

finish_with_reports tsan.sh "$logs" "$status"
