#!/usr/bin/env bash
# clang-tidy over every source file under src/ that the native build compiles,
# with the checks of .clang-tidy; fails on any finding, and on an include of a
# layer above src/platform from inside it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
tree="$top/build/tidy"
# platform/ is the bottom layer: nothing in it includes sim, render, settings, host or app.
if upward=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"(sim|render|settings|host|app)/' "$top/src/platform"); then
  echo "src/platform includes a layer above it:"
  echo "$upward"
  exit 1
fi
cmake -S "$top" -B "$tree" -DGLIMMERDASH_TESTS=OFF -DGLIMMERDASH_BENCH=OFF >/dev/null
# The Wayland protocols' headers are generated: the files that include them need them made first.
cmake --build "$tree" --target gd_wayland_protocols >/dev/null
mapfile -t sources < <(grep -o '"file": *"[^"]*"' "$tree/compile_commands.json" | sed 's/.*"\([^"]*\)"$/\1/' |
  grep "^$top/src/" | sort -u)
echo "clang-tidy: ${#sources[@]} files"
# Findings in this checkout's own headers under src/, not in those generated under build/.
header_filter="^$(printf '%s' "$top" | sed 's/[][\.*^$+?(){}|]/\\&/g')/src/"
run-clang-tidy -quiet -p "$tree" -j"$(nproc)" -header-filter "$header_filter" "${sources[@]}" >"$tree/tidy.log" 2>&1 || {
  grep -E 'warning:|error:' "$tree/tidy.log" | sort -u
  exit 1
}
echo "clang-tidy: no findings"
