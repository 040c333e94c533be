# /c and no switch: the settings panel, its SET and Cancel buttons and a
# slider's end caps. Sourced by run_all.sh.

panel_caption="Yuzo_pak's - GlimmerDash Version 0.0.1"

# The file SET writes with the given values, byte for byte.
expected_settings() {  # <DrawMode> <StartTime> <FrameRate>
  printf '//Yuzo_pak'"'"'s - GlimmerDash Option Datafile\r\n'
  printf '///////////////////////////////////////////////////\r\n'
  printf 'DrawMode=%d\r\nStartTime=%d\r\nFrameRate=%d\r\n' "$1" "$2" "$3"
  printf '\r\n//FrameRate (0 1/30Sec (1 1/15Sec (2 1/10Sec\r\n'
  printf '\r\n//Default:0,30,0\r\n'
}

# Starts the panel in <directory> with the given switch; sets panel_pid,
# panel_origin ("x y" of the client area on the screen) and
# panel_paint_seconds (from its appearing to its first paint, or "never").
panel_start() {  # <directory> [switch...]
  local directory=$1
  shift
  ( cd "$directory" && exec timeout 60 "$wine_loader" "$scr" "$@" 2>>"$work/wine.log" ) &
  panel_pid=$!
  panel_origin=""
  local deadline=$((SECONDS + 30)) client
  while [ $SECONDS -lt $deadline ]; do
    client=$(wine_run 20 "$probe" client "$panel_caption") && break
    sleep 0.3
  done
  [ -n "$client" ] || return 1
  panel_origin=$(printf '%s\n' "$client" | awk '{ print $1, $2 }')
  panel_size=$(printf '%s\n' "$client" | awk '{ print $3 "x" $4 }')
  # The mouse hits nothing before the first paint: wait for the panel's colour.
  local appeared=$SECONDS
  panel_paint_seconds=never
  wait_for 10 panel_painted || return 1
  panel_paint_seconds=$((SECONDS - appeared))
}

# The dpi the panel is drawn at, for the point panel_painted looks at.
panel_dpi=96

panel_painted() {
  local x y
  read -r x y <<<"$(printf '%s\n' "$panel_origin" |
    awk -v dx="$(at_dpi 10 "$panel_dpi")" -v dy="$(at_dpi 140 "$panel_dpi")" '{ print $1 + dx, $2 + dy }')"
  [ "$(screen_pixel "$x" "$y")" = "e0e0ff" ]
}

# A layout coordinate at <dpi>, rounded as GDI's mapping rounds it.
at_dpi() { echo $((($1 * $2 * 2 + 96) / 192)); }

# A left click at a point of the panel's client area.
panel_click() {  # <x> <y>
  set -- $(printf '%s\n' "$panel_origin" | awk -v x="$1" -v y="$2" '{ print $1 + x, $2 + y }')
  xdotool mousemove "$1" "$2" sleep 0.2 click 1
  sleep 0.3
}

# Waits for the panel to end; sets panel_status.
panel_wait_end() {
  local deadline=$((SECONDS + 10))
  while child_running "$panel_pid" && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
  if child_running "$panel_pid"; then
    panel_status=running
    kill "$panel_pid" 2>/dev/null
    wait "$panel_pid" 2>/dev/null
  else
    wait "$panel_pid"
    panel_status=$?
  fi
}

same_bytes() { cmp -s "$1" "$2"; }

# A drag on the StartTime slider from x = 150 that leaves the client area and
# comes back to x = 200 before the release: the panel does not capture the
# mouse, so it hears nothing while the pointer is outside.
panel_drag_out_and_back() {
  local x y
  read -r x y <<<"$panel_origin"
  xdotool mousemove $((x + 150)) $((y + 72)) sleep 0.2 mousedown 1 sleep 0.2 mousemove $((x + 600)) $((y + 72)) \
    sleep 0.2 mousemove $((x + 600)) $((y + 300)) sleep 0.2 mousemove $((x + 200)) $((y + 72)) sleep 0.2 mouseup 1
  sleep 0.3
}

