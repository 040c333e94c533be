#!/usr/bin/env bash
# clang-tidy over every source file under src/ that the native build compiles,
# with the checks of .clang-tidy; fails on any finding.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
tree="$top/build/tidy"
cmake -S "$top" -B "$tree" -DGLIMMERDASH_TESTS=OFF -DGLIMMERDASH_BENCH=OFF >/dev/null
mapfile -t sources < <(grep -o '"file": *"[^"]*"' "$tree/compile_commands.json" | sed 's/.*"\([^"]*\)"$/\1/' |
  grep "^$top/src/" | sort -u)
echo "clang-tidy: ${#sources[@]} files"
run-clang-tidy -quiet -p "$tree" -j"$(nproc)" "${sources[@]}" >"$tree/tidy.log" 2>&1 || {
  grep -E 'warning:|error:' "$tree/tidy.log" | sort -u
  exit 1
}
echo "clang-tidy: no findings"
