# /s on a high-DPI output: sway's HEADLESS-1 at scale 2, 1024 x 768 pixels
# and 512 x 384 in the layout. grim's picture is in the output's pixels, so
# it matches glimmerdash-render's frame at 1024 x 768 only when the saver
# draws at the output's own pixels; the frame drawn at 512 x 384 and
# stretched, as a saver drawing at scale 1 shows it, must fall outside the
# same bounds. Sourced by run_all.sh.

# The rendered frame like <frame> drawn at <WxH> and stretched to twice its
# size, against <frame>, both without their bottom 40 rows (the small
# frame's bar, stretched): outside the bounds.
stretched_rejected() {  # <frame at 2 x WxH> <WxH>
  local folder=$run/render-$2-whole frame figures
  frame=$(basename "$1")
  mkdir -p "$run/render-home"
  [ -d "$folder" ] || (cd "$run/render-home" && timeout 120 "$build_tree/glimmerdash-render" --out "$folder" \
    --size "$2" --frames 40 --every 1 --seed 1 --threads 4 >/dev/null) || return 1
  "$magick_convert" "$folder/$frame" -filter Triangle -resize 200% "$run/stretched.png"
  local height
  height=$(identify -format '%h' "$run/stretched.png")
  "$magick_convert" "$run/stretched.png" -crop "x$((height - 40))+0+0" +repage "$run/stretched.png"
  "$magick_convert" "$1" -crop "x$((height - 40))+0+0" +repage "$run/sharp.png"
  figures=$(picture_difference "$run/stretched.png" "$run/sharp.png")
  # shellcheck disable=SC2086
  say "  $2 stretched: $(figures_text $figures)"
  # shellcheck disable=SC2086
  ! within_tolerance $figures
}

# Output HEADLESS-1 goes from scale <from> (2 unless given) to 1 while the
# saver runs: the surface becomes 1024 x 768 in the layout, and the scene
# must follow to fill it at scale 1; a saver that kept its smaller picture
# would leave the bottom right quarter black, where the floor always is; a
# buffer of 1024 x 768 pixels still taken at the old scale would leave it
# to the background.
bottom_right_mean() { "$magick_convert" "$1" -crop 512x384+512+384 +repage -colorspace Gray -format '%[fx:mean]' info:; }
# A picture of the output, in <file>, that has followed the scale: 1024x768,
# lit in its bottom right quarter, with no background.
rescaled_filled() {  # <file.png>
  screenshot "$1" HEADLESS-1 && [ "$(image_size "$1")" = 1024x768 ] &&
    awk -v b="$(bottom_right_mean "$1")" 'BEGIN { exit !(b > 0.03) }' && [ "$(pixels_of_colour "$1" "$background")" = 0 ]
}
expect_scale_change_followed() {  # <what> [<from>]
  local from=${2:-2}
  as_user swaymsg output HEADLESS-1 scale 1 >/dev/null
  local shot=$run/rescaled.png brightness
  # Bounded only against a hang: a loaded machine takes its time to redraw.
  wait_for 15 rescaled_filled "$shot"
  if ! screenshot "$shot" HEADLESS-1; then
    fail "$1, scale $from to 1: no screenshot"
    return
  fi
  keep_shot "$shot" "rescaled-${1//[^a-z0-9]/_}-from-${from//./_}"
  check "$1, scale $from to 1: its picture is 1024x768" [ "$(image_size "$shot")" = 1024x768 ]
  brightness=$(bottom_right_mean "$shot")
  check "$1, scale $from to 1: the bottom right quarter is lit (mean $brightness)" \
    awk -v b="$brightness" 'BEGIN { exit !(b > 0.03) }'
  check "$1, scale $from to 1: no background shows" [ "$(pixels_of_colour "$shot" "$background")" = 0 ]
}

