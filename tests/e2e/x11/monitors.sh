# Sourced by run_all.sh: /s on two monitors, with the second to the right of
# the primary and to its left, in software and with GL: the window covers
# both, the scene is drawn on the primary monitor at its own size, the other
# stays black, and a key or a click on either ends it. Then monitors that
# change while it runs: the window and the scene follow each arrangement.
# On an Xorg server of its own with the dummy video driver (Xvfb has one
# monitor only); the suite's Xvfb is the display again afterwards.
. "$here/../two_monitors.sh"

# A picture of the screen, in <file>, with the primary monitor lit.
primary_lit() {  # <file.png>
  import -window root "$1" && awk -v m="$(two_monitors_region_mean "$1" "1024x768+$primary_x+0")" 'BEGIN { exit !(m > 0.02) }'
}

# One run of /s: <arrangement> <device> <key or click>.
two_monitors_run() {
  local order=$1 device=$2 ending=$3 what="/s --device $2, the second monitor $1"
  if ! two_monitors_arrange "$order"; then
    fail "xrandr arranges the monitors $order"
    return
  fi
  start_saver --device "$device" /s
  if ! wait_until 'windows_named "Screen Saver"' 10; then
    fail "$what: no window titled \"Screen Saver\""
    stop_saver
    return
  fi
  local geometry
  geometry=$(xwininfo -id "$(windows_named "Screen Saver")" | awk '/Absolute upper-left X/ { x = $4 }
    /Absolute upper-left Y/ { y = $4 } /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }')
  [ "$geometry" = "0 0 $two_monitors_width $two_monitors_height" ] && pass "$what: the window covers both monitors" ||
    fail "$what: the window is at $geometry"
  # The logo lasts the scene's first seconds: the pictures as soon as the
  # scene is drawn, however long a loaded machine takes to draw it.
  wait_until "primary_lit '$work/$order-$device-1.png'" 15
  import -window root "$work/$order-$device-1.png"
  sleep 1
  import -window root "$work/$order-$device-2.png"
  two_monitors_check_pictures "$work/$order-$device-1.png" "$work/$order-$device-2.png" "$what"
  local input
  if [ "$ending" = key ]; then
    input="a key press"
    xdotool key space
  else
    input="a click on the other monitor"
    xdotool mousemove $((second_x + 400)) 300 click 1
  fi
  await_exit 5
  [ "$code" = 0 ] && pass "$what: $input ends it with 0" || fail "$what: $input gave exit code $code"
  stop_saver
}

# The arrangements one saver goes through, in order, on the dummy driver's
# DUMMY0 (the primary) to DUMMY3: what: xrandr's outputs | the screen |
# the primary monitor | the others.
monitor_changes=(
  "three monitors: DUMMY0 1024x768 0x0 DUMMY1 800x600 1024x0 DUMMY2 800x600 1824x0 DUMMY3 off |
   2624x768 | 1024x768+0+0 | 800x600+1024+0 800x600+1824+0"
  "the primary's mode changed and a fourth plugged in: DUMMY0 1280x720 0x0 DUMMY1 800x600 1280x0
   DUMMY2 800x600 2080x0 DUMMY3 800x600 2880x0 | 3680x720 | 1280x720+0+0 | 800x600+1280+0 800x600+2080+0 800x600+2880+0"
  "the primary alone: DUMMY0 1024x768 0x0 DUMMY1 off DUMMY2 off DUMMY3 off | 1024x768 | 1024x768+0+0 |"
  "one plugged in to its left: DUMMY0 1024x768 800x0 DUMMY1 800x600 0x0 DUMMY2 off DUMMY3 off |
   1824x768 | 1024x768+800+0 | 800x600+0+0"
)

# Applies "OUTPUT MODE POSITION|off ..." with DUMMY0 the primary.
monitors_apply() {
  local args=() words
  IFS=$' \n' read -r -d '' -a words <<<"$1"
  while [ ${#words[@]} -gt 0 ]; do
    if [ "${words[1]}" = off ]; then
      args+=(--output "${words[0]}" --off)
      words=("${words[@]:2}")
    else
      args+=(--output "${words[0]}" --mode "${words[1]}" --pos "${words[2]}")
      words=("${words[@]:3}")
    fi
  done
  xrandr "${args[@]}" --output DUMMY0 --primary
}

saver_window_geometry() {
  xwininfo -id "$(windows_named "Screen Saver")" | awk '/Absolute upper-left X/ { x = $4 }
    /Absolute upper-left Y/ { y = $4 } /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }'
}

# One saver while the monitors change under it: <device>.
monitors_follow_changes() {
  local device=$1 row what outputs screen primary others step=0
  local output
  for output in DUMMY2 DUMMY3; do xrandr --addmode "$output" "$two_monitors_second" 2>/dev/null; done
  IFS='|' read -r -d '' what screen primary others <<<"${monitor_changes[0]}"
  monitors_apply "${what#*: }" || { fail "xrandr arranges ${what%%:*}"; return; }
  start_saver --device "$device" /s
  if ! wait_until 'windows_named "Screen Saver"' 10; then
    fail "/s --device $device: no window titled \"Screen Saver\""
    stop_saver
    return
  fi
  for row in "${monitor_changes[@]}"; do
    IFS='|' read -r -d '' what screen primary others <<<"$row"
    outputs=${what#*: } what="/s --device $device, ${what%%:*}"
    screen=$(echo $screen) primary=$(echo $primary)
    step=$((step + 1))
    if [ $step -gt 1 ] && ! monitors_apply "$outputs"; then
      fail "$what: xrandr arranges the monitors"
      continue
    fi
    if wait_until '[ "$(saver_window_geometry)" = "0 0 ${screen/x/ }" ]' 5; then
      pass "$what: the window covers the $screen screen"
    else
      fail "$what: the window is at $(saver_window_geometry) on a $screen screen"
    fi
    sleep 1.5
    import -window root "$work/changes-$device-$step-1.png"
    sleep 1
    import -window root "$work/changes-$device-$step-2.png"
    # shellcheck disable=SC2086 # one geometry per word
    monitors_check_pictures "$work/changes-$device-$step-1.png" "$work/changes-$device-$step-2.png" "$what" \
      "$primary" $others
  done
  running && pass "/s --device $device: still running after the changes" || fail "/s --device $device: it ended"
  xdotool key space
  await_exit 5
  [ "$code" = 0 ] && pass "/s --device $device after the changes: a key ends it with 0" ||
    fail "/s --device $device after the changes: a key gave exit code $code"
  stop_saver
  xrandr --output DUMMY2 --off --output DUMMY3 --off
}

two_monitors_parts() {
  local unavailable xvfb_display=$DISPLAY
  unavailable=$(two_monitors_unavailable)
  if [ -n "$unavailable" ]; then
    echo "SKIP: two monitors: $unavailable"
    return
  fi
  if ! two_monitors_start "$work/two-monitors"; then
    fail "Xorg starts with the dummy driver:"
    tail -20 "$work/two-monitors/xorg.log" | sed 's/^/    /'
    export DISPLAY=$xvfb_display
    return
  fi
  children+=("$xorg_pid")
  two_monitors_run right-of soft key
  two_monitors_run left-of soft click
  # GL draws in a window of its own on the primary monitor: here not at the screen's left edge.
  two_monitors_run left-of gl key
  monitors_follow_changes soft
  monitors_follow_changes gl
  two_monitors_stop
  export DISPLAY=$xvfb_display
}
two_monitors_parts
