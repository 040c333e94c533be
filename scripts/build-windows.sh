#!/usr/bin/env bash
# Cross-builds the Windows screen saver with MinGW-w64: build/win64/GlimmerDash.scr
# (x86_64) and, when the i686 compiler is installed, build/win32/GlimmerDash.scr.
# Their icon is drawn by a native program built first in build/host-tools. Installs what it needs
# first (scripts/packages-run.txt and scripts/packages-windows.txt).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
"$top/scripts/install-deps.sh" run windows
werror=OFF
[ -n "${CI:-}" ] && werror=ON
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
# The native program that draws the saver's icon, in a tree of its own.
cmake -S . -B build/host-tools -DCMAKE_BUILD_TYPE=Release -DGLIMMERDASH_TESTS=OFF -DGLIMMERDASH_BENCH=OFF \
  -DGLIMMERDASH_WERROR=$werror >/dev/null
cmake --build build/host-tools -j"$jobs" --target glimmerdash-glow-icon
build() {  # <tree> <toolchain file>
  cmake -S . -B "$1" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/$2" -DCMAKE_BUILD_TYPE=Release \
    -DGLIMMERDASH_WERROR=$werror -DGLIMMERDASH_GLOW_ICON="$top/build/host-tools/glimmerdash-glow-icon" >/dev/null
  cmake --build "$1" -j"$jobs"
}
build build/win64 mingw-w64-x86_64.cmake
if command -v i686-w64-mingw32-g++-win32 >/dev/null; then
  build build/win32 mingw-w64-i686.cmake
fi
