#!/usr/bin/env bash
# Builds dgsel and runs the example selection end to end: the dialogue answered from
# examples/lptype0.answers, then the console and the report shown in UTF-8. Installs what a
# fresh Debian machine lacks first. The program runs in the build folder (BUILD_DIR,
# build-example unless set) on a copy of the examples, so that the report the answers name,
# lptype0.report.txt, is written there and not into the checkout.
set -euo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=tools/need-packages.sh
. tools/need-packages.sh
need_packages cmake make g++

build=${BUILD_DIR:-build-example}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DDGSEL_TESTS=OFF
cmake --build "$build" -j"$(nproc)" --target dgsel
rm -rf "$build/examples"
cp -r examples "$build/"
cd "$build"
./dgsel <examples/lptype0.answers | iconv -f CP932 -t UTF-8
iconv -f CP932 -t UTF-8 lptype0.report.txt
