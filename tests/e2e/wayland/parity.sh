# The saver's picture on the first output against glimmerdash-render's frames
# at that size, by the Windows build's comparison and bounds
# (tests/e2e/wine/parity.sh: a mean difference of at most 1.0 per channel and
# at most 1.5 % of pixels off by more than 16). The saver seeds its scene
# with the clock, so neither the seed nor the frame shown is known: the first
# picture that covers the output, in the opening's first second, is compared
# with the closest of the first frames rendered with seed 1. There only the
# first runner depends on the seed: 25 of 29 seeds drawn at frame 5 differ
# from seed 1 by a mean of 0.64 at most, the others by 1.3 to 3.9, where the
# runner starts near the camera. So a picture that does not match is tried
# again with a new saver, and so a new seed, up to four times in all: a fault
# of the saver's fails every time. A picture moved by one pixel (3.1 and more)
# or with a channel at 90 % falls outside the bounds, which each match checks
# again. The frames are nearly grey, so a swap of red and blue moves the mean
# by 0.3 only: the logo's colours tell it instead. The bottom 20 rows are
# left out: the timing bar there shows how long the previous frame really
# took, which a rendered run only simulates.
# shellcheck source=../wine/parity.sh
. "$(dirname "${BASH_SOURCE[0]}")/../wine/parity.sh"

# Renders frames 1 to <frames> at the size, without their bar rows, into $run/render-<size>, once.
rendered_frames() {  # <WxH> <frames>
  local folder=$run/render-$1 png
  [ -d "$folder" ] && return 0
  mkdir -p "$run/render-home"
  (cd "$run/render-home" && timeout 120 "$build_tree/glimmerdash-render" --out "$folder" --size "$1" \
    --frames "$2" --every 1 --seed 1 --threads 4 >/dev/null) || return 1
  for png in "$folder"/frame-*.png; do without_bar "$png" "$png"; done
}

without_bar() {  # <in.png> <out.png>
  local height
  height=$(identify -format '%h' "$1")
  "$magick_convert" "$1" -crop "x$((height - 20))+0+0" +repage "$2"
}

mean_difference() { "$magick_convert" "$1" "$2" -colorspace sRGB -compose difference -composite -format '%[fx:mean*255]' info:; }

# The logo box (top right, 256 x 128) is nearer to the saver's with red and
# blue as they are than with them swapped.
logo_colours_agree() {  # <screenshot> <frame>
  local width
  width=$(identify -format '%w' "$1")
  "$magick_convert" "$1" -crop "256x128+$((width - 256))+0" +repage "$run/logo-shot.png"
  "$magick_convert" "$2" -crop "256x128+$((width - 256))+0" +repage "$run/logo-frame.png"
  "$magick_convert" "$run/logo-frame.png" -separate -swap 0,2 -combine "$run/logo-swapped.png"
  local straight swapped
  straight=$(mean_difference "$run/logo-shot.png" "$run/logo-frame.png")
  swapped=$(mean_difference "$run/logo-shot.png" "$run/logo-swapped.png")
  say "  logo box: mean difference $straight, $swapped with red and blue swapped"
  awk -v a="$straight" -v b="$swapped" 'BEGIN { exit !(a < b) }'
}

# The rendered frame closest to a screenshot, in $best, and their figures in $figures.
closest_frame() {  # <screenshot> <WxH> <frames>
  rendered_frames "$2" "$3" || return 1
  without_bar "$1" "$run/parity-shot.png"
  local png best_mean=999 mean
  best=""
  for png in "$run/render-$2"/frame-*.png; do
    mean=$(mean_difference "$run/parity-shot.png" "$png")
    if awk -v m="$mean" -v b="$best_mean" 'BEGIN { exit !(m < b) }'; then best=$png best_mean=$mean; fi
  done
  figures=$(picture_difference "$run/parity-shot.png" "$best")
}

# Starts the saver with the arguments until its first picture on the output
# matches a rendered frame at the size, four times at most; the saver runs on
# after it, its first picture in $first. Fails when the output is never covered.
start_matching() {  # <what> <output> <WxH> <saver arguments...>
  local what=$1 output=$2 size=$3 attempt
  shift 3
  work=$run  # where the comparison's fault pictures go
  first=$run/first.png
  for attempt in 1 2 3 4; do
    start_saver "$@"
    if ! first_cover "$first" "$output" 15; then
      fail "$what: the output is not covered"
      [ -s "$run/shots/shot.png" ] && keep_shot "$run/shots/shot.png" "uncovered-${what//[^a-z0-9]/_}"
      return 1
    fi
    if ! closest_frame "$first" "$size" 40; then
      fail "$what: glimmerdash-render drew no frames at $size"
      return 0
    fi
    # shellcheck disable=SC2086
    say "  $what, attempt $attempt: closest rendered frame $(basename "$best" .png): $(figures_text $figures)"
    # shellcheck disable=SC2086
    if within_tolerance $figures; then
      pass "$what: matches glimmerdash-render's frame at $size"
      check "$what: moved by one pixel or with a channel at 90 % it would not" \
        faults_rejected "$run/parity-shot.png" "$best"
      check "$what: red and blue where the rendered frame has them" logo_colours_agree "$run/parity-shot.png" "$best"
      return 0
    fi
    [ $attempt = 4 ] && break
    stop_saver
    background_shown "$output"
  done
  fail "$what: no first picture of four matches glimmerdash-render's frames at $size"
}
