#!/usr/bin/env bash
# Builds the packages (tools/package.sh) and checks them as a user gets them:
#   - the Debian package passes lintian without errors, unpacks into an empty root, its dgsel
#     runs the installed example to the Linux build's report and its dgsel-plan the example
#     and its plan file to the Linux build's plan, man renders the three pages, its
#     guide opens in headless Chromium without a console message, and its copyright file is
#     machine-readable, dgsel's MIT licence first, then the notices of the libraries it holds;
#   - the ZIP unpacks into an empty folder whose text files (examples, readme, licence and
#     notices) end their lines in CR LF, where dgsel.exe runs the shipped CR LF examples under
#     Wine to the Linux build's reports of the LF ones byte for byte, dgsel-explain.exe
#     answers --version and dgsel-plan.exe writes the Linux build's plan of the example;
#   - the installer, compiled with dgsel's licence and the notices on its licence page,
#     installs silently under Wine into Program Files, where dgsel-plan.exe plans as above;
#     its Start menu holds the guide, the
#     examples and the dgsel prompt; the prompt, run as its shortcut runs it, copies the
#     examples into Documents\dgsel (only those missing) and runs dgsel there to the same
#     report; "Apps & features" shows the uninstaller's icon, and the uninstaller leaves
#     nothing behind but the user's own folder.
# Run tools/test.sh and tools/windows.sh first on a fresh machine: they install the compilers.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

# shellcheck source=tools/need-packages.sh
. tools/need-packages.sh
need_packages lintian man-db unzip wine wine64 chromium fonts-noto-cjk python3

tools/package.sh
version=$(sed -n 's/^project(dgsel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb="$root/dist/dgsel_${version}_amd64.deb"
zip="$root/dist/dgsel-${version}-win64.zip"
installer="$root/dist/dgsel-${version}-win64.exe"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "package_check.sh: $*" >&2
  exit 1
}

