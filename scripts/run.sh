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

# No display: a clip of the first 1500 frames (45 s), every 15th kept. The scene in full swing,
# from frame 600 on, is in build/clip; the opening before it (the timing bar and the logo over an
# empty floor, the first light at frame 255) in build/clip/opening.
out="$top/build/clip"
rm -rf "$out"
"$top/build/native/glimmerdash-render" --out "$out" --frames 1500 --every 15 "$@"
mkdir -p "$out/opening"
for frame in $(seq -f '%06g' 15 15 585); do
  [ ! -f "$out/frame-$frame.png" ] || mv "$out/frame-$frame.png" "$out/opening/"
done
echo "no display to run the saver on: frames written to $out (the opening in $out/opening)"
