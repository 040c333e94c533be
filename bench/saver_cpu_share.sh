#!/usr/bin/env bash
# The figure a user feels: the share of one core the Linux saver (/s) takes on
# a virtual screen, measured from /proc/<pid>/stat over a window that starts a
# while after the saver does (the opening is over by then).
#   bench/saver_cpu_share.sh [BUILD_DIR] [WIDTHxHEIGHT ...]
# Defaults: build/native, 1920x1080; SETTLE seconds before (60), SPAN seconds measured (20).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build/native}" && pwd)
shift || true
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(1920x1080)
settle=${SETTLE:-60}
span=${SPAN:-20}
saver=$build/glimmerdash
work=$(mktemp -d)
server=""
saver_pid=""
cleanup() {
  if [ -n "$saver_pid" ]; then kill "$saver_pid" 2>/dev/null || true; fi
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# utime + stime of a process, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

ticks_per_second=$(getconf CLK_TCK)
for size in "${sizes[@]}"; do
  exec {display_fd}<> <(:)
  Xvfb -displayfd "$display_fd" -screen 0 "${size}x24" -nolisten tcp 2>"$work/xvfb.log" &
  server=$!
  read -r -t 20 number <&"$display_fd" || { echo "Xvfb did not start" >&2; exit 2; }
  exec {display_fd}>&-
  mkdir -p "$work/run"
  (cd "$work/run" && DISPLAY=":$number" exec "$saver" /s) >"$work/saver.log" 2>&1 &
  saver_pid=$!
  sleep "$settle"
  kill -0 "$saver_pid" 2>/dev/null || { echo "the saver ended early:" >&2; cat "$work/saver.log" >&2; exit 1; }
  before=$(cpu_ticks "$saver_pid")
  start=$(date +%s.%N)
  sleep "$span"
  after=$(cpu_ticks "$saver_pid")
  end=$(date +%s.%N)
  awk -v size="$size" -v t="$((after - before))" -v hz="$ticks_per_second" -v s="$start" -v e="$end" \
    -v settle="$settle" 'BEGIN { printf "saver /s at %s: %.1f %% of a core (%d s after start, over %.1f s)\n", size, 100 * t / hz / (e - s), settle, e - s }'
  kill "$saver_pid" 2>/dev/null; wait "$saver_pid" 2>/dev/null || true; saver_pid=""
  kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true; server=""
done
