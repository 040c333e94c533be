#!/usr/bin/env bash
# The whole test suite: installs what it needs, builds, and runs every test.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
# At its peak the suite holds about 3 GB in build/ (Wine prefixes, the 32-bit Wine, the
# sanitized build): say so now rather than fail later in a full disk.
mkdir -p build
free_mb=$(df -Pm build | awk 'NR == 2 { print $4 }')
if [ "$free_mb" -lt 3072 ]; then
  echo "test.sh: only $free_mb MB free for build/; the whole suite needs about 3 GB there" >&2
fi
"$top/scripts/install-deps.sh" run test
"$top/scripts/build.sh"

echo "== unit tests"
ctest --test-dir build/native --output-on-failure -j"$(nproc)"

echo "== unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DGLIMMERDASH_SANITIZE=ON -DGLIMMERDASH_BENCH=OFF \
  -DGLIMMERDASH_WERROR=$([ -n "${CI:-}" ] && echo ON || echo OFF) >/dev/null
cmake --build build/sanitize -j"$(nproc)"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize --output-on-failure -j"$(nproc)" -L unit
"$top/scripts/test-x11.sh" build/native  # x11: the Linux saver end to end under Xvfb
"$top/scripts/test-wayland.sh" build/native  # wayland: the Linux saver end to end on headless sway and weston
"$top/scripts/test-package.sh"  # package: the .deb built, lintian, its contents and Depends, the unpacked hack
"$top/scripts/test-reliability.sh"  # reliability: bounded fuzzing, clang-tidy, valgrind of a rendered run
"$top/scripts/test-wine.sh"  # wine: GlimmerDash.scr built with MinGW-w64, end to end under Wine in Xvfb