# The notices the packages carry (docs/notices/README.md says how they are made): the Windows
# ones all, the Debian package those but the MinGW-w64 run-time libraries'.
windows_notices=()
linux_notices=()
for notice in docs/notices/*; do
  [[ $notice != *.md ]] || continue
  windows_notices+=("$notice")
  [[ $notice == *mingw-w64* ]] || linux_notices+=("$notice")
done

# The references: the Linux build's reports of the examples, from a folder of their own.
mkdir "$work/reference"
cp -r examples "$work/reference/"
for example in lptype0 lptype1; do
  (cd "$work/reference" && "$root/build-package-linux/dgsel" <"examples/$example.answers" >/dev/null)
done
reference="$work/reference/lptype0.report.txt"
# dgsel-plan's plan of the example with its plan file, as a CSV.
plan_args=(examples/lptype0.txt --plan examples/lptype0.plan.toml --csv plan.csv)
(cd "$work/reference" && "$root/build-package-linux/dgsel-plan" "${plan_args[@]}" >/dev/null)
plan_reference="$work/reference/plan.csv"

echo "== lintian"
lintian --fail-on error "$deb"

echo "== the Debian package, unpacked"
dpkg-deb -x "$deb" "$work/deb"
dpkg-deb -f "$deb" Depends
mkdir "$work/deb-run"
cp -r "$work/deb/usr/share/doc/dgsel/examples" "$work/deb-run/"
(cd "$work/deb-run" && "$work/deb/usr/bin/dgsel" <examples/lptype0.answers >/dev/null)
cmp "$work/deb-run/lptype0.report.txt" "$reference"
"$work/deb/usr/bin/dgsel-explain" --version
(cd "$work/deb-run" && "$work/deb/usr/bin/dgsel-plan" "${plan_args[@]}" >/dev/null)
cmp "$work/deb-run/plan.csv" "$plan_reference"
for page in dgsel dgsel-explain dgsel-plan; do
  text=$(man -l "$work/deb/usr/share/man/man1/$page.1.gz" 2>/dev/null | col -b)
  grep -q "^NAME" <<<"$text" || fail "man -l does not render $page.1.gz"
done
python3 tools/licence_check.py "$work/deb/usr/share/doc/dgsel/copyright" --debian LICENSE \
  "${linux_notices[@]}"
echo "== the guide, in headless Chromium"
python3 tools/page_check.py --plain --page "$work/deb/usr/share/doc/dgsel/guide.html"

echo "== the ZIP, under Wine"
mkdir "$work/zip"
(cd "$work/zip" && unzip -q "$zip")
folder="$work/zip/dgsel-${version}-win64"
for text in "$folder"/examples/* "$folder/README.txt" "$folder/dgsel-prompt.cmd"; do
  python3 tools/licence_check.py "$text" --crlf >/dev/null
done
python3 tools/licence_check.py "$folder/LICENSE.txt" --crlf --license LICENSE
python3 tools/licence_check.py "$folder/THIRD-PARTY-NOTICES.txt" --crlf "${windows_notices[@]}"
# dgsel.exe reads the CR LF data and answers as the Linux build reads the LF ones.
for example in lptype0 lptype1; do
  (cd "$folder" && "$root/tools/wine-run" dgsel.exe <"examples/$example.answers" >/dev/null)
  cmp "$folder/$example.report.txt" "$work/reference/$example.report.txt"
done
(cd "$folder" && "$root/tools/wine-run" dgsel-explain.exe --version)
# dgsel-plan.exe reads the CR LF example and plan file to the Linux build's plan.
(cd "$folder" && "$root/tools/wine-run" dgsel-plan.exe "${plan_args[@]}" >/dev/null)
cmp "$folder/plan.csv" "$plan_reference"

echo "== the installer's licence page"
# The page is compiled into the installer's header, which no tool here reads back: the
# script it was compiled from names the page's file.
page=$(sed -n 's/^ *!insertmacro MUI_PAGE_LICENSE "\(.*\)"\r\?$/\1/p' \
  "$root/build-package-windows/installer.nsi")
[[ -n $page ]] || fail "the installer has no licence page"
python3 tools/licence_check.py "$page" --crlf --license LICENSE "${windows_notices[@]}"

echo "== the installer, under Wine, silently, in a Wine prefix and home of its own"
export WINEPREFIX="$work/wine-prefix"
# Wine links the user's Documents to the home folder.
export HOME="$work/home"
mkdir "$HOME"
"$root/tools/wine-run" "$installer" /S
installed="$WINEPREFIX/drive_c/Program Files/dgsel"
test -x "$installed/dgsel.exe" || fail "nothing installed in $installed"
python3 tools/licence_check.py "$installed/THIRD-PARTY-NOTICES.txt" --crlf "${windows_notices[@]}"
mkdir "$work/installed-run"
cp -r examples "$work/installed-run/"
(cd "$work/installed-run" && "$root/tools/wine-run" "$installed/dgsel.exe" \
  <examples/lptype0.answers >/dev/null)
cmp "$work/installed-run/lptype0.report.txt" "$reference"
(cd "$work/installed-run" && "$root/tools/wine-run" "$installed/dgsel-plan.exe" \
  "${plan_args[@]}" >/dev/null)
cmp "$work/installed-run/plan.csv" "$plan_reference"

echo "== the installer's Start menu"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/dgsel $version"
shortcut() { python3 tools/shortcut_fields.py "$menu/$1.lnk"; }
expect_shortcut() {
  local fields
  fields=$(shortcut "$1") || fail "no Start menu entry $1"
  grep -qxF "$2" <<<"$fields" || fail "the Start menu's $1 has not $2 but"$'\n'"$fields"
}
prompt='""C:\Program Files\dgsel\dgsel-prompt.cmd""'
expect_shortcut "dgsel 利用の手引き" 'target=C:\Program Files\dgsel\guide.html'
expect_shortcut "dgsel コマンド プロンプト" 'target=C:\windows\system32\cmd.exe'
expect_shortcut "dgsel コマンド プロンプト" "arguments=/k $prompt"
expect_shortcut "dgsel の例" 'target=C:\windows\system32\cmd.exe'
expect_shortcut "dgsel の例" 'arguments=/c ""C:\Program Files\dgsel\dgsel-prompt.cmd" examples"'
expect_shortcut "Uninstall" 'target=C:\Program Files\dgsel\Uninstall.exe'

echo "== the dgsel prompt, run as its shortcut runs it"
documents="$HOME/dgsel"
# A user's changed example stays, a missing one comes back.
mkdir -p "$documents/examples"
echo "a user's own" >"$documents/examples/lptype1.txt"
# Wine passes its arguments on quoted its own way; a batch file holds the shortcut's line.
printf 'cmd.exe /k %s\r\n' "$prompt" >"$WINEPREFIX/drive_c/prompt-shortcut.cmd"
printf 'dgsel.exe < examples\\lptype0.answers\r\nexit\r\n' |
  "$root/tools/wine-run" cmd /c 'C:\prompt-shortcut.cmd' >/dev/null
cmp "$documents/lptype0.report.txt" "$reference"
[[ $(cat "$documents/examples/lptype1.txt") == "a user's own" ]] ||
  fail "the prompt replaced the user's own lptype1.txt"
for example in "$installed"/examples/*; do
  name=$(basename "$example")
  [[ $name == lptype1.txt ]] || cmp "$example" "$documents/examples/$name"
done

echo "== the uninstaller's icon"
"$root/tools/wine-run" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\dgsel' \
  /v DisplayIcon | tr -d '\r' | grep -qF 'C:\Program Files\dgsel\Uninstall.exe' ||
  fail "Apps & features shows no icon of the uninstaller"

echo "== the uninstaller"
"$root/tools/wine-run" "$installed/Uninstall.exe" /S
# The uninstaller copies itself aside and returns at once; its copy removes the folder.
/usr/lib/wine/wineserver -w
if [[ -e $installed || -e $menu ]]; then
  find "$installed" "$menu" >&2 2>/dev/null || true
  fail "the uninstaller left $installed or $menu"
fi
[[ -s $documents/lptype0.report.txt ]] || fail "the uninstaller removed the user's own folder"

echo "package_check.sh: the Debian package, the ZIP and the installer install and run the example"
ls -l "$root/dist"
