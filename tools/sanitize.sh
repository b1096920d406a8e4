#!/usr/bin/env bash
# Builds dgsel and its tests with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer
# in a build directory of their own, and runs the whole test suite there. Fails on any failing
# test and on any sanitizer report, also one from a child process (the end-to-end tests run
# the built program) whose exit status a test might not look at.
# Run tools/test.sh once first on a fresh machine: it installs what the build needs.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tools/sanitizer-logs.sh
. tools/sanitizer-logs.sh

build=${SANITIZE_BUILD_DIR:-build-sanitize}
jobs=$(nproc)

# float-cast-overflow is not part of GCC's -fsanitize=undefined: a double turned into an
# out-of-range integer is undefined too.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDGSEL_SANITIZE=ON -DDGSEL_WERROR=ON \
  -DCMAKE_CXX_FLAGS="-fsanitize=float-cast-overflow" >/dev/null
cmake --build "$build" -j"$jobs"

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
# Every report aborts its process and is also written to a log file of its own, so that a
# report from any process is seen.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:strict_string_checks=1:log_path=$logs/asan"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$logs/ubsan"
export LSAN_OPTIONS="log_path=$logs/lsan"

status=0
ctest --test-dir "$build" --output-on-failure -j"$jobs" || status=$?

finish_with_reports sanitize.sh "$logs" "$status"
