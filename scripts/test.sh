#!/usr/bin/env bash
# The whole test suite: installs what it needs, builds, and runs every suite, each to its end even
# when an earlier one failed; the last line is the verdict, `N passed, N failed`, counted in suites,
# and the exit code is 0 only when every suite passed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
# Measured on a fresh Debian 12 (fresh-debian): 566 packages, 577 MB, 2876 MB; the whole run 30 minutes
# on 15 cores beside other work (a load of 35 to 47), about 20 in an earlier run on a quieter machine;
# build/ at 2.0 GB.
echo "test.sh: installs what is missing of 69 Debian packages, about 570 with their dependencies on a fresh Debian (580 MB to download, 2.9 GB on disk), then builds and runs every suite: 20 to 30 minutes on 15 cores, up to 3 GB in build/"
# At its peak the suite holds about 3 GB in build/ (Wine prefixes, the 32-bit Wine, the
# sanitized build): say so now rather than fail later in a full disk.
mkdir -p build
free_mb=$(df -Pm build | awk 'NR == 2 { print $4 }')
if [ "$free_mb" -lt 3072 ]; then
  echo "test.sh: only $free_mb MB free for build/; the whole suite needs about 3 GB there" >&2
fi
"$top/scripts/install-deps.sh" run test windows package
"$top/scripts/build.sh"

passed=0
failed=()
suite() {  # <name> <command...>
  local name=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    failed+=("$name")
  fi
}
unit() {
  echo "== unit tests"
  ctest --test-dir build/native --output-on-failure -j"$(nproc)"
}
sanitized() {
  echo "== unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
  cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DGLIMMERDASH_SANITIZE=ON -DGLIMMERDASH_BENCH=OFF \
    -DGLIMMERDASH_WERROR=$([ -n "${CI:-}" ] && echo ON || echo OFF) >/dev/null &&
    cmake --build build/sanitize -j"$(nproc)" &&
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      ctest --test-dir build/sanitize --output-on-failure -j"$(nproc)" -L unit
}
suite unit unit
suite sanitized sanitized
suite x11 "$top/scripts/test-x11.sh" build/native  # the Linux saver end to end under Xvfb
suite wayland "$top/scripts/test-wayland.sh" build/native  # the Linux saver end to end on headless sway and weston
suite package "$top/scripts/test-package.sh"  # the .deb built, lintian, its contents and Depends, the unpacked hack
suite reliability "$top/scripts/test-reliability.sh"  # bounded fuzzing, clang-tidy, valgrind of a rendered run
suite wine "$top/scripts/test-wine.sh"  # GlimmerDash.scr built with MinGW-w64, end to end under Wine in Xvfb

verdict="test.sh: $passed passed, ${#failed[@]} failed"
[ ${#failed[@]} -eq 0 ] || verdict+=" (failed: ${failed[*]})"
echo "$verdict"
[ ${#failed[@]} -eq 0 ]
