#!/usr/bin/env bash
# Builds the packages (tools/package.sh) and checks them as a user gets them:
#   - the Debian package passes lintian without errors, unpacks into an empty root, its dgsel
#     runs the installed example to the Linux build's report, man renders both pages, and its
#     guide opens in headless Chromium without a console message;
#   - the ZIP unpacks into an empty folder, where dgsel.exe runs the shipped example under Wine
#     to the same report byte for byte and dgsel-explain.exe answers --version;
#   - the installer installs silently under Wine into Program Files, its dgsel.exe runs, and its
#     uninstaller leaves nothing behind.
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

# The reference: the Linux build's report of the example, from a folder of its own.
mkdir "$work/reference"
cp -r examples "$work/reference/"
(cd "$work/reference" && "$root/build-package-linux/dgsel" <examples/lptype0.answers >/dev/null)
reference="$work/reference/lptype0.report.txt"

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
for page in dgsel dgsel-explain; do
  text=$(man -l "$work/deb/usr/share/man/man1/$page.1.gz" 2>/dev/null | col -b)
  grep -q "^NAME" <<<"$text" || {
    echo "package_check.sh: man -l does not render $page.1.gz" >&2
    exit 1
  }
done
echo "== the guide, in headless Chromium"
python3 tools/page_check.py --plain --page "$work/deb/usr/share/doc/dgsel/guide.html"

echo "== the ZIP, under Wine"
mkdir "$work/zip"
(cd "$work/zip" && unzip -q "$zip")
folder="$work/zip/dgsel-${version}-win64"
(cd "$folder" && "$root/tools/wine-run" dgsel.exe <examples/lptype0.answers >/dev/null)
cmp "$folder/lptype0.report.txt" "$reference"
(cd "$folder" && "$root/tools/wine-run" dgsel-explain.exe --version)

echo "== the installer, under Wine, silently, in a Wine prefix of its own"
export WINEPREFIX="$work/wine-prefix"
"$root/tools/wine-run" "$installer" /S
installed="$WINEPREFIX/drive_c/Program Files/dgsel"
test -x "$installed/dgsel.exe" || {
  echo "package_check.sh: nothing installed in $installed" >&2
  exit 1
}
mkdir "$work/installed-run"
cp -r examples "$work/installed-run/"
(cd "$work/installed-run" && "$root/tools/wine-run" "$installed/dgsel.exe" \
  <examples/lptype0.answers >/dev/null)
cmp "$work/installed-run/lptype0.report.txt" "$reference"
"$root/tools/wine-run" "$installed/Uninstall.exe" /S
# The uninstaller copies itself aside and returns at once; its copy removes the folder.
/usr/lib/wine/wineserver -w
if [[ -e "$installed" ]]; then
  echo "package_check.sh: the uninstaller left $installed" >&2
  find "$installed" >&2
  exit 1
fi

echo "package_check.sh: the Debian package, the ZIP and the installer install and run the example"
ls -l "$root/dist"
