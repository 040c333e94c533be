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
# A bound on the whole run, which a hung check would otherwise stall: at loads of 40 to 70 it took
# 544 to 563 s on Debian 12 and 585 to 685 s in a Debian 13 tree, and a bound that ends it kills
# every process of the run at once, the saver and the compositor of the check under way among them.
exec timeout 1200 "$top/tests/e2e/wayland/run_all.sh" "$build"
