# The same frames from the software device (glimmerdash-render) and from
# Wine's Direct3D 7 (glimmerdash-capture.exe), compared by the mean absolute
# difference of each channel and by the share of pixels in which some channel
# differs by more than 16. Sourced by run_all.sh.
#
# Tolerance: a mean difference of at most 1.0 per channel and at most 1.5 %
# of pixels beyond 16. Measured on 1024 x 768 and 1920 x 1080 screens, the
# devices differ by a mean of 0.30 at most and by up to 0.54 % of pixels
# beyond 16 (the 640 x 480 scene on the wide screen), all of them at the
# logo's glyph edges: the logo is drawn one texel per pixel, pixel centres fall
# on texel edges, and which of the two texels Wine takes there changes with
# the render target's width. Were every glyph edge to go the other way it
# would be 1.3 % of that picture. A fault still shows in the mean: moved by
# one pixel the pictures differ by 3.1 or more, a channel at 90 % by 1.9 or
# more in that channel; each frame compared proves it again (faults_rejected).
max_mean_difference=1.0
max_share_beyond_16=0.015
# The i686 build's Direct3D against the x86_64 build's: the same Wine on the
# same Mesa, built for two processors. Below the logo's 128 rows the pictures
# are the same: measured, not a pixel apart on Wine 8 or 10 (Wine 8's 9
# pixels of 2 million beyond 16 lie in the logo's rows). In them Wine 10's
# two builds (each on Mesa built for its processor) take different texels at
# glyph edges: pixel centres lie on texel edges there, and the two round the
# texture coordinate's last bit apart. Measured: whole columns of glyph edges
# on the 1920-wide target, 0.48 % of those rows beyond 16, and a few edges of
# the collapsing logo on the 1024-wide one. Those rows are held to the two
# devices' tolerance, which has the same cause.
max_build_mean_difference=0.05
max_build_share_beyond_16=0.0005
logo_rows=128

# Prints "<red> <green> <blue> <share>" for two pictures of the same size.
# Both are taken as RGB: ImageMagick 7 keeps a picture saved in one grey
# channel (a black screenshot) in that channel alone, and would composite and
# separate the other into it.
picture_difference() {  # <a> <b>
  local means share
  means=$("$magick_convert" "$1" "$2" -colorspace sRGB -compose difference -composite -separate \
    -format '%[fx:mean*255] ' info:)
  # A pixel counts when its largest channel difference exceeds 16 of 255.
  share=$("$magick_convert" "$1" "$2" -colorspace sRGB -compose difference -composite -separate \
    -evaluate-sequence max -threshold 6.2745% -format '%[fx:mean]' info:)
  printf '%s%s\n' "$means" "$share"
}

