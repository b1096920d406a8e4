#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang, AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer, and runs each for a bounded time, starting from its committed
# seed corpus and every input that ever found a fault. Fails on any crash, sanitizer report,
# leak, input that takes more than 10 s, or a target that grows beyond 2 GB. Prints the
# executions of each target.
#
#   tools/fuzz.sh                 60 s per target, the targets side by side
#   FUZZ_SECONDS=600 tools/fuzz.sh
#
# New inputs the fuzzer finds go to a scratch corpus, not to the committed one; a failing
# input is kept in $FUZZ_BUILD_DIR/artifacts/<target>/ to be added under fuzz/regressions/.
set -euo pipefail
cd "$(dirname "$0")/.."

need=()
command -v clang++ >/dev/null 2>&1 || need+=(clang)
for package in libclang-rt-14-dev libcli11-dev libeigen3-dev coinor-libcbc-dev libtomlplusplus-dev \
  nlohmann-json3-dev; do
  dpkg -s "$package" >/dev/null 2>&1 || need+=("$package")
done
command -v cmake >/dev/null 2>&1 || need+=(cmake)
if ((${#need[@]})); then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

build=${FUZZ_BUILD_DIR:-build-fuzz}
seconds=${FUZZ_SECONDS:-60}
targets=(freefmt_fuzz fields_fuzz run_fuzz explain_fuzz plan_file_fuzz)

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDGSEL_FUZZ=ON -DDGSEL_SANITIZE=ON -DDGSEL_TESTS=OFF -DDGSEL_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

run_target() {
  local target=$1
  local artifacts=$build/artifacts/$target
  mkdir -p "$scratch/$target" "$artifacts"
  # The first corpus folder takes the new inputs; the committed ones are only read.
  local corpora=("$scratch/$target" "fuzz/corpus/$target")
  [[ -d fuzz/regressions/$target ]] && corpora+=("fuzz/regressions/$target")
  local dict=()
  case $target in
    fields_fuzz) ;;
    plan_file_fuzz) dict=(-dict=fuzz/plan_file.dict) ;;
    *) dict=(-dict=fuzz/values.dict) ;;
  esac
  "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "${dict[@]}" "${corpora[@]}" >"$scratch/$target.log" 2>&1
}

pids=()
for target in "${targets[@]}"; do
  run_target "$target" &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  status=0
  wait "${pids[$i]}" || status=$?
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$scratch/$target.log")
  seeds=$( (find "fuzz/corpus/$target" "fuzz/regressions/$target" -type f 2>/dev/null || true) | wc -l)
  if ((status == 0)); then
    echo "fuzz: $target: ${executions:-?} executions in ${seconds} s from $seeds committed inputs, no fault"
  else
    failed=1
    echo "fuzz: $target: FAILED (exit $status) after ${executions:-?} executions; input in $build/artifacts/$target/"
    grep -v -E '^#[0-9]+|^(INFO|MERGE)' "$scratch/$target.log" | tail -60 || true
  fi
done
exit "$failed"
