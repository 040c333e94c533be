#!/usr/bin/env bash
# Installs what building and running need, then configures and builds the native tree in
# build/native: the programs, and the tests and benchmarks when their libraries are installed
# (scripts/test.sh and scripts/bench.sh install them).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
"$top/scripts/install-deps.sh" run
werror=OFF
[ -n "${CI:-}" ] && werror=ON
# Stated either way, whatever an old cache says.
tests=ON
for package in libgtest-dev libbenchmark-dev libpixman-1-dev pkg-config; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || tests=OFF
done
[ $tests = ON ] || echo "build.sh: tests and benchmarks left out (scripts/install-deps.sh test installs what they need)"
cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Release -DGLIMMERDASH_WERROR=$werror -DGLIMMERDASH_TESTS=$tests \
  -DGLIMMERDASH_BENCH=$tests >/dev/null
cmake --build build/native -j"$(nproc)"
