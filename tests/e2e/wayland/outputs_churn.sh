# Outputs going and coming while the saver draws, on the two outputs of
# outputs_going.sh: the other output taken away, one made
# (`swaymsg create_output`), then the main one taken away, so that both the
# scene's output and its cover's are gone and the new one alone is left.
# Sourced by run_all.sh after outputs_going.sh.

# <what> | <saver arguments> | how it ends: key or term
outputs_churn_cases=(
  "--device gl /s|--device gl /s|key"
  "--device gl --wallpaper|--device gl --wallpaper|term"
)

take_output_away() {  # <output>
  if sway_unplugs; then
    as_user swaymsg output "$1" unplug >/dev/null
  else
    SWAYSOCK=$outer_swaysock as_user swaymsg "[title=\"wlroots - $1\"] kill" >/dev/null
  fi
  wait_for 5 output_gone "$1" || fail "$what: $1 is still there"
}

output_gone() { ! sway_output_size "$1"; }

# The output that is neither the main nor the other one.
made_output() {
  as_user swaymsg -t get_outputs -r | python3 -c '
import json, sys
names = [o["name"] for o in json.load(sys.stdin) if o["name"] not in sys.argv[1:]]
print(names[0]) if names else sys.exit(1)' "$main_output" "$other_output"
}

test_outputs_churn() {
  local row what arguments ending made size
  for row in "${outputs_churn_cases[@]}"; do
    IFS='|' read -r what arguments ending <<<"$row"
    say "== $what while its outputs go and a new one comes"
    going_outputs_start
    # shellcheck disable=SC2086 # the arguments, one a word
    start_saver $arguments
    if ! wait_for 10 lit_output "$main_output"; then
      fail "$what: $main_output shows no scene"
      compositor_stop
      continue
    fi
    take_output_away "$other_output"
    as_user swaymsg create_output >/dev/null
    if ! made=$(wait_for 5 made_output && made_output); then
      fail "$what: create_output made no output"
      compositor_stop
      continue
    fi
    take_output_away "$main_output"
    sleep 2
    check "$what: still running with $made alone" running
    size=$(sway_output_size "$made")
    check "$what: $made ($size) is lit" lit_output "$made"
    expect_animated "$made" "$what: $made"
    check "$what: its picture fills $made ($(image_size "$run/b.png"))" [ "$(image_size "$run/b.png")" = "$size" ]
    end_saver_by "$ending" "$what"
    compositor_stop
  done
}
