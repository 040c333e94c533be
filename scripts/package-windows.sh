#!/usr/bin/env bash
# Builds what a Windows user downloads into build/windows-packages, after cross-building
# build/win64 and build/win32 (scripts/build-windows.sh):
#   GlimmerDash-<version>-x64.msi      the 64-bit saver into the 64-bit system folder
#   GlimmerDash-<version>-x86.msi      the 32-bit saver into the 32-bit system folder (SysWOW64 on 64-bit Windows)
#   GlimmerDash-<version>-windows.zip  both savers and a README.txt on which to take
# The installers are made by scripts/windows-installer.sh; <version> is the project's.
# Installs what it needs first (scripts/packages-run.txt and scripts/packages-windows.txt).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
"$top/scripts/install-deps.sh" run windows
"$top/scripts/build-windows.sh" >/dev/null
[ -f build/win32/GlimmerDash.scr ] || { echo "package-windows: no 32-bit build (the i686 MinGW-w64 compiler is missing)" >&2; exit 1; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/win64/CMakeCache.txt)
out=build/windows-packages
rm -rf "$out"
mkdir -p "$out/zip/64-bit" "$out/zip/32-bit"
for arch in x64 x86; do
  tree=build/win64
  [ $arch = x86 ] && tree=build/win32
  "$top/scripts/windows-installer.sh" $arch "$version" "$tree/GlimmerDash.scr" "$out/GlimmerDash-$version-$arch.msi"
done
cp build/win64/GlimmerDash.scr "$out/zip/64-bit/"
cp build/win32/GlimmerDash.scr "$out/zip/32-bit/"
# Windows' line ends, for Notepad on Windows 7 and 8.
sed 's/$/\r/' resources/windows/README.txt >"$out/zip/README.txt"
(cd "$out/zip" && zip -q -X -r "../GlimmerDash-$version-windows.zip" README.txt 64-bit 32-bit)
rm -rf "$out/zip"
ls "$out"/*
