# --wallpaper: the scene on the background layer, under the windows, never
# ended by input; a signal ends it. Sourced by run_all.sh.

# True when the top rows of the window's frame at 387,259 show white.
window_frame_shown() {  # <screenshot to keep>
  screenshot "$1" HEADLESS-1 &&
    [ "$("$magick_convert" "$1" -crop 250x10+387+259 +repage -fill black +opaque white -colorspace Gray \
      -format '%[fx:round(mean*w*h)]' info:)" = 2500 ]
}

test_wallpaper() {
  say "== --wallpaper under a window"
  # No swaybg, which would share the background layer with it (as the README
  # tells users): sway's own clear colour is what shows without it.
  local sway_background=none background=#3f3f3f
  sway_start 1024x768
  # The window floats in the middle (sway would tile it over the whole output).
  as_user swaymsg 'for_window [title="simple-shm"] floating enable, move position 387 259' >/dev/null
  start_saver --wallpaper
  local shot=$run/wallpaper.png
  if ! first_cover "$shot" HEADLESS-1 10; then
    fail "--wallpaper: the background still shows"
    compositor_stop
    return
  fi
  as_user weston-simple-shm >"$run/window.log" 2>&1 &
  local window_pid=$!
  # weston-simple-shm's window: 250 x 250 with a white frame.
  if wait_for 5 window_frame_shown "$shot"; then
    pass "--wallpaper: the window lies over it (its white frame shows)"
  else
    fail "--wallpaper: no window over it"
  fi
  keep_shot "$shot" wallpaper
  local around
  # The scene around the window: the rendered frame's size and pixels outside it.
  "$magick_convert" "$shot" -fill black -draw 'rectangle 387,259 636,508' "$run/around.png"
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
  kill "$saver_pid"
  await_exit 5
  check "--wallpaper: SIGTERM ends it (exit code $code)" [ "$code" != running ]
  compositor_stop
}
