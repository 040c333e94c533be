#!/usr/bin/env bash
# Runs the saver; without a display to run it on, renders a short clip of it as PNG frames.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh" run
"$top/scripts/build.sh" >/dev/null

# A display: the saver full screen, ended by a key, a click or another window taking the focus.
# Arguments go to the saver instead: --window runs it in a window of its own, /c opens the panel.
# A Wayland compositor's socket counts as a display: the saver finds out itself whether it answers.
if [ -n "${WAYLAND_DISPLAY:-}" ] || { [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; }; then
  [ $# -gt 0 ] || set -- /s
  exec "$top/build/native/glimmerdash" "$@"
fi

# No display: the opening (timing bar, logo, first runners) as every 15th of 450 frames.
out="$top/build/clip"
"$top/build/native/glimmerdash-render" --out "$out" --frames 450 --every 15 "$@"
echo "no display to run the saver on: frames written to $out"
