#!/usr/bin/env bash
# The Linux saver's end-to-end tests under Xvfb: full screen, preview,
# xscreensaver's modes, the settings panel and the exit codes.
# usage: scripts/test-x11.sh [BUILD_DIR]   (default build/native, built by scripts/build.sh)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/native}
echo "== the Linux saver end to end under Xvfb"
cmake --build "$build" --target glimmerdash gd-x11-test-window x11_window_system_test -j"$(nproc)" >/dev/null
timeout 240 "$top/tests/e2e/x11/valgrind_saver.sh" "$build"
# A bound on the whole run: it takes under a minute.
exec timeout 300 "$top/tests/e2e/x11/run_all.sh" "$build"
