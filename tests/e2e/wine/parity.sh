# The same frames from the software device (glimmerdash-render) and from
# Wine's Direct3D 7 (glimmerdash-capture.exe), compared by the mean absolute
# difference of each channel and by the share of pixels in which some channel
# differs by more than 16. Sourced by run_all.sh.
#
# Tolerance: a mean difference of at most 1.0 per channel and at most 0.5 %
# of pixels beyond 16. The two devices agree to a fraction of a level where
# they sample and blend alike; what is left comes from edge pixels and the
# logo's font. A real fault is far beyond it: the picture shifted by one
# pixel gives 5.8 per channel and 6.7 %, red at 90 % gives 3.4 in red.
max_mean_difference=1.0
max_share_beyond_16=0.005

# Prints "<red> <green> <blue> <share>" for two pictures of the same size.
picture_difference() {  # <a> <b>
  local means share
  means=$("$magick_convert" "$1" "$2" -compose difference -composite -separate \
    -format '%[fx:mean*255] ' info:)
  # A pixel counts when its largest channel difference exceeds 16 of 255.
  share=$("$magick_convert" "$1" "$2" -compose difference -composite -separate \
    -evaluate-sequence max -threshold 6.2745% -format '%[fx:mean]' info:)
  printf '%s%s\n' "$means" "$share"
}

within_tolerance() {  # <red> <green> <blue> <share>
  awk -v r="$1" -v g="$2" -v b="$3" -v s="$4" -v m="$max_mean_difference" -v t="$max_share_beyond_16" \
    'BEGIN { exit !(r <= m && g <= m && b <= m && s <= t) }'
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
    set -- $figures
    say "  $label $frame ($size): mean difference R $1 G $2 B $3, pixels beyond 16: $(awk -v s="$4" 'BEGIN { printf "%.4f %%", s * 100 }')"
    check "$label $frame within tolerance" within_tolerance $figures
    [ -n "$reference_tree" ] && compare_with_reference "$label" "$frame" "$size"
  done
}

# The i686 build's Direct3D picture against the x86_64 build's of the same frame.
compare_with_reference() {  # <label> <frame> <size>
  local reference="$reference_tree/wine-work/parity-$1-d3d/$2.bmp" figures
  if [ ! -s "$reference" ]; then
    fail "$1 $2: no picture from the x86_64 build to compare with"
    return
  fi
  figures=$(picture_difference "$work/parity-$1-d3d/$2.bmp" "$reference")
  # shellcheck disable=SC2086
  set -- "$1" "$2" "$3" $figures
  say "  $1 $2 ($3) against x86_64: mean difference R $4 G $5 B $6, pixels beyond 16: $(awk -v s="$7" 'BEGIN { printf "%.4f %%", s * 100 }')"
  check "$1 $2 agrees with the x86_64 build" within_tolerance "$4" "$5" "$6" "$7"
}

test_parity() {
  say "== picture parity: software device against Wine's Direct3D 7"
  # Frame 200 still has the logo over the scene, frame 400 shows the scene alone.
  compare_frames floor0 1024x768 400 200
  compare_frames floor1 640x480 300 300 --draw-mode 1
}
