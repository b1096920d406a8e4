#!/usr/bin/env bash
# Cross-builds the Windows console programs (build-windows/dgsel.exe, dgsel-explain.exe,
# dgsel-plan.exe) with MinGW-w64 and runs their unit tests and the end-to-end tests under Wine.
# Installs what a fresh Debian machine lacks first; CBC, which dgsel-plan links, is built from
# Debian's sources by tools/cbc-windows.sh into the build folder (once: later runs reuse it).
# The end-to-end tests are the Linux ones, built for the host and pointed at the .exe programs,
# with the Windows console line end.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

# shellcheck source=tools/need-packages.sh
. "$root/tools/need-packages.sh"
need_packages g++-mingw-w64-x86-64-posix wine wine64 googletest libgtest-dev libcli11-dev \
  libeigen3-dev libtomlplusplus-dev nlohmann-json3-dev coinor-libcbc-dev cmake g++

build=$(realpath -m "${BUILD_DIR:-build-windows}")
jobs=$(nproc)
"$root/tools/cbc-windows.sh" "$build/cbc"
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DDGSEL_WERROR=ON -DDGSEL_CBC_PREFIX="$build/cbc/prefix"
cmake --build "$build" -j"$jobs"
ctest --test-dir "$build" --output-on-failure -j"$jobs" --timeout 300

host="$build/e2e-host"
cmake -S . -B "$host" -DCMAKE_BUILD_TYPE=Release \
  -DDGSEL_E2E_PROGRAM="$build/dgsel.exe" \
  -DDGSEL_E2E_EXPLAIN_PROGRAM="$build/dgsel-explain.exe" \
  -DDGSEL_E2E_PLAN_PROGRAM="$build/dgsel-plan.exe" \
  -DDGSEL_E2E_LAUNCHER="$root/tools/wine-run" \
  -DDGSEL_E2E_WINDOWS=ON -DDGSEL_WERROR=ON
cmake --build "$host" -j"$jobs" --target e2e_test
ctest --test-dir "$host" --output-on-failure -j"$jobs" --timeout 300
