#!/usr/bin/env bash
# End-to-end tests of glimmerdash on a virtual X server: the full-screen saver,
# the preview, xscreensaver's window modes, the settings panel and the exit
# codes. Input comes from xdotool, pictures from ImageMagick.
# usage: run_all.sh BUILD_DIR   (holding glimmerdash and gd-x11-test-window)
# GLIMMERDASH_X11_TESTS names the parts to run (all by default), e.g. "panel gl".
set -uo pipefail

build=$(cd "${1:?usage: run_all.sh BUILD_DIR}" && pwd)
saver=$build/glimmerdash
helper=$build/gd-x11-test-window
for program in "$saver" "$helper" "$build/x11_window_system_test"; do
  [ -x "$program" ] || { echo "missing $program: build it first" >&2; exit 2; }
done

here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"

start_server
unset XSCREENSAVER_WINDOW

# The window system on its own first: windows, messages, timers, dialogs, presentation.
if timeout 120 "$build/x11_window_system_test" --gtest_brief=1 >"$work/window_system.log" 2>&1; then
  pass "the window system's tests"
else
  fail "the window system's tests:"
  sed 's/^/    /' "$work/window_system.log"
fi

for part in ${GLIMMERDASH_X11_TESTS:-full_screen preview xscreensaver hack_command_line gl panel panel_dpi panel_fit exit_codes eight_bit monitors unseen}; do
  . "$here/$part.sh"
done

if [ "$failures" -gt 0 ]; then
  echo "x11 e2e: $failures failed"
  exit 1
fi
echo "x11 e2e: all passed"
