#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, ASan and UBSan in build/fuzz and
# runs each from its seed corpus; any crash, sanitizer report or broken check
# fails the run and leaves the input in build/fuzz/findings/.
#
#   scripts/fuzz.sh            bounded: 30 s per target (the test suite's run)
#   scripts/fuzz.sh --long     10 million inputs per target, all at once, each
#                              target split over several processes sharing its corpus
#   scripts/fuzz.sh --long N   N inputs per target
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
tree="$top/build/fuzz"
targets=(fuzz_settings_reader fuzz_host_command fuzz_panel_mouse fuzz_lock_keys)

limit=(-max_total_time=30)
processes=1
if [ "${1:-}" = "--long" ]; then
  processes=$(( $(nproc) / ${#targets[@]} > 1 ? $(nproc) / ${#targets[@]} : 1 ))
  limit=(-runs=$(( ${2:-10000000} / processes )))
fi

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S "$top" -B "$tree" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_PROJECT_INCLUDE="$top/tests/fuzz/fuzz_tree.cmake" \
  -DGLIMMERDASH_BENCH=OFF >/dev/null
cmake --build "$tree" -j"$(nproc)" --target "${targets[@]}" >"$tree/build.log" 2>&1 || {
  tail -40 "$tree/build.log"
  exit 1
}

mkdir -p "$tree/findings"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# One process of a target: a working corpus seeded from the repository's, so
# that what it learns stays in the build tree.
run_target() {
  local target=$1 process=$2 seeds="$top/tests/fuzz/corpus/${1#fuzz_}" corpus="$tree/corpus/${1#fuzz_}"
  mkdir -p "$corpus"
  "$tree/$target" "${limit[@]}" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$tree/findings/$target-" "$corpus" "$seeds" >"$tree/$target.$process.log" 2>&1
}

rm -f "$tree"/fuzz_*.log
failed=0
if [ $processes -gt 1 ]; then
  for target in "${targets[@]}"; do
    for process in $(seq "$processes"); do run_target "$target" "$process" & done
  done
  for _ in $(seq $(( ${#targets[@]} * processes ))); do wait -n || failed=1; done
else
  for target in "${targets[@]}"; do run_target "$target" 1 || failed=1; done
fi

for target in "${targets[@]}"; do
  runs=$(cat "$tree/$target".*.log | grep -o 'stat::number_of_executed_units: *[0-9]*' | grep -o '[0-9]*$' |
    awk '{ total += $1 } END { print total + 0 }')
  seconds=$(cat "$tree/$target".*.log | grep -o 'Done [0-9]* runs in [0-9]* second' | awk '{ print $5 }' |
    sort -n | tail -1)
  finding=$(cat "$tree/$target".*.log | grep -m1 -E 'ERROR: |runtime error|deadly signal' || true)
  echo "$target: $runs inputs in ${seconds:-?} s, $processes process(es)${finding:+, FINDING: $finding}"
done
if [ $failed -ne 0 ]; then
  echo "fuzzing found a fault; inputs in $tree/findings/ and logs in $tree/*.log" >&2
  exit 1
fi
