#!/usr/bin/env bash
# Cross-builds COIN-OR CBC and the libraries under it (CoinUtils, Osi, Clp, Cgl) for 64-bit
# Windows with Debian's MinGW-w64 (POSIX threads, as cmake/mingw-w64-x86_64.cmake), as static
# libraries, from Debian's own source packages: dgsel-plan.exe links them. Debian ships no
# Windows build of them, and nothing is fetched from anywhere but Debian's archive.
#
#   tools/cbc-windows.sh FOLDER
#
# leaves the libraries and headers in FOLDER/prefix (lib/*.a, include/coin) and the licences
# the packages carry in FOLDER/prefix/share/licenses. The sources come through `apt-get source`
# with a deb-src entry and package lists of the script's own, kept in FOLDER (the machine's apt
# settings stay as they are). A second run with the same versions finds FOLDER/prefix complete
# and returns at once.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

# shellcheck source=tools/need-packages.sh
. "$root/tools/need-packages.sh"
need_packages g++-mingw-w64-x86-64-posix dpkg-dev make xz-utils

# Debian's source packages, in build order: each needs the ones before it.
packages=(coinutils coinor-osi clp coinor-cgl coinor-cbc)
host=x86_64-w64-mingw32

folder=$(realpath -m "${1:?usage: tools/cbc-windows.sh FOLDER}")
prefix=$folder/prefix
mkdir -p "$folder"

# The archive the machine installs from, as a source entry of the script's own.
suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
mkdir -p "$folder/apt/lists/partial" "$folder/apt/cache/archives/partial"
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg]" \
  "http://deb.debian.org/debian $suite main" >"$folder/apt/sources.list"
apt_own=(-o "Dir::Etc::SourceList=$folder/apt/sources.list" -o "Dir::Etc::SourceParts=/nonexistent"
  -o "Dir::State::Lists=$folder/apt/lists" -o "Dir::Cache=$folder/apt/cache")

# The versions that a finished build was made from; the same list again means nothing to do.
if ! compgen -G "$folder/apt/lists/*_Sources*" >/dev/null; then
  apt-get "${apt_own[@]}" update -qq
fi
wanted=$(for p in "${packages[@]}"; do
  apt-cache "${apt_own[@]}" showsrc "$p" | sed -n 's/^Version: //p' | head -n1 | sed "s/^/$p /"
done)
if [[ -f $prefix/built-from && $(cat "$prefix/built-from") == "$wanted" ]]; then
  echo "cbc-windows: $prefix is up to date"
  exit 0
fi

start=$SECONDS
rm -rf "$folder/src" "$prefix"
mkdir -p "$folder/src" "$prefix/share/licenses"
(cd "$folder/src" && apt-get "${apt_own[@]}" source -qq "${packages[@]}")

# Only the libraries: no documentation, no tests, no examples, no optional solvers or
# compression, no BLAS or LAPACK, and the same floating-point rules as dgsel's own build.
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH=
configure_flags=(--build="$(gcc -dumpmachine)" --host="$host" --prefix="$prefix" --enable-static --disable-shared
  --disable-dependency-tracking --without-blas --without-lapack --without-glpk
  --disable-zlib --disable-bzlib --without-dot
  CC="$host-gcc-posix" CXX="$host-g++-posix" F77=unavailable
  CFLAGS="-O2 -ffp-contract=off" CXXFLAGS="-O2 -ffp-contract=off -DNDEBUG"
  coin_skip_warn_cxxflags=yes)
jobs=$(nproc)
for p in "${packages[@]}"; do
  source_dir=$(find "$folder/src" -mindepth 1 -maxdepth 1 -type d -name "$p-*" | head -n1)
  project=$(cd "$source_dir" && find . -mindepth 2 -maxdepth 2 -name configure.ac \
    -not -path './BuildTools/*' -not -path './debian/*' -printf '%h\n' | sed 's|^\./||' | head -n1)
  echo "cbc-windows: $p ($project)"
  build_dir=$folder/build/$p
  rm -rf "$build_dir"
  mkdir -p "$build_dir"
  (cd "$build_dir" && "$source_dir/$project/configure" -q "${configure_flags[@]}" >configure.log)
  make -C "$build_dir" -j"$jobs" -s install >"$build_dir/make.log" 2>&1 ||
    { tail -n 40 "$build_dir/make.log"; exit 1; }
  mkdir -p "$prefix/share/licenses/$p"
  cp "$source_dir/LICENSE" "$source_dir/debian/copyright" "$prefix/share/licenses/$p/"
done
rm -rf "$folder/build" "$folder/src"
echo "$wanted" >"$prefix/built-from"
echo "cbc-windows: built in $((SECONDS - start)) s"
