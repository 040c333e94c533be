# --wallpaper: the scene on the background layer, under the windows, never
# ended by input; a signal ends it. Sourced by run_all.sh.

# True when under 1 % of the output shows sway's clear colour, which the
# floor's noise and the sky have here and there too.
scene_over_clear_colour() {  # <screenshot to keep>
  screenshot "$1" HEADLESS-1 && [ "$(pixels_of_colour "$1" "$background")" -lt 7864 ]
}

demo=org.freedesktop.weston.eventdemo
# weston-eventdemo's window, whose content is a pure red square of about
# 125 x 125 pixels, shows at least 10000 red pixels.
window_shown() {  # <screenshot to keep>
  screenshot "$1" HEADLESS-1 && [ "$(pixels_of_colour "$1" "#ff0000")" -ge 10000 ]
}

test_wallpaper() {
  say "== --wallpaper under a window"
  # No swaybg, which would share the background layer with it (as the README
  # tells users): sway's own clear colour, read by sway_start, is what shows
  # without it.
  local sway_background=none background
  sway_start 1024x768
  # The window floats (sway would tile it over the whole output).
  as_user swaymsg "for_window [app_id=\"$demo\"] floating enable" >/dev/null
  start_saver --wallpaper
  local shot=$run/wallpaper.png
  if ! wait_for 10 scene_over_clear_colour "$shot"; then
    fail "--wallpaper: sway's clear colour still shows"
    compositor_stop
    return
  fi
  as_user_background weston-eventdemo --width=250 --height=250 >"$run/window.log" 2>&1
  local window_pid=$! rect
  if wait_for 5 view_rect app_id "$demo" && as_user swaymsg "[app_id=\"$demo\"] move position 387 259" >/dev/null &&
    wait_for 5 window_shown "$shot"; then
    pass "--wallpaper: a window shows over it"
  else
    fail "--wallpaper: no window over it"
  fi
  keep_shot "$shot" wallpaper
  # The scene around the window: the window's rectangle (and its frame) painted out.
  read -r -a rect <<<"$(view_rect app_id "$demo")"
  local around
  "$magick_convert" "$shot" -fill black \
    -draw "rectangle $((rect[0] - 10)),$((rect[1] - 40)) $((rect[0] + rect[2] + 10)),$((rect[1] + rect[3] + 10))" \
    "$run/around.png"
  around=$(mean_brightness "$run/around.png")
  check "--wallpaper: the scene is lit around the window (mean $around)" \
    awk -v b="$around" 'BEGIN { exit !(b > 0.03) }'
  expect_animated HEADLESS-1 "--wallpaper"
  as_user swaymsg seat - cursor set 50 50 >/dev/null
  as_user swaymsg seat - cursor press button1 >/dev/null
  as_user swaymsg seat - cursor release button1 >/dev/null
  as_user wtype -s 300 -k space -k Escape
  sleep 0.5
  check "--wallpaper: a click and keys on it do not end it" running
  kill "$window_pid" 2>/dev/null
  wait "$window_pid" 2>/dev/null
  signal_saver TERM
  await_exit 5
  check "--wallpaper: SIGTERM ends it with 0 (exit code $code)" [ "$code" = 0 ]
  compositor_stop
}

test_wallpaper_without_layer_shell() {
  say "== --wallpaper on weston (no layer shell)"
  weston_start 800x600
  start_saver --wallpaper
  await_exit 5
  message=$(cat "$saver_log")
  check "--wallpaper without a layer shell: one line and exit code 1 (exit code $code: $message)" one_line_and_1
  compositor_stop
}
