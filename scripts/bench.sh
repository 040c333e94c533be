#!/usr/bin/env bash
# Builds and runs every benchmark in one process, then prints the summary
# table (medians of the repetitions). Extra arguments go to Google Benchmark,
# e.g. --benchmark_filter=Frame. BENCH_BUILD_DIR names another Release tree to use.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
"$top/scripts/install-deps.sh" run test
build=${BENCH_BUILD_DIR:-}
if [ -z "$build" ]; then
  "$top/scripts/build.sh"
  build=build/native
else
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target glimmerdash-bench -j"$(nproc)"
fi
# Repetitions of different benchmarks are interleaved, so that a noisy moment
# does not fall on one side of a ratio only.
exec "$build/glimmerdash-bench" --benchmark_repetitions=5 --benchmark_min_time=0.2 \
  --benchmark_enable_random_interleaving=true "$@"
