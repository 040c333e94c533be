#!/usr/bin/env bash
# The reliability checks that are not unit tests (the soak and the fault
# tests run with ctest): bounded fuzzing, clang-tidy, and a rendered run of
# the software saver under valgrind's leak check. Expects scripts/build.sh's
# tree in build/native.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

echo "== fuzzing (bounded)"
"$top/scripts/fuzz.sh"

echo "== clang-tidy"
"$top/scripts/tidy.sh"

echo "== valgrind: 300 rendered frames of the saver on the software device"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$out" && valgrind --quiet --leak-check=full --show-leak-kinds=definite,indirect \
  --errors-for-leak-kinds=definite,indirect --error-exitcode=1 \
  "$top/build/native/glimmerdash-render" --out "$out/frames" --size 160x120 --frames 300 --every 300 \
  --start-time 5)
echo "valgrind: no errors, no leaks"
