# The Windows build's simulation against the native one: glimmerdash-trace.exe
# under Wine must print the native glimmerdash-trace's lines byte for byte.
# Sourced by run_all.sh.

test_trace() {
  say "== simulation trace: Windows build against the native build"
  local seed draw_mode start_time frame_rate arguments differing=0 cases=0
  for seed in 1 12345 4294967295; do
    # Both floor styles, dense and sparse launches, one and three steps a frame.
    for draw_mode in 0 1; do
      for start_time in 5 100; do
        for frame_rate in 0 2; do
          arguments="--frames 3000 --seed $seed --draw-mode $draw_mode --start-time $start_time --frame-rate $frame_rate"
          cases=$((cases + 1))
          # shellcheck disable=SC2086
          "$native_tree/glimmerdash-trace" $arguments >"$work/trace-native.txt"
          # shellcheck disable=SC2086
          wine_run 120 "$build_tree/glimmerdash-trace.exe" $arguments >"$work/trace-windows.txt"
          if [ "$(wc -l <"$work/trace-native.txt")" -ne 3000 ] ||
            ! cmp -s "$work/trace-native.txt" "$work/trace-windows.txt"; then
            differing=$((differing + 1))
            say "  $arguments: $(diff "$work/trace-native.txt" "$work/trace-windows.txt" | head -3 | tr '\n' ' ')"
          fi
        done
      done
    done
  done
  check "the trace matches the native one in all $cases cases of 3000 frames ($differing differ)" [ "$differing" -eq 0 ]
}