# Started at scale 1, the output goes to a larger scale and back: the saver
# follows both, whichever device draws.
test_scale_round_trip() {
  say "== /s on an output going from scale 1 to a larger one and back"
  local case what scale arguments
  for case in "/s|1.5" "--device gl /s|1.5" "--device gl /s|3"; do
    what=${case%|*}
    scale=${case#*|}
    sway_start 1024x768
    read -r -a arguments <<<"$what"
    start_saver "${arguments[@]}"
    if ! first_cover "$run/first.png" HEADLESS-1 15; then
      fail "$what: the output is not covered"
      compositor_stop
      continue
    fi
    as_user swaymsg output HEADLESS-1 scale "$scale" >/dev/null
    sleep 1
    expect_scale_change_followed "$what" "$scale"
    as_user wtype -s 300 -k space
    await_exit 5
    check "$what, scale 1 to $scale and back: a key ends it with 0 (exit code $code)" [ "$code" = 0 ]
    compositor_stop
  done
}

test_window_hidpi() {
  say "== --window on an output at scale 2"
  sway_start 1024x768:2
  # sway tiles it over the output, 512x384 in the layout: drawn at the output's pixels.
  start_matching "--window at scale 2" HEADLESS-1 1024x768 --window || { compositor_stop; return; }
  keep_shot "$first" window-scale-2
  check "--window at scale 2: the frame drawn at 512x384 and stretched would not match" \
    stretched_rejected "$best" 512x384
  as_user swaymsg kill >/dev/null
  await_exit 5
  check "--window at scale 2: closing it ends it with 0 (exit code $code)" [ "$code" = 0 ]
  compositor_stop
}

test_hidpi() {
  say "== /s on an output at scale 2 (1024x768 pixels, 512x384 in the layout) beside one at scale 1"
  local what
  for what in "/s at scale 2" "--device gl /s at scale 2"; do
    sway_start 1024x768:2 800x600
    # shellcheck disable=SC2046
    start_matching "$what" HEADLESS-1 1024x768 $([ "${what#--device gl}" = "$what" ] || echo --device gl) /s ||
      { compositor_stop; continue; }
    keep_shot "$first" "${what//[^a-z0-9]/_}"
    check "$what: its picture is 1024x768" [ "$(image_size "$first")" = 1024x768 ]
    check "$what: the frame drawn at 512x384 and stretched would not match" stretched_rejected "$best" 512x384
    expect_black HEADLESS-2 480000 "$what: the output at scale 1" "${what//[^a-z0-9]/_}-second"
    expect_scale_change_followed "$what"
    as_user wtype -s 300 -k space
    await_exit 5
    check "$what: a key ends it with 0 (exit code $code)" [ "$code" = 0 ]
    compositor_stop
  done
}

# The panel's picture at 192 dpi, in the output's pixels, is
# glimmerdash-render --panel --dpi 192's, pixel for pixel, but for one row:
# its client area, 333 rows there, grows to whole surface units of the
# scale, and the panel paints one more row of its face above its bottom edge.
panel_at_192_is_rendered_one() {
  local rendered=$run/panel-192-rendered.png shown=$run/panel-192-shown.png rect
  (cd "$run/render-home" && "$build_tree/glimmerdash-render" --panel "$rendered" --dpi 192 >/dev/null 2>&1) || return 1
  as_user swaymsg seat - cursor set 510 380 >/dev/null
  sleep 0.3
  read -r -a rect <<<"$(panel_rect)"
  rm -f "$run/shots/"*.png
  as_user grim -g "${rect[0]},${rect[1]} ${rect[2]}x${rect[3]}" "$run/shots/panel.png" || return 1
  cp "$run/shots/panel.png" "$shown"
  keep_shot "$shown" panel-scale-2
  shown_size=$(image_size "$shown")
  "$magick_convert" "$shown" -gravity NorthWest -chop 0x1+0+332 +repage "$run/panel-192-less-a-row.png"
  [ "$(compare -metric AE "$run/panel-192-less-a-row.png" "$rendered" null: 2>&1 | sed 's/ .*//')" = 0 ]
}

test_panel_hidpi() {
  say "== the settings panel on an output at scale 2"
  sway_start 1024x768:2
  mkdir -p "$run/render-home"
  local size="" shown_size="" as_rendered=""
  panel_case "at scale 2, SET" \
    'size=$(panel_rect | cut -d" " -f3,4); panel_at_192_is_rendered_one && as_rendered=yes; click_panel 100 120' \
    1 "0 30 0"
  check "panel at scale 2: 364x167 in the layout (${size/ /x})" [ "$size" = "364 167" ]
  check "panel at scale 2: 728x334 pixels ($shown_size)" [ "$shown_size" = 728x334 ]
  check "panel at scale 2: the picture is glimmerdash-render --panel --dpi 192's" [ "$as_rendered" = yes ]
  panel_case "at scale 2, right end cap, SET" 'click_panel 245 72; click_panel 100 120' 1 "0 31 0"
  compositor_stop
}

# At scale 100 the panel (360 x 166 in the layout) is 36000 x 16600 pixels,
# 2.4 GB: more than a wl_shm pool can be, and wider than compositors show.
# Its buffers then have a smaller scale, and it maps, covers the output (a
# corner of it, black, fills the 10 x 7 layout) and ends as anywhere else.
# The cursor is hidden, as at that scale it would cover the output. About
# 3.3 GB of memory (its peak) for a few seconds.
# The saver has used no processor time for half a second.
saver_idle() {
  local pid before after
  pid=$(saver_under "$saver_pid") || return 1
  before=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
  sleep 0.5
  after=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
  [ "$before" = "$after" ]
}

test_panel_beyond_shm() {
  say "== the settings panel on an output at scale 100"
  local sway_config_extra="seat * hide_cursor 100"
  sway_start 1000x700:100
  start_saver /c
  local rect=""
  wait_for 20 panel_rect && rect=$(panel_rect)
  # sway maps a window at its first buffer.
  check "panel at scale 100: mapped (at ${rect:-nowhere})" [ -n "$rect" ]
  # Its painting takes seconds at that size: the key once the saver waits.
  wait_for 30 saver_idle
  screenshot "$run/panel-100.png" HEADLESS-1
  keep_shot "$run/panel-100.png" panel-scale-100
  check "panel at scale 100: shown over the whole output" [ "$(pixels_of_colour "$run/panel-100.png" "$background")" = 0 ]
  as_user wtype -s 300 -k Escape
  await_exit 20
  check "panel at scale 100: Esc ends it with 2 (got $code)" [ "$code" = 2 ]
  check "panel at scale 100: no protocol error" sh -c '! grep -q "protocol error\|invalid size" "$1"' - "$saver_log"
  compositor_stop
}
