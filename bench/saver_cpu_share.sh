#!/usr/bin/env bash
# The figures a user on battery feels: the share of one core the Linux saver
# (/s) takes and how often it wakes (voluntary context switches a second, from
# /proc/<pid>/task/*/status), on X11 (an Xvfb screen) and on Wayland (headless
# sway, one output), beside one 2D hack of Debian's xscreensaver packages at
# the same size on the same Xvfb, the anchor a user would pick instead; and
# the saver where nobody sees it: on X11 covered whole by another window, on
# Wayland with its output powered off (swaymsg output HEADLESS-1 dpms off,
# which some sway builds ignore for headless outputs: the run says so) and
# as the wallpaper under a fullscreen window.
# Each figure is the median of RUNS runs, taken in a shuffled order so that a
# busy moment of the machine does not fall on one case; every run prints the
# machine's load average beside it, since the machine may be shared.
#   bench/saver_cpu_share.sh [BUILD_DIR] [WIDTHxHEIGHT ...]
# Defaults: build/native, 1920x1080 and 3840x2160; RUNS (5); SETTLE seconds
# before measuring (15: the opening is over by then); SPAN seconds measured
# (10); HACK, the anchor (flame, of xscreensaver-data-extra); CASES, any of
# "x11 x11-covered wayland wayland-off wayland-covered hack" (all). Wayland
# needs sway and weston-eventdemo, and root (the compositor then runs as a
# plain user) or a user session of one's own.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build/native}" && pwd)
shift || true
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(1920x1080 3840x2160)
runs=${RUNS:-5}
settle=${SETTLE:-15}
span=${SPAN:-10}
hack=${HACK:-/usr/libexec/xscreensaver/flame}
cases=${CASES:-x11 x11-covered wayland wayland-off wayland-covered hack}
work=$(mktemp -d)
server="" x11_pid=""
. "$top/tests/e2e/wayland/lib.sh"
x11_stop() {
  local pid
  for pid in $x11_pid $server; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  x11_pid="" server=""
}
cleanup() {
  x11_stop
  rm -rf "$work"
}
trap cleanup EXIT
if [[ " $cases " == *" wayland"* ]]; then
  wayland_setup "$build"
  trap 'wayland_teardown; cleanup' EXIT
else
  saver=$build/glimmerdash
fi
if [[ " $cases " == *" x11-covered "* ]] && [ ! -x "$build/gd-x11-test-window" ]; then
  echo "no $build/gd-x11-test-window: build it first" >&2
  exit 2
fi
if [[ " $cases " == *" hack "* ]] && [ ! -x "$hack" ]; then
  echo "no $hack: scripts/install-deps.sh test installs it" >&2
  exit 2
fi

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
wakeups() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { s += $2 } END { print s }'; }
ticks_per_second=$(getconf CLK_TCK)

# Measures <pid> over the span after the settling time; prints
# "<cpu share %> <wake-ups a second> <load average at the end>".
measure() {  # <pid> [<command run between settling and measuring>]
  local cpu0 wake0 cpu1 wake1 start end
  sleep "$settle"
  [ -z "${2:-}" ] || { eval "$2"; sleep 2; }
  kill -0 "$1" 2>/dev/null || return 1
  cpu0=$(cpu_ticks "$1") wake0=$(wakeups "$1") start=$(date +%s.%N)
  sleep "$span"
  cpu1=$(cpu_ticks "$1") wake1=$(wakeups "$1") end=$(date +%s.%N)
  awk -v c="$((cpu1 - cpu0))" -v w="$((wake1 - wake0))" -v hz="$ticks_per_second" -v s="$start" -v e="$end" \
    -v load="$(cut -d' ' -f1 /proc/loadavg)" 'BEGIN { printf "%.2f %.1f %s\n", 100 * c / hz / (e - s), w / (e - s), load }'
}

