# The full-screen saver on weston, whose desktop shell has no layer shell (as
# GNOME's has none): a fullscreen xdg_toplevel over the desktop. Headless
# weston has no seat, so the close rules are checked on a weston nested in
# headless sway, whose seat it passes on. Sourced by run_all.sh.

test_fallback() {
  say "== /s on weston (no layer shell): the fullscreen fallback"
  weston_start 800x600
  start_matching "/s on weston" "" 800x600 /s || { compositor_stop; return; }
  keep_shot "$first" fallback
  check "/s on weston: the picture is 800x600" [ "$(image_size "$first")" = 800x600 ]
  expect_animated "" "/s on weston"
  check "/s on weston: still running" running
  compositor_stop
}

# weston in a window of headless sway (its Wayland backend), at 1024 x 768,
# its socket wayland-nested, showing its desktop in the background colour.
nested_weston_start() {
  sway_start 1024x768
  # A keyboard on sway's seat from the start (wtype's, waiting), so that
  # weston's seat has one when the saver maps.
  as_user_background wtype -s 600000 -k F13 >/dev/null 2>&1
  client_pids+=($!)
  sleep 0.5
  printf '[core]\nidle-time=0\n[shell]\nbackground-color=0xff%s\nbackground-image=\npanel-position=none\nstartup-animation=none\n' \
    "${background#\#}" >"$run/weston.ini"
  chmod 644 "$run/weston.ini"
  as_user_background weston --backend=wayland-backend.so --use-pixman --width=1024 --height=768 --socket=wayland-nested \
    -c "$run/weston.ini" >"$run/nested-weston.log" 2>&1
  client_pids+=($!)
  wait_for 10 test -S "$runtime/wayland-nested" || { say "nested weston did not start:"; cat "$run/nested-weston.log"; exit 2; }
  wait_for 10 nested_desktop_shown || { say "nested weston shows no desktop"; exit 2; }
}

# Most of sway's output shows weston's desktop (its window's frame around it).
nested_desktop_shown() {
  screenshot "$run/nested.png" HEADLESS-1 && [ "$(pixels_of_colour "$run/nested.png" "$background")" -gt 700000 ]
}

# A window of another program in nested weston, which takes the keyboard.
open_nested_window() {
  WAYLAND_DISPLAY=wayland-nested as_user_background weston-eventdemo >/dev/null 2>&1
  client_pids+=($!)
}

test_fallback_close_rules() {
  say "== /s on weston nested in sway: the fallback's close rules"
  nested_weston_start
  local case what action expected
  for case in \
    "pointer motion|as_user swaymsg seat - cursor move 40 40 >/dev/null; as_user swaymsg seat - cursor set 300 200 >/dev/null|running" \
    "a key|as_user wtype -s 500 -k space|0" \
    "a left click|as_user swaymsg seat - cursor press button1 >/dev/null; as_user swaymsg seat - cursor release button1 >/dev/null|0" \
    "another window taking the keyboard|open_nested_window|0"; do
    IFS='|' read -r what action expected <<<"$case"
    WAYLAND_DISPLAY=wayland-nested start_saver /s
    if ! first_cover "$run/first.png" HEADLESS-1 10; then
      fail "the fallback, $what: weston's desktop still shows"
      stop_saver
      continue
    fi
    [ "$what" = "a key" ] && keep_shot "$run/first.png" fallback-nested
    eval "$action"
    await_exit 5
    check "the fallback: $what gives $expected (exit code $code)" [ "$code" = "$expected" ]
    stop_saver
    wait_for 5 nested_desktop_shown
  done
  compositor_stop
}
