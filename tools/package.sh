#!/usr/bin/env bash
# Builds the packages from this tree: the Debian package (Linux build) and the Windows ZIP and
# installer (MinGW-w64 cross build), into dist/. Installs what a fresh Debian machine lacks
# first.
#
#   tools/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

# shellcheck source=tools/need-packages.sh
. tools/need-packages.sh
need_packages cmake g++ g++-mingw-w64-x86-64-posix libcli11-dev libeigen3-dev coinor-libcbc-dev \
  libtomlplusplus-dev nlohmann-json3-dev cmark help2man nsis \
  dpkg-dev file

jobs=$(nproc)
dist="$root/dist"
rm -rf "$dist"
mkdir -p "$dist"

linux="$root/build-package-linux"
# Debian's hardening: read-only relocations bound at start, checked string functions.
cmake -S . -B "$linux" -DCMAKE_BUILD_TYPE=Release -DDGSEL_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="-D_FORTIFY_SOURCE=2" -DCMAKE_EXE_LINKER_FLAGS="-Wl,-z,relro,-z,now"
cmake --build "$linux" -j"$jobs"
(cd "$linux" && cpack -G DEB -B "$dist")

windows="$root/build-package-windows"
# The Windows CBC of tools/windows.sh's build folder, built there if it is not yet.
cbc="$root/build-windows/cbc"
tools/cbc-windows.sh "$cbc"
cmake -S . -B "$windows" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DDGSEL_TESTS=OFF -DDGSEL_CBC_PREFIX="$cbc/prefix"
cmake --build "$windows" -j"$jobs"
(cd "$windows" && cpack -B "$dist")

# CPack leaves its work folder beside the packages; the installer's script, which
# tools/package_check.sh reads, stays in the Windows build.
cp "$dist/_CPack_Packages/win64/NSIS/project.nsi" "$windows/installer.nsi"
rm -rf "$dist/_CPack_Packages"
ls -l "$dist"
