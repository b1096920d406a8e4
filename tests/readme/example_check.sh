#!/usr/bin/env bash
# The README gives exactly two set-up commands, the example's and every test's; the first runs
# the example selection end to end on its own, in a build folder of its own, and leaves the
# report there, not in the checkout.
#   example_check.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$(realpath "$1")
build=$(realpath -m "$2")

commands=$(awk '/^## Set-up on a fresh machine/ { inside = 1; next }
                inside && /^## / { exit }
                inside && /^```sh$/ { block = 1; next }
                inside && /^```$/ { block = 0; next }
                inside && block' "$source_dir/README.md")
if [[ $commands != $'tools/example.sh\ntools/test.sh' ]]; then
  echo "example_check: the README's set-up commands are not tools/example.sh and" \
    "tools/test.sh but:"$'\n'"$commands" >&2
  exit 1
fi

mkdir -p "$build"
marker="$build/started"
touch "$marker"
shown=$(BUILD_DIR="$build" "$source_dir/tools/example.sh" 2>&1)
for expected in "プログラムは正常終了しました." "♂候補個体" "形質毎の標準選抜差"; do
  if ! grep -qF "$expected" <<<"$shown"; then
    echo "example_check: tools/example.sh does not show $expected:"$'\n'"$shown" >&2
    exit 1
  fi
done
[[ -s $build/lptype0.report.txt ]] || {
  echo "example_check: no report in $build" >&2
  exit 1
}
# The answers name the report from the folder the program runs in: the checkout's own folders
# are where a report would land.
written=$(find "$source_dir" "$source_dir/examples" -maxdepth 1 -newer "$marker" -name '*.report.txt')
if [[ -n $written ]]; then
  echo "example_check: tools/example.sh wrote into the checkout: $written" >&2
  exit 1
fi
echo "example_check: the README's example runs on its own and leaves the checkout as it was"
