#!/usr/bin/env bash
# Runs the saver; without a display to run it on, renders a short clip of it as PNG frames.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh" >/dev/null

# No display: the opening (timing bar, logo, first runners) as every 15th of 450 frames.
out="$top/build/clip"
"$top/build/native/glimmerdash-render" --out "$out" --frames 450 --every 15 "$@"
echo "no display to run the saver on: frames written to $out"