within_tolerance() {  # <red> <green> <blue> <share> [<mean> <share> limits]
  # Figures missing (a picture ImageMagick could not read) are outside it, and
  # fail the one check rather than the whole run.
  [ $# -ge 4 ] || return 1
  awk -v r="$1" -v g="$2" -v b="$3" -v s="$4" -v m="${5:-$max_mean_difference}" -v t="${6:-$max_share_beyond_16}" \
    'BEGIN { exit !(r <= m && g <= m && b <= m && s <= t) }'
}

# What the figures say, for the log.
figures_text() {  # <red> <green> <blue> <share>
  [ $# -ge 4 ] || { echo "no figures ($*)"; return; }
  awk -v r="$1" -v g="$2" -v b="$3" -v s="$4" \
    'BEGIN { printf "mean difference R %.4f G %.4f B %.4f, pixels beyond 16: %.4f %%", r, g, b, s * 100 }'
}

# The tolerance must still tell a faulty picture: the software device's moved
# by one pixel, or with one channel at 90 %, must fall outside it.
faults_rejected() {  # <software picture> <Direct3D picture>
  local faulty="$work/parity-faulty.png" fault figures
  for fault in "-roll +1+0" "-roll +0+1" "-channel R -evaluate multiply 0.9" \
    "-channel G -evaluate multiply 0.9" "-channel B -evaluate multiply 0.9"; do
    # shellcheck disable=SC2086
    "$magick_convert" "$1" $fault +channel "$faulty"
    figures=$(picture_difference "$faulty" "$2")
    # shellcheck disable=SC2086
    if within_tolerance $figures; then
      say "  the picture with '$fault' passes: $(figures_text $figures)"
      return 1
    fi
  done
}

compare_frames() {  # <label> <size> <frames> <every> [setting flags...]
  local label=$1 size=$2 frames=$3 every=$4
  shift 4
  local soft="$work/parity-$label-soft" d3d="$work/parity-$label-d3d"
  rm -rf "$soft" "$d3d"
  if ! (cd "$work" && timeout 300 "$native_tree/glimmerdash-render" --out "$soft" --size "$size" \
        --frames "$frames" --every "$every" --seed 7 "$@" >/dev/null); then
    fail "glimmerdash-render draws the $label frames"
    return
  fi
  if ! (cd "$work" && wine_run 300 "$build_tree/glimmerdash-capture.exe" --out "parity-$label-d3d" --size "$size" \
        --frames "$frames" --every "$every" --seed 7 "$@" >/dev/null); then
    fail "glimmerdash-capture.exe draws the $label frames under Wine"
    return
  fi
  local png frame figures
  for png in "$soft"/frame-*.png; do
    frame=$(basename "$png" .png)
    if [ ! -s "$d3d/$frame.bmp" ]; then
      fail "$label $frame: no picture from Direct3D 7"
      continue
    fi
    figures=$(picture_difference "$png" "$d3d/$frame.bmp")
    # shellcheck disable=SC2086
    say "  $label $frame ($size on a $screen_size screen): $(figures_text $figures)"
    # shellcheck disable=SC2086
    check "$label $frame within tolerance" within_tolerance $figures
    check "$label $frame: moved by one pixel or with a channel at 90 % it would not be" \
      faults_rejected "$png" "$d3d/$frame.bmp"
    [ -n "$reference_tree" ] && compare_with_reference "$label" "$frame"
  done
}

# The i686 build's Direct3D picture against the x86_64 build's of the same frame.
compare_with_reference() {  # <label> <frame>
  local reference="$reference_tree/wine-work/parity-$1-d3d/$2.bmp" figures
  if [ ! -s "$reference" ]; then
    fail "$1 $2: no picture from the x86_64 build to compare with"
    return
  fi
  local picture="$work/parity-$1-d3d/$2.bmp" width height part
  read -r width height <<<"$(identify -format '%w %h' "$picture")"
  # The scene below the logo, then the logo's rows.
  for part in "below ${width}x$((height - logo_rows))+0+$logo_rows" "in ${width}x$logo_rows+0+0"; do
    "$magick_convert" "$picture" -crop "${part#* }" +repage "$work/build-part-a.png"
    "$magick_convert" "$reference" -crop "${part#* }" +repage "$work/build-part-b.png"
    figures=$(picture_difference "$work/build-part-a.png" "$work/build-part-b.png")
    # shellcheck disable=SC2086
    say "  $1 $2 against x86_64, ${part%% *} the logo's rows: $(figures_text $figures)"
    if [ "${part%% *}" = below ]; then
      # shellcheck disable=SC2086
      check "$1 $2 below the logo's rows agrees with the x86_64 build" \
        within_tolerance $figures "$max_build_mean_difference" "$max_build_share_beyond_16"
    else
      # shellcheck disable=SC2086
      check "$1 $2 in the logo's rows agrees with the x86_64 build within the devices' tolerance" \
        within_tolerance $figures
    fi
  done
}

# Direct3D draws into a back buffer of the screen's size, and which texel it
# takes at the logo's glyph edges depends on that size: run_all.sh runs this
# on two screens.
test_parity() {
  say "== picture parity on a $screen_size screen: software device against Wine's Direct3D 7"
  # The scene at the screen's size: step 200 with the logo over it, step 360
  # in the logo's collapse (where the devices differ most), 400 the scene alone.
  compare_frames "floor0-$screen_size" "$screen_size" 400 200
  compare_frames "collapse0-$screen_size" "$screen_size" 360 360
  # A smaller scene in the top left corner of the buffer, the other floor style:
  # the full logo at step 300 and its collapse at 360.
  compare_frames "floor1-$screen_size" 640x480 360 60 --draw-mode 1
}
