#!/usr/bin/env bash
# Configures and builds the native tree in build/native.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
werror=OFF
[ -n "${CI:-}" ] && werror=ON
cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Release -DGLIMMERDASH_WERROR=$werror -DGLIMMERDASH_TESTS=ON \
  -DGLIMMERDASH_BENCH=ON >/dev/null
cmake --build build/native -j"$(nproc)"
