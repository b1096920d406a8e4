#!/usr/bin/env bash
# Renders dgsel-explain's page of every example and the user's guide in headless Chromium and
# checks them there (tools/page_check.py says what). Installs Chromium, the Japanese fonts,
# Python 3 and cmark when missing, and builds dgsel-explain and the guide in ./build
# (BUILD_DIR) unless they are up to date. The pages and their screenshots stay in
# $BUILD_DIR/page-check.
set -euo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=tools/need-packages.sh
. tools/need-packages.sh
need_packages chromium fonts-noto-cjk python3 cmark
if ! fc-list :lang=ja family | grep -q .; then
  echo "page_check: no Japanese font is installed" >&2
  exit 1
fi

build=${BUILD_DIR:-build}
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build" -j"$(nproc)" --target dgsel-explain guide
out="$build/page-check"
rm -rf "$out"
mkdir -p "$out"

for data in examples/*.txt; do
  name=$(basename "$data" .txt)
  "$build/dgsel-explain" "$data" --html "$out/$name.html" --csv "$out/$name.csv" >/dev/null
  python3 tools/page_check.py --data "$data" --csv "$out/$name.csv" --page "$out/$name.html" \
    --screenshot "$out/$name.png"
done
python3 tools/page_check.py --plain --page "$build/package-files/guide.html"
