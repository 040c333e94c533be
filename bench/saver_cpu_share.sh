#!/usr/bin/env bash
# The figure a user feels: the share of one core the Linux saver (/s) takes,
# on X11 (an Xvfb screen) and on Wayland (headless sway, one output) in the
# same run, measured from /proc/<pid>/stat over a window that starts a while
# after the saver does (the opening is over by then); and the cost of a
# frame, that CPU time over the frames drawn in the window. On Wayland the
# frames are the scene surface's commits in the saver's protocol log
# (WAYLAND_DEBUG=client, a few lines a frame); X11 has no such log, so there
# it is the window over the pacing interval measured on Wayland.
#   bench/saver_cpu_share.sh [BUILD_DIR] [WIDTHxHEIGHT ...]
# Defaults: build/native, 1920x1080; SETTLE seconds before (60), SPAN seconds
# measured (20). Wayland needs sway, and root (the compositor then runs as a
# plain user) or a user session of one's own; WINDOW_SYSTEMS="x11" leaves it out.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build/native}" && pwd)
shift || true
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(1920x1080)
settle=${SETTLE:-60}
span=${SPAN:-20}
window_systems=${WINDOW_SYSTEMS:-x11 wayland}
saver=$build/glimmerdash
work=$(mktemp -d)
server=""
x11_pid=""
. "$top/tests/e2e/wayland/lib.sh"
cleanup() {
  if [ -n "$x11_pid" ]; then kill "$x11_pid" 2>/dev/null || true; fi
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
if [[ " $window_systems " == *" wayland "* ]]; then
  wayland_setup "$build"
  trap 'wayland_teardown; cleanup' EXIT
fi

# utime + stime of a process, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
ticks_per_second=$(getconf CLK_TCK)

# Commits of the scene's surface so far: the first surface committed most.
scene_commits() {  # <protocol log>
  grep -o ' -> wl_surface@[0-9]*\.commit()' "$1" | sort | uniq -c | sort -rn | awk 'NR == 1 { print $1 }'
}

# Measures the saver <pid> over the span; prints "<cpu seconds> <seconds> <frames or nothing>".
measure() {  # <pid> [<protocol log>]
  local before after start end commits_before="" commits_after=""
  sleep "$settle"
  kill -0 "$1" 2>/dev/null || return 1
  [ -n "${2:-}" ] && commits_before=$(scene_commits "$2")
  before=$(cpu_ticks "$1")
  start=$(date +%s.%N)
  sleep "$span"
  after=$(cpu_ticks "$1")
  end=$(date +%s.%N)
  [ -n "${2:-}" ] && commits_after=$(scene_commits "$2")
  awk -v t="$((after - before))" -v hz="$ticks_per_second" -v s="$start" -v e="$end" \
    -v f="${commits_after:+$((commits_after - commits_before))}" 'BEGIN { print t / hz, e - s, f }'
}

report() {  # <window system> <size> <cpu seconds> <seconds> <frames>
  awk -v ws="$1" -v size="$2" -v cpu="$3" -v s="$4" -v f="$5" -v settle="$settle" 'BEGIN {
    printf "saver /s on %s at %s: %.1f %% of a core, %.2f ms of CPU a frame (%d frames, %.1f ms apart) (%d s after start, over %.1f s)\n",
      ws, size, 100 * cpu / s, 1000 * cpu / f, f, 1000 * s / f, settle, s }'
}

for size in "${sizes[@]}"; do
  period=""
  if [[ " $window_systems " == *" wayland "* ]]; then
    sway_start "$size"
    saver_timeout=$((settle + span + 30))
    # The saver's protocol log, in which its frames are counted.
    saver_log=$run/protocol.log
    mkdir -p "$run/home"
    chown "$test_user" "$run/home"
    (cd "$run/home" && exec "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$run/home" LANG=C.UTF-8 \
      XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$WAYLAND_DISPLAY" WAYLAND_DEBUG=client \
      timeout "$saver_timeout" "$saver" /s) >"$saver_log" 2>&1 &
    saver_pid=$!
    sleep 1
    pid=$(saver_under "$saver_pid") || { echo "the saver did not start on Wayland:" >&2; tail "$saver_log" >&2; exit 1; }
    read -r cpu seconds frames < <(measure "$pid" "$saver_log") ||
      { echo "the saver ended early on Wayland:" >&2; tail "$saver_log" >&2; exit 1; }
    report wayland "$size" "$cpu" "$seconds" "$frames"
    period=$(awk -v s="$seconds" -v f="$frames" 'BEGIN { print s / f }')
    compositor_stop
  fi
  if [[ " $window_systems " == *" x11 "* ]]; then
    exec {display_fd}<> <(:)
    Xvfb -displayfd "$display_fd" -screen 0 "${size}x24" -nolisten tcp 2>"$work/xvfb.log" &
    server=$!
    read -r -t 20 number <&"$display_fd" || { echo "Xvfb did not start" >&2; exit 2; }
    exec {display_fd}>&-
    mkdir -p "$work/run"
    (cd "$work/run" && DISPLAY=":$number" exec "$saver" /s) >"$work/saver.log" 2>&1 &
    x11_pid=$!
    read -r cpu seconds _ < <(measure "$x11_pid") ||
      { echo "the saver ended early on X11:" >&2; cat "$work/saver.log" >&2; exit 1; }
    report x11 "$size" "$cpu" "$seconds" "$(awk -v s="$seconds" -v p="${period:-0.030}" 'BEGIN { print s / p }')"
    kill "$x11_pid" 2>/dev/null; wait "$x11_pid" 2>/dev/null || true; x11_pid=""
    kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true; server=""
  fi
done
