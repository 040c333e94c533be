# The settings panel on a desktop of 96, 144 and 192 dpi (its LogPixels): the
# client area and the picture against the Linux panel drawn at the same dpi,
# and at 144 and 192 a drag that saves what the pointer pointed at. Sourced by
# run_all.sh after panel.sh and parity.sh.
#
# The sliders, the lines and the frame are the same pixels in both builds; the
# texts differ at their glyphs' edges (Wine's rasteriser against FreeType's).
# Measured: a mean difference of 6.2 at 96 dpi, 4.0 at 144 and 2.9 at 192 (the
# blue channel, the largest), 6.3 %, 4.1 % and 3.0 % of pixels beyond 16. The
# panel laid out at 96 dpi in the larger client area differs by 19 or more,
# and by 10 % of pixels or more.
panel_dpi_max_mean=8.0
panel_dpi_max_share=0.08

# A new dpi takes a new sign-in on Windows; Wine 10 gives the monitors the
# dpi its desktop started with (a window of 96 in a process whose system
# dpi is 144), so its desktop starts afresh.
set_log_pixels() {  # <dpi>
  timeout 60 "$wine_loader" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f \
    >>"$work/wine.log" 2>&1
  wine_desktop_restart
}

# The sliders' band, from the left end of the tracks to their right and
# from the first slider's top to the last one's bottom, at <dpi>.
slider_band() {  # <dpi>
  local left top
  left=$(at_dpi 100 "$1") top=$(at_dpi 44 "$1")
  printf '%dx%d+%d+%d\n' $(($(at_dpi 250 "$1") - left)) $(($(at_dpi 100 "$1") - top)) "$left" "$top"
}

same_slider_band() {  # <a> <b> <dpi>
  local band
  band=$(slider_band "$3")
  "$magick_convert" "$1" -crop "$band" +repage "$work/band-a.png"
  "$magick_convert" "$2" -crop "$band" +repage "$work/band-b.png"
  [ "$(image_difference "$work/band-a.png" "$work/band-b.png")" = 0 ]
}

# The panel of the design's pixels in the larger client area, as it was drawn
# before it followed the dpi, must fall outside the tolerance.
unscaled_rejected() {  # <wine picture> <size>
  local figures
  "$magick_convert" "$work/panel-dpi-96-linux.png" -background '#e0e0ff' -extent "$2" "$work/panel-unscaled.png"
  figures=$(picture_difference "$work/panel-unscaled.png" "$1")
  # shellcheck disable=SC2086
  ! within_tolerance $figures "$panel_dpi_max_mean" "$panel_dpi_max_share"
}

# A drag on the StartTime slider from the layout's x 150 to 200, then SET.
panel_drag_at_dpi() {  # <dpi>
  local x y row
  read -r x y <<<"$panel_origin"
  row=$(at_dpi 72 "$1")
  xdotool mousemove $((x + $(at_dpi 150 "$1"))) $((y + row)) sleep 0.2 mousedown 1 sleep 0.2 \
    mousemove $((x + $(at_dpi 200 "$1"))) $((y + row)) sleep 0.2 mouseup 1
  sleep 0.3
  panel_click "$(at_dpi 100 "$1")" "$(at_dpi 120 "$1")"
}

