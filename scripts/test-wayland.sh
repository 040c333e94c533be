#!/usr/bin/env bash
# The Linux saver's end-to-end tests on Wayland: headless sway and weston,
# screenshots from grim, keys from wtype, the pointer from swaymsg.
# usage: scripts/test-wayland.sh [BUILD_DIR]   (default build/native, built by scripts/build.sh)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/native}
echo "== the Linux saver end to end on Wayland"
cmake --build "$build" --target glimmerdash glimmerdash-render gd-wayland-test-pointer gd-wayland-test-keys gd-wayland-test-reaper \
  gd-wayland-test-lock-ender wayland_window_system_test -j"$(nproc)" >/dev/null
# A bound on the whole run: it takes about two minutes.
exec timeout 600 "$top/tests/e2e/wayland/run_all.sh" "$build"
