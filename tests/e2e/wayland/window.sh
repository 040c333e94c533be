# --window as a window of its own on sway, 800 x 600 asked for; sway tiles
# it over the output, and the picture follows the size it is given; closing
# it ends the saver with 0. Sourced by run_all.sh.

test_window() {
  say "== --window on sway"
  sway_start 1024x768
  # sway tiles it over the output, where it is drawn at that size.
  start_matching "--window, tiled at 1024x768" HEADLESS-1 1024x768 --window || { compositor_stop; return; }
  keep_shot "$first" window
  as_user swaymsg seat - cursor set 500 400 >/dev/null
  as_user swaymsg seat - cursor press button1 >/dev/null
  as_user swaymsg seat - cursor release button1 >/dev/null
  as_user wtype -s 300 -k space
  sleep 0.5
  check "--window: input does not end it" running
  as_user swaymsg kill >/dev/null
  await_exit 5
  check "--window: closing it ends it with 0 (exit code $code)" [ "$code" = 0 ]
  compositor_stop
}