test_panel_dpi() {
  say "== the settings panel at 96, 144 and 192 dpi"
  local dpi dir size linux wine figures x y
  for dpi in 96 144 192; do
    set_log_pixels "$dpi"
    panel_dpi=$dpi
    dir="$work/panel-dpi-$dpi"
    mkdir -p "$dir"
    if ! panel_start "$dir" /c; then
      fail "the panel appears at $dpi dpi"
      panel_wait_end
      continue
    fi
    linux="$work/panel-dpi-$dpi-linux.png" wine="$work/panel-dpi-$dpi-wine.png"
    size=$(cd "$work" && "$native_tree/glimmerdash-render" --panel "$linux" --dpi "$dpi" >/dev/null 2>&1 &&
      identify -format '%wx%h' "$linux")
    check "$dpi dpi: the client area ($panel_size) is the Linux panel's (${size:-none})" [ "$panel_size" = "$size" ]
    screenshot "$work/panel-dpi-$dpi-screen.png"
    read -r x y <<<"$panel_origin"
    "$magick_convert" "$work/panel-dpi-$dpi-screen.png" -crop "${panel_size}+$x+$y" +repage "$wine"
    check "$dpi dpi: the sliders are the Linux panel's pixel for pixel" same_slider_band "$wine" "$linux" "$dpi"
    figures=$(picture_difference "$wine" "$linux")
    # shellcheck disable=SC2086
    say "  $dpi dpi against Linux: $(figures_text $figures)"
    # shellcheck disable=SC2086
    check "$dpi dpi: the picture is the Linux panel's within tolerance" \
      within_tolerance $figures "$panel_dpi_max_mean" "$panel_dpi_max_share"
    if [ "$dpi" = 96 ]; then
      kill "$panel_pid" 2>/dev/null
      panel_wait_end
      continue
    fi
    check "$dpi dpi: the panel laid out for 96 dpi would not be" unscaled_rejected "$wine" "$panel_size"
    panel_drag_at_dpi "$dpi"
    panel_wait_end
    expected_settings 0 70 0 >"$work/expected-dpi.ini"
    check "$dpi dpi: a drag from the layout's x 150 to 200 and SET save StartTime 70" \
      same_bytes "$dir/Y-GD.ini" "$work/expected-dpi.ini"
  done
  set_log_pixels 96
  panel_dpi=96
}

# The panel at LogPixels 288, too big for the 1024 x 768 screen at that dpi
# (1067 x 487 and its frame), and at LogPixels 1 and 0xFFFFFFFF, which no
# display has: each inside the screen, with SET and Cancel hit where they are
# drawn. At 288 the dpi it is drawn at follows from its frame, so the buttons
# (100 x 20 in the layout) are clicked at their middles taken in proportion
# to the client area, which lands inside them whatever that dpi; the others
# are drawn at 96 dpi in the client area Wine makes, at the layout's points.
panel_inside_screen() {
  local x y w h
  read -r x y <<<"$panel_origin"
  w=${panel_size%x*} h=${panel_size#*x}
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1024 ] && [ $((y + h)) -le 768 ]
}
ended_without_file() { [ "$panel_status" = 1 ] && [ ! -e "$1/Y-GD.ini" ]; }
panel_click_in_proportion() {  # <layout x> <layout y>: in a client area of 340 x 166 at 96 dpi
  local w=${panel_size%x*} h=${panel_size#*x}
  panel_click $(($1 * w / 340)) $(($2 * h / 166))
}

test_panel_fit() {
  say "== the settings panel at LogPixels 288, 1 and 0xFFFFFFFF on a 1024 x 768 screen"
  local case log_pixels button dir
  for case in 288:SET 288:Cancel 1:SET 4294967295:SET; do
    log_pixels=${case%:*} button=${case#*:}
    set_log_pixels "$log_pixels"
    # For the point panel_painted looks at, in the background at any of these.
    panel_dpi=$([ "$log_pixels" = 288 ] && echo 250 || echo 96)
    dir="$work/panel-fit-$log_pixels-$button"
    mkdir -p "$dir"
    if ! panel_start "$dir" /c; then
      fail "LogPixels $log_pixels: the panel appears"
      panel_wait_end
      continue
    fi
    screenshot "$work/panel-fit-$log_pixels-screen.png"
    check "LogPixels $log_pixels: the panel ($panel_size at $panel_origin) lies inside the screen" panel_inside_screen
    if [ "$log_pixels" != 288 ]; then
      panel_click 100 120
      panel_wait_end
      expected_settings 0 30 0 >"$work/expected-fit.ini"
      check "LogPixels $log_pixels: SET is hit where it is drawn at 96 dpi (exit $panel_status)" \
        same_bytes "$dir/Y-GD.ini" "$work/expected-fit.ini"
    elif [ "$button" = SET ]; then
      panel_click_in_proportion 100 120
      panel_wait_end
      expected_settings 0 30 0 >"$work/expected-fit.ini"
      check "LogPixels $log_pixels: SET is hit where it is drawn (exit $panel_status)" \
        same_bytes "$dir/Y-GD.ini" "$work/expected-fit.ini"
    else
      panel_click_in_proportion 230 120
      panel_wait_end
      check "LogPixels $log_pixels: Cancel is hit where it is drawn (exit $panel_status), nothing written" \
        ended_without_file "$dir"
    fi
  done
  set_log_pixels 96
  panel_dpi=96
}
