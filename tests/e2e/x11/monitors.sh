# Sourced by run_all.sh: /s on two monitors, with the second to the right of
# the primary and to its left, in software and with GL: the window covers
# both, the scene is drawn on the primary monitor at its own size, the other
# stays black, and a key or a click on either ends it. On an Xorg server of
# its own with the dummy video driver (Xvfb has one monitor only); the
# suite's Xvfb is the display again afterwards.
. "$here/../two_monitors.sh"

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
  sleep 2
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
  two_monitors_stop
  export DISPLAY=$xvfb_display
}
two_monitors_parts
