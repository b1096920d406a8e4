#!/usr/bin/env bash
# Builds dgsel and runs every test. Installs what a fresh Debian machine lacks first.
set -euo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=tools/need-packages.sh
. tools/need-packages.sh
# GLPK is the independent solver some tests check against; CLI11 and Eigen are dgsel-explain's
# header-only libraries; dgsel-plan links CBC, reads TOML (toml++) and writes JSON
# (nlohmann-json), both header-only; the guide's check is a Python script, and cmark renders
# the guide whose table of contents it follows.
need_packages libglpk-dev libgtest-dev libcli11-dev libeigen3-dev coinor-libcbc-dev \
  libtomlplusplus-dev nlohmann-json3-dev cmake make g++ python3 cmark

build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DDGSEL_WERROR=ON "$@"
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
