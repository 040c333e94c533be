# The saver's picture on the first output against glimmerdash-render's frames
# at that size, by the Windows build's comparison (tests/e2e/wine/parity.sh:
# the mean difference of each channel, the share of pixels off by more than
# 16). The saver seeds its scene with the clock, so neither the seed nor the
# frame shown is known: the screenshot is taken in the opening's first
# second, where the scene hardly depends on the seed (only the first runner
# differs: seeds 1 to 8 differ by a mean of 1.44 at most up to frame 12, and
# by no pixel beyond 16), and compared with the closest of the first frames
# rendered with seed 1. So the mean may reach 2.0 here, not 1.0; a picture
# moved by one pixel (3.1 and more) or with a channel at 90 % still falls
# outside. The frames are nearly grey, so a swap of red and blue moves the mean
# by 0.3 only: the logo's colours tell it instead. The bottom 20 rows are
# left out: the timing bar there shows how long the previous frame really
# took, which a rendered run only simulates.
saver_max_mean_difference=2.0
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

mean_difference() { "$magick_convert" "$1" "$2" -compose difference -composite -format '%[fx:mean*255]' info:; }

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

# Compares a screenshot of the scene with the closest of the first <frames>
# rendered frames; records the verdicts under <what>.
expect_rendered_frame() {  # <screenshot> <WxH> <what> [<frames>]
  local shot=$1 size=$2 what=$3 frames=${4:-40}
  work=$run  # where the comparison's fault pictures go
  if ! rendered_frames "$size" "$frames"; then
    fail "$what: glimmerdash-render drew no frames at $size"
    return
  fi
  without_bar "$shot" "$run/parity-shot.png"
  local png best="" best_mean=999 mean
  for png in "$run/render-$size"/frame-*.png; do
    mean=$(mean_difference "$run/parity-shot.png" "$png")
    if awk -v m="$mean" -v b="$best_mean" 'BEGIN { exit !(m < b) }'; then best=$png best_mean=$mean; fi
  done
  local figures
  figures=$(picture_difference "$run/parity-shot.png" "$best")
  # shellcheck disable=SC2086
  say "  $what: closest rendered frame $(basename "$best" .png): $(figures_text $figures)"
  max_mean_difference=$saver_max_mean_difference
  # shellcheck disable=SC2086
  if ! within_tolerance $figures; then
    fail "$what: does not match glimmerdash-render's frame at $size"
    return
  fi
  pass "$what: matches glimmerdash-render's frame at $size"
  check "$what: moved by one pixel or with a channel at 90 % it would not" \
    faults_rejected "$run/parity-shot.png" "$best"
  check "$what: red and blue where the rendered frame has them" logo_colours_agree "$run/parity-shot.png" "$best"
}
