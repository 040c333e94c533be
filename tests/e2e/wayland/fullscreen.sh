# The full-screen saver on headless sway: a layer-shell overlay on every
# output, the scene on the main one (at the layout's top left), black on the others; ended by a key or a
# pointer button, never by pointer motion. Sourced by run_all.sh.

sway_cursor() { as_user swaymsg seat - cursor "$@" >/dev/null; }

# Starts /s on the outputs given until the first one's picture matches a
# rendered frame; then $first holds that picture.
start_full_screen() {  # <what> <WxH>...
  local what=$1
  shift
  sway_start "$@"
  start_matching "$what" HEADLESS-1 "$1" /s && return 0
  compositor_stop
  return 1
}

# Every one of the output's <pixels> black (and so no cursor over it).
output_black() {  # <output> <pixels>
  screenshot "$run/black.png" "$1" && [ "$(pixels_of_colour "$run/black.png" "#000000")" = "$2" ]
}

# Every pixel of the output black (and so no cursor over it).
expect_black() {  # <output> <pixels> <what> <name of the kept picture>
  local shot=$run/black.png black
  if screenshot "$shot" "$1"; then
    keep_shot "$shot" "$4"
    black=$(pixels_of_colour "$shot" "#000000")
    check "$3 is black ($black of $2 pixels)" [ "$black" = "$2" ]
  else
    fail "$3: no screenshot of $1"
  fi
}

# The pointer already over an output when the saver starts, and not moved:
# the cursor can be hidden only once the pointer enters one of our surfaces
# (wl_pointer.set_cursor takes the enter's serial), which sway 1.7 sends
# when the surface maps; from the first covered picture on, no cursor.
test_cursor_hidden_at_start() {
  say "== /s with the pointer resting over the second output"
  sway_start 1024x768 800x600
  sway_cursor set 1400 300
  sleep 0.3
  start_saver /s
  if ! first_cover "$run/first.png" HEADLESS-2 15; then
    fail "/s, pointer at rest: HEADLESS-2 is not covered"
    compositor_stop
    return
  fi
  keep_shot "$run/first.png" cursor-at-rest
  local black
  black=$(pixels_of_colour "$run/first.png" "#000000")
  check "/s, pointer at rest: the second output's first covered picture is black ($black of 480000 pixels)" \
    [ "$black" = 480000 ]
  as_user wtype -s 300 -k space
  await_exit 5
  check "/s, pointer at rest: a key ends it with 0 (exit code $code)" [ "$code" = 0 ]
  compositor_stop
}

test_two_outputs() {
  say "== /s on two outputs (1024x768 and 800x600)"
  start_full_screen "/s, first output" 1024x768 800x600 || return
  keep_shot "$first" two-outputs-first
  check "/s: the first output's picture is 1024x768" [ "$(image_size "$first")" = 1024x768 ]
  # With the pointer on it: sway draws the cursor into the picture unless the saver hides it.
  sway_cursor set 1400 300
  wait_for 10 output_black HEADLESS-2 480000
  expect_black HEADLESS-2 480000 "/s: the second output, the pointer over it," two-outputs-second
  # An output plugged in while it runs is covered too.
  as_user swaymsg create_output >/dev/null
  wait_for 10 output_black HEADLESS-3 $((1920 * 1080))
  expect_black HEADLESS-3 $((1920 * 1080)) "/s: an output that came while it ran" hotplugged-output
  # And one that goes away is let go, the saver going on.
  as_user swaymsg output HEADLESS-3 disable >/dev/null
  sleep 0.5
  check "/s: an output going away does not end it" running
  expect_animated HEADLESS-1 "/s, first output"
  # Motion over both outputs; the button below shows that the pointer reaches the saver.
  local point
  for point in "10 10" "500 400" "1020 760" "1300 300" "1800 590"; do
    sway_cursor set $point
    sleep 0.1
  done
  sway_cursor move 5 5
  sleep 0.5
  check "/s: pointer motion does not end it" running
  sway_cursor press button1
  sway_cursor release button1
  await_exit 20
  check "/s: a left click ends it with 0 (exit code $code)" [ "$code" = 0 ]
  compositor_stop
  # And a key, with the pointer resting on the second output.
  sway_start 1024x768 800x600
  start_saver /s
  if ! first_cover "$run/first.png" HEADLESS-1 30; then
    fail "/s, a key: the first output is not covered"
    compositor_stop
    return
  fi
  sway_cursor set 1300 300
  sleep 0.3
  press_until_exit space
  check "/s: a key ends it with 0 (exit code $code)" [ "$code" = 0 ]
  compositor_stop
}

# The scene goes on the output at the layout's top left, whichever of them
# the compositor announces first (headless sway 1.7 announces HEADLESS-1
# first, 1.10 HEADLESS-2), so one of these is announced second on either:
# what | the outputs' places in sway's config | the output with the scene,
# its size | the other, its pixels.
main_output_cases=(
  "HEADLESS-1 at 0,0|output HEADLESS-1 position 0 0;output HEADLESS-2 position 1024 0|HEADLESS-1 1024x768|HEADLESS-2 480000"
  "HEADLESS-2 at 0,0|output HEADLESS-1 position 800 0;output HEADLESS-2 position 0 0|HEADLESS-2 800x600|HEADLESS-1 786432"
)

test_main_output() {
  local row what places scene other
  for row in "${main_output_cases[@]}"; do
    IFS='|' read -r what places scene other <<<"$row"
    say "== /s with $what"
    local sway_config_extra=${places//;/$'\n'}
    sway_start 1024x768 800x600
    # shellcheck disable=SC2086 # output and size
    if start_matching "/s, $what: the scene on ${scene% *}" $scene /s; then
      # shellcheck disable=SC2086 # output and pixels
      expect_black ${other% *} ${other#* } "/s, $what: ${other% *}" "main-output-${scene% *}-other"
      as_user wtype -s 300 -k Escape
      await_exit 5
      check "/s, $what: Esc ends it with 0 (exit code $code)" [ "$code" = 0 ]
    fi
    compositor_stop
  done
}

# A second /s while one runs finds the first and ends at once with 0; the
# first goes on covering the output, and one key ends it.
test_second_saver() {
  say "== a second /s while one runs"
  sway_start 1024x768
  start_saver /s
  if ! first_cover "$run/first.png" HEADLESS-1; then
    fail "/s twice: the first does not cover the output"
    compositor_stop
    return
  fi
  local started=$SECONDS second_code
  (cd "$run/home" && as_user timeout 10 "$saver" /s) >"$run/second.log" 2>&1
  second_code=$?
  check "/s twice: the second ends with 0 (exit code $second_code)" [ "$second_code" = 0 ]
  check "/s twice: the second ends at once ($((SECONDS - started)) s)" [ $((SECONDS - started)) -le 3 ]
  check "/s twice: the first goes on" running
  check "/s twice: the output is still covered" first_cover "$run/still.png" HEADLESS-1 2
  as_user wtype -s 300 -k space
  await_exit 5
  check "/s twice: a key ends the first with 0 (exit code $code)" [ "$code" = 0 ]
  compositor_stop
}

test_one_output() {
  say "== /s on one output (800x600)"
  start_full_screen "/s on one output" 800x600 || return
  keep_shot "$first" one-output
  check "/s on one output: its picture is 800x600" [ "$(image_size "$first")" = 800x600 ]
  as_user wtype -s 300 -k Escape
  await_exit 5
  check "/s on one output: Esc ends it with 0 (exit code $code)" [ "$code" = 0 ]
  compositor_stop
}
