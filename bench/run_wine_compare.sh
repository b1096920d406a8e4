#!/usr/bin/env bash
# The whole program (dialogue, read, solve, report) of the Linux build and of the Windows build
# under Wine on the same data file, run in turns: wall, user and system time of every run, and
# the medians with the ratio Windows / Linux.
#
#   bench/run_wine_compare.sh [runs (3)] [data options of run_bench, e.g. --mid]
#
# The data file is run_bench's full-scale LP type 0 (100000 x 20) unless told otherwise.
# Installs MinGW-w64 and Wine when they are missing (needs root), builds dgsel.exe in
# build-windows (as tools/windows.sh does) and dgsel and run_bench in build-bench. Wine's server
# is started before the first run and kept running, and the processor time it spends during a
# run is counted with that run's: under Wine part of the system's work happens there.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
runs=${1:-3}
[ $# -gt 0 ] && shift

# shellcheck source=tools/need-packages.sh
. "$root/tools/need-packages.sh"
need_packages g++-mingw-w64-x86-64-posix wine wine64 googletest libgtest-dev cmake g++

windows=$(realpath -m "${WINDOWS_BUILD_DIR:-build-windows}")
linux=$(realpath -m "${BENCH_BUILD_DIR:-build-bench}")
cmake -S . -B "$windows" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$windows" -j"$(nproc)" --target dgsel >/dev/null
cmake -S . -B "$linux" -DCMAKE_BUILD_TYPE=Release -DDGSEL_BENCH=ON >/dev/null
cmake --build "$linux" -j"$(nproc)" --target dgsel run_bench >/dev/null

# A Wine prefix of its own, so that its server is this script's alone.
export WINEPREFIX="${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/dgsel-wine-bench}"
work=$(mktemp -d)
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
"$linux/bench/run_bench" "$@" --write-data "$work/data.txt"
printf "'data.txt'\nreport.txt\n" >"$work/answers"

# Wine's server, started once (tools/wine-run makes the prefix first) and kept while we run.
"$root/tools/wine-run" cmd /c exit >/dev/null 2>&1 || true
/usr/lib/wine/wineserver -k 2>/dev/null || true
/usr/lib/wine/wineserver -f -p &
server=$!
sleep 1
# Processor time of the server so far, in seconds: user and system.
server_times() {
  if [ -n "$server" ] && [ -r "/proc/$server/stat" ]; then
    awk -v hz="$(getconf CLK_TCK)" '{ sub(/.*\) /, ""); printf "%.2f %.2f\n", $12 / hz, $13 / hz }' \
      "/proc/$server/stat"
  else
    echo "0 0"
  fi
}

# One run in $work: prints "wall user system" in seconds, the server's part included.
time_run() {
  rm -f "$work/report.txt"
  local before after
  before=$(server_times)
  (cd "$work" && /usr/bin/time -f "%e %U %S" -o "$work/time" "$@" <"$work/answers" >/dev/null)
  after=$(server_times)
  cmp -s "$work/report.txt" "$work/linux-report.txt" 2>/dev/null || [ ! -e "$work/linux-report.txt" ] ||
    { echo "the reports differ" >&2; exit 1; }
  read -r wall user system <"$work/time"
  read -r ub sb <<<"$before"
  read -r ua sa <<<"$after"
  awk -v w="$wall" -v u="$user" -v s="$system" -v ub="$ub" -v sb="$sb" -v ua="$ua" -v sa="$sa" \
    'BEGIN { printf "%.2f %.2f %.2f\n", w, u + ua - ub, s + sa - sb }'
}

echo "| run | Linux wall | user | system | Wine wall | user | system |"
echo "|---|---|---|---|---|---|---|"
: >"$work/linux.times"
: >"$work/wine.times"
for ((run = 1; run <= runs; run++)); do
  l=$(time_run "$linux/dgsel")
  [ -e "$work/linux-report.txt" ] || cp "$work/report.txt" "$work/linux-report.txt"
  w=$(time_run "$root/tools/wine-run" "$windows/dgsel.exe")
  echo "$l" >>"$work/linux.times"
  echo "$w" >>"$work/wine.times"
  read -r lw lu ls <<<"$l"
  read -r ww wu ws <<<"$w"
  echo "| $run | $lw | $lu | $ls | $ww | $wu | $ws |"
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
column_median() { cut -d' ' -f"$2" "$1" | median; }
lw=$(column_median "$work/linux.times" 1)
ww=$(column_median "$work/wine.times" 1)
wu=$(column_median "$work/wine.times" 2)
ws=$(column_median "$work/wine.times" 3)
echo "| median | $lw | $(column_median "$work/linux.times" 2) | $(column_median "$work/linux.times" 3) | $ww | $wu | $ws |"
awk -v lw="$lw" -v ww="$ww" -v wu="$wu" -v ws="$ws" 'BEGIN {
  printf "\nWine / Linux whole run: %.2f; Wine system / user time: %.2f\n", ww / lw, ws / wu }'