# Client coordinates of the controls: SET and Cancel, the DrawMode and
# StartTime sliders' end caps.
set_x=100 set_y=120 cancel_x=230 cancel_y=120
drawmode_right_cap_x=246 drawmode_y=52
starttime_left_cap_x=103 starttime_y=72

test_panel() {
  say "== /c settings panel"
  local dir="$work/panel-set"
  mkdir -p "$dir"
  # Nothing but the panel's own paint request draws it: the pointer waits
  # outside it, and no input comes until the picture is checked.
  xdotool mousemove 1000 700
  if ! panel_start "$dir" /c; then
    fail "the panel with the caption \"$panel_caption\" appears for /c and is painted (after $panel_paint_seconds s)"
    panel_wait_end
    return
  fi
  pass "the panel with the caption \"$panel_caption\" appears for /c"
  screenshot "$work/panel.png"
  # The Linux panel measures its dialog units from the same font's stand-in.
  local linux_size figures
  linux_size=$(cd "$work" && "$native_tree/glimmerdash-render" --panel "$work/panel-linux.png" >/dev/null 2>&1 &&
    identify -format '%wx%h' "$work/panel-linux.png")
  check "the client area ($panel_size) is the Linux panel's (${linux_size:-none})" [ "$panel_size" = "$linux_size" ]
  check "it is painted within 3 s of appearing, with no input (after $panel_paint_seconds s)" \
    [ "$panel_paint_seconds" -le 3 ]
  "$magick_convert" "$work/panel.png" -crop "${panel_size}+${panel_origin/ /+}" +repage "$work/panel-client.png"
  figures=$(picture_difference "$work/panel-client.png" "$work/panel-linux.png")
  # shellcheck disable=SC2086
  check "and painted whole: the Linux panel's picture within the texts' edges ($(figures_text $figures))" \
    within_tolerance $figures "$panel_dpi_max_mean" "$panel_dpi_max_share"
  panel_click $set_x $set_y
  panel_wait_end
  say "  SET ended the panel with $panel_status"
  expected_settings 0 30 0 >"$work/expected-defaults.ini"
  check "SET writes Y-GD.ini with exactly the designed content (CR LF)" \
    same_bytes "$dir/Y-GD.ini" "$work/expected-defaults.ini"

  dir="$work/panel-cancel"
  mkdir -p "$dir"
  if panel_start "$dir"; then
    pass "the panel appears without a switch"
    panel_click $cancel_x $cancel_y
    panel_wait_end
    check "Cancel ends the panel (got $panel_status)" [ "$panel_status" != running ]
    check "Cancel writes nothing" [ -z "$(ls -A "$dir")" ]
  else
    fail "the panel appears without a switch"
    panel_wait_end
  fi

  dir="$work/panel-drag"
  mkdir -p "$dir"
  if panel_start "$dir" /c; then
    panel_drag_out_and_back
    panel_click $set_x $set_y
    panel_wait_end
    expected_settings 0 70 0 >"$work/expected-drag.ini"
    check "a drag that leaves the panel and comes back goes on (StartTime 70)" \
      same_bytes "$dir/Y-GD.ini" "$work/expected-drag.ini"
  else
    fail "the panel appears for the drag"
    panel_wait_end
  fi

  dir="$work/panel-caps"
  mkdir -p "$dir"
  if panel_start "$dir" /c; then
    panel_click $drawmode_right_cap_x $drawmode_y
    panel_click $starttime_left_cap_x $starttime_y
    screenshot "$work/panel-after-caps.png"
    panel_click $set_x $set_y
    panel_wait_end
    expected_settings 1 29 0 >"$work/expected-caps.ini"
    check "presses on the end caps change the values saved (DrawMode 0 to 1, StartTime 30 to 29)" \
      same_bytes "$dir/Y-GD.ini" "$work/expected-caps.ini"
  else
    fail "the panel appears for the end caps"
    panel_wait_end
  fi
}
