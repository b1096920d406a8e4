#!/usr/bin/env bash
# Renders dgsel-explain's page of every example and of a generated run of 20 traits,
# dgsel-plan's page of the example with its plan file, and the user's guide in headless
# Chromium and checks them there (tools/page_check.py says what): on a wide screen and a phone
# of 390 px, and printed on A4 (each example in at most 4 pages). Installs Chromium, the
# Japanese fonts, Python 3, cmark, poppler's pdfinfo and what dgsel-plan builds with when
# missing, and builds both programs, the data generator and the guide in ./build (BUILD_DIR)
# unless they are up to date. The pages, their screenshots at 1280 and 390 px and their PDFs stay in
# $BUILD_DIR/page-check.
set -euo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=tools/need-packages.sh
. tools/need-packages.sh
need_packages chromium fonts-noto-cjk python3 cmark poppler-utils libcli11-dev libeigen3-dev \
  coinor-libcbc-dev libtomlplusplus-dev nlohmann-json3-dev
if ! fc-list :lang=ja family | grep -q .; then
  echo "page_check: no Japanese font is installed" >&2
  exit 1
fi

build=${BUILD_DIR:-build}
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build" -j"$(nproc)" --target dgsel-explain dgsel-plan dgsel_gendata guide
out="$build/page-check"
rm -rf "$out"
mkdir -p "$out"

# The examples, and the run of many traits whose marked animals drift: its page has the
# widest tables and the tallest charts. Its print is counted, not limited.
"$build/dgsel_gendata" --lptype 1 --ntrait 20 --ncand 200 --nsel 5 --seed 5 >"$out/traits20.txt"
for data in examples/*.txt "$out/traits20.txt"; do
  name=$(basename "$data" .txt)
  most_pages=4
  [[ $name == traits20 ]] && most_pages=100
  # Status 3 is a run without feasible shares, 4 and 8 are warnings and errors while reading:
  # the page is written all the same.
  status=0
  "$build/dgsel-explain" "$data" --html "$out/$name.html" --csv "$out/$name.csv" >/dev/null ||
    status=$?
  ((status == 0 || status == 3 || status == 4 || status == 8))
  python3 tools/page_check.py --data "$data" --csv "$out/$name.csv" --page "$out/$name.html" \
    --screenshot "$out/$name.png" --phone-screenshot "$out/$name-390.png" \
    --pdf "$out/$name.pdf" --most-pages "$most_pages"
done
"$build/dgsel-plan" examples/lptype0.txt --plan examples/lptype0.plan.toml \
  --html "$out/plan-lptype0.html" >/dev/null
python3 tools/page_check.py --page "$out/plan-lptype0.html" --screenshot "$out/plan-lptype0.png" \
  --phone-screenshot "$out/plan-lptype0-390.png" --pdf "$out/plan-lptype0.pdf"
python3 tools/page_check.py --plain --page "$build/package-files/guide.html"