xvfb_start() {  # <WxH>
  local number fd
  exec {fd}<> <(:)
  Xvfb -displayfd "$fd" -screen 0 "${1}x24" -nolisten tcp 2>"$work/xvfb.log" &
  server=$!
  read -r -t 20 number <&"$fd" || { echo "Xvfb did not start" >&2; exit 2; }
  exec {fd}>&-
  display=":$number"
}

# One run of <case> at <size>; prints "<case> <size> <cpu %> <wake-ups/s> <load>".
run_case() {  # <case> <size>
  local figures
  case $1 in
    x11 | x11-covered | hack)
      xvfb_start "$2"
      mkdir -p "$work/run"
      local cover=""
      if [ "$1" = hack ]; then
        (cd "$work/run" && DISPLAY=$display exec "$hack" -root) >"$work/client.log" 2>&1 &
      else
        (cd "$work/run" && DISPLAY=$display exec "$saver" /s) >"$work/client.log" 2>&1 &
      fi
      x11_pid=$!
      # A window of another program over the whole screen, until the server ends.
      [ "$1" = x11-covered ] && cover="DISPLAY=$display $build/gd-x11-test-window parent ${2%x*} ${2#*x} >/dev/null &"
      figures=$(measure "$x11_pid" "$cover") || { echo "$1 ended early:" >&2; cat "$work/client.log" >&2; exit 1; }
      x11_stop
      ;;
    wayland | wayland-off | wayland-covered)
      local sway_background="" background="${background:-}" pid hide=""
      [ "$1" = wayland-covered ] && sway_background=none
      sway_start "$2"
      saver_timeout=$((settle + span + 60))
      if [ "$1" = wayland-covered ]; then
        start_saver --wallpaper
        as_user swaymsg 'for_window [app_id="org.freedesktop.weston.eventdemo"] fullscreen enable' >/dev/null
        hide='as_user_background weston-eventdemo >/dev/null 2>&1; client_pids+=("$!")'
      else
        start_saver /s
      fi
      sleep 1
      pid=$(saver_under "$saver_pid") || { echo "the saver did not start on Wayland:" >&2; cat "$saver_log" >&2; exit 1; }
      if [ "$1" = wayland-off ]; then
        hide='as_user swaymsg output HEADLESS-1 dpms off >/dev/null'
        eval "$hide"
        if ! as_user swaymsg -t get_outputs | grep -q '"dpms": false'; then
          echo "$1 $2 skipped: sway keeps its headless output powered on"
          compositor_stop
          return
        fi
      fi
      figures=$(measure "$pid" "$hide") || { echo "the saver ended early on Wayland:" >&2; cat "$saver_log" >&2; exit 1; }
      compositor_stop
      ;;
  esac
  echo "$1 $2 $figures"
}

results=$work/results
for ((run = 1; run <= runs; run++)); do
  for size in "${sizes[@]}"; do
    for name in $cases; do echo "$name $size"; done
  done
done | shuf >"$work/order"
while read -r name size; do
  run_case "$name" "$size" | tee -a "$results"
done <"$work/order"

echo
echo "medians of $runs runs (load: the least and the most of the runs' 1-minute load averages)"
for size in "${sizes[@]}"; do
  for name in $cases; do
    awk -v n="$name" -v s="$size" '$1 == n && $2 == s { print $3, $4, $5 }' "$results" | sort -n | awk -v n="$name" -v s="$size" '
      { cpu[NR] = $1; wake[NR] = $2; load[NR] = $3 }
      END {
        if (NR == 0) exit
        m = int((NR + 1) / 2)
        # Wake-ups and loads sorted apart from the CPU shares.
        for (i = 1; i <= NR; i++) for (j = i + 1; j <= NR; j++) {
          if (wake[j] < wake[i]) { t = wake[i]; wake[i] = wake[j]; wake[j] = t }
          if (load[j] < load[i]) { t = load[i]; load[i] = load[j]; load[j] = t }
        }
        printf "%-12s %-10s %6.2f %% of a core  %6.1f wake-ups/s  load %s to %s\n", n, s, cpu[m], wake[m], load[1], load[NR]
      }'
  done
done
