# The main output going away while the saver runs: the scene moves to the
# output left. sway 1.9 and later unplug a headless output themselves
# (`output HEADLESS-1 unplug`); headless sway 1.7 cannot take one away, so
# there a second sway runs as a client of the headless one (its Wayland
# backend, two outputs WL-1 and WL-2, each a window of the outer sway), and
# closing WL-1's window from the outer sway removes that output. (sway
# 1.10 drops such a nested sway at its first commit.) Sourced by run_all.sh.

sway_unplugs() {
  local version
  version=$(sway --version 2>/dev/null | awk '{ print $3 }')
  awk -v v="$version" 'BEGIN { split(v, p, "."); exit !(p[1] > 1 || (p[1] == 1 && p[2] >= 9)) }'
}

# Two outputs, the main one at 0,0 and the other beside it, in $main_output
# and $other_output; where nothing covers them they show $clear_colour.
going_outputs_start() {
  if sway_unplugs; then
    # sway_start reads the clear colour into background: this run's alone.
    local sway_background=none background=""
    sway_start 1024x768 800x600
    main_output=HEADLESS-1 other_output=HEADLESS-2 clear_colour=$background
  else
    nested_sway_start
    main_output=WL-1 other_output=WL-2
    screenshot "$run/clear.png" WL-2 && clear_colour=$(corner_colour "$run/clear.png") ||
      { say "the nested sway's clear colour could not be read"; exit 2; }
  fi
}

take_main_output_away() {
  if sway_unplugs; then
    as_user swaymsg output HEADLESS-1 unplug >/dev/null
  else
    SWAYSOCK=$outer_swaysock as_user swaymsg '[title="wlroots - WL-1"] kill' >/dev/null
  fi
}

# The inner sway on the outer one's output; WAYLAND_DISPLAY and SWAYSOCK
# then name it, outer_swaysock the outer one.
nested_sway_start() {
  sway_start 2200x900
  outer_swaysock=$SWAYSOCK
  local config=$run/nested-sway.config
  # No background program: the wallpaper would share its layer.
  printf '%s\n' "xwayland disable" "default_border none" \
    "output WL-1 mode 1024x768 position 0 0" "output WL-2 mode 800x600 position 1024 0" >"$config"
  chmod 644 "$config"
  "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$run" XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$WAYLAND_DISPLAY" \
    WLR_BACKENDS=wayland WLR_WL_OUTPUTS=2 WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    sway -c "$config" >"$run/nested-sway.log" 2>&1 &
  client_pids+=($!)
  if ! wait_for 10 nested_sway_socket; then
    say "the nested sway did not start:"
    cat "$run/nested-sway.log"
    exit 2
  fi
  SWAYSOCK=$(nested_sway_socket)
  export SWAYSOCK WAYLAND_DISPLAY=wayland-2
  wait_for 10 test -S "$runtime/wayland-2" || { say "the nested sway made no socket"; exit 2; }
  if ! wait_for 10 sway_output_size WL-2; then
    say "the nested sway has no WL-2:"
    as_user swaymsg -t get_outputs | grep '"name"'
    tail -20 "$run/nested-sway.log"
    exit 2
  fi
}

nested_sway_socket() {
  local socket
  for socket in "$runtime"/sway-ipc.*.sock; do
    [ "$socket" != "$outer_swaysock" ] && [ -S "$socket" ] && echo "$socket" && return 0
  done
  return 1
}

# An output's size as "WxH", from sway (the inner one where nested).
sway_output_size() {  # <output>
  as_user swaymsg -t get_outputs -r | python3 -c '
import json, sys
for output in json.load(sys.stdin):
    if output["name"] == sys.argv[1]:
        print("%dx%d" % (output["rect"]["width"], output["rect"]["height"]))
        sys.exit(0)
sys.exit(1)' "$1"
}

main_output_gone() { ! sway_output_size "$main_output"; }

# <what> | <saver arguments> | how it ends: key or term
first_output_gone_cases=(
  "/s|/s|key"
  "--device gl /s|--device gl /s|key"
  "--wallpaper|--wallpaper|term"
)

test_first_output_gone() {
  local row what arguments ending
  for row in "${first_output_gone_cases[@]}"; do
    IFS='|' read -r what arguments ending <<<"$row"
    say "== $what while its output goes away"
    going_outputs_start
    # shellcheck disable=SC2086 # the arguments, one a word
    start_saver $arguments
    if ! wait_for 10 lit_output "$main_output"; then
      fail "$what: $main_output shows no scene"
      compositor_stop
      continue
    fi
    take_main_output_away
    wait_for 5 main_output_gone || fail "$what: $main_output is still there"
    sleep 2
    check "$what: still running once $main_output has gone" running
    local size shot_size a=$run/gone-a.png b=$run/gone-b.png changed
    size=$(sway_output_size "$other_output")
    screenshot "$a" "$other_output" && sleep 1 && screenshot "$b" "$other_output"
    keep_shot "$b" "output-gone-${what//[^a-z]/_}"
    shot_size=$(image_size "$b")
    changed=$(compare -metric AE "$a" "$b" null: 2>&1 | awk '{ printf "%d", $1 }')
    check "$what: $other_output ($size) is lit (mean $(mean_brightness "$b"))" lit_output "$other_output"
    check "$what: the scene moves on it ($changed pixels changed in a second)" [ "${changed:-0}" -gt 1000 ]
    check "$what: its picture fills $other_output ($shot_size)" [ "$shot_size" = "$size" ]
    end_saver_by "$ending" "$what"
    compositor_stop
  done
}

# The output's picture is covered and lit: the floor may have some pixels
# of sway's clear colour, an output nothing covers has nothing else.
lit_output() {  # <output>
  local size
  screenshot "$run/lit.png" "$1" || return 1
  size=$(identify -format '%w*%h' "$run/lit.png")
  [ "$(pixels_of_colour "$run/lit.png" "$clear_colour")" -lt $((size / 20)) ] &&
    awk -v b="$(mean_brightness "$run/lit.png")" 'BEGIN { exit !(b > 0.03) }'
}
