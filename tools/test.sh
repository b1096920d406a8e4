#!/usr/bin/env bash
# Builds dgsel and runs every test. Installs what a fresh Debian machine lacks first.
set -euo pipefail
cd "$(dirname "$0")/.."

need=()
dpkg -s libglpk-dev >/dev/null 2>&1 || need+=(libglpk-dev)
dpkg -s libgtest-dev >/dev/null 2>&1 || need+=(libgtest-dev)
# dgsel-explain's header-only libraries.
dpkg -s libcli11-dev >/dev/null 2>&1 || need+=(libcli11-dev)
dpkg -s libeigen3-dev >/dev/null 2>&1 || need+=(libeigen3-dev)
command -v cmake >/dev/null 2>&1 || need+=(cmake)
command -v g++ >/dev/null 2>&1 || need+=(g++)
if ((${#need[@]})); then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DDGSEL_WERROR=ON "$@"
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
