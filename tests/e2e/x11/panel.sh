# Sourced by run_all.sh: the settings panel: its size, its mouse rules, SET, Enter and Esc.
panel_window() { windows_named "Yuzo_pak's - GlimmerDash Version 0.0.1"; }
click_panel() { xdotool mousemove --window "$(panel_window)" "$1" "$2" click 1; sleep 0.3; }
# Shown and given the keyboard (at its MapNotify): input before that is lost.
panel_ready() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$(panel_window)" ]; }
panel_size() { xwininfo -id "$(panel_window)" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }
# A drag on the StartTime slider from x = 150 that leaves the panel and comes back to x = 200
# before the release: the panel does not capture the mouse, so it hears nothing outside.
drag_out_and_back() {
  local window
  window=$(panel_window)
  xdotool mousemove --window "$window" 150 72 sleep 0.2 mousedown 1 sleep 0.2 mousemove --window "$window" 600 72 \
    sleep 0.2 mousemove --window "$window" 600 300 sleep 0.2 mousemove --window "$window" 200 72 sleep 0.2 mouseup 1
  sleep 0.3
}

# What: the action; then the expected exit code and settings (none: no file);
# the switch, /c unless given.
panel_case() {
  local what=$1 action=$2 expected_code=$3 expected_settings=$4
  local switch=${5-/c}
  rm -rf "$work/run"
  start_saver $switch
  if ! wait_until 'panel_window' 10; then
    fail "panel, $what: no panel window"
    stop_saver
    return
  fi
  wait_until 'panel_ready' 10 || fail "panel, $what: the panel did not get the keyboard"
  eval "$action"
  await_exit 10
  [ "$code" = "$expected_code" ] && pass "panel, $what: exit code $code" || fail "panel, $what: exit code $code, not $expected_code"
  if [ "$expected_settings" = none ]; then
    [ -e "$work/run/Y-GD.ini" ] && fail "panel, $what: wrote Y-GD.ini" || pass "panel, $what: wrote nothing"
  elif cmp -s <(settings_file $expected_settings) "$work/run/Y-GD.ini"; then
    pass "panel, $what: Y-GD.ini holds $expected_settings"
  else
    fail "panel, $what: Y-GD.ini is not as designed:"
    cat -A "$work/run/Y-GD.ini" 2>&1 | sed 's/^/    /'
  fi
}

# SET and Cancel end the panel with the press's key-state word: 1 for a plain left click.
panel_case "/c, SET" 'size=$(panel_size); click_panel 100 120' 1 "0 30 0"
# The template's 194 x 95 dialog units in the base units of its font's stand-in (7 x 14), as under Wine.
[ "$size" = 340x166 ] && pass "panel: client area $size" || fail "panel: client area $size, not 340x166"
panel_case "a drag that leaves the panel and comes back, SET" 'drag_out_and_back; click_panel 100 120' 1 "0 70 0"
panel_case "right end cap, SET" 'click_panel 245 72; click_panel 100 120' 1 "0 31 0"
panel_case "DrawMode slider, FrameRate left end cap, SET" \
  'click_panel 200 52; click_panel 103 92; click_panel 100 120' 1 "1 30 1"
panel_case "Cancel" 'click_panel 200 52; click_panel 230 120' 1 none
panel_case "Enter" 'xdotool key Return' 1 none
panel_case "Esc" 'xdotool key Escape' 2 none
panel_case "close box" '"$helper" close "$(panel_window)"' 2 none
panel_case "no switch, SET" 'click_panel 100 120' 1 "0 30 0" ""
panel_case "--device gl /c, SET" 'click_panel 100 120' 1 "0 30 0" "--device gl /c"
start_parent 300 200
panel_case "/c:<window>, right end cap, SET" 'click_panel 245 72; click_panel 100 120' 1 "0 31 0" "/c:$parent_id"
kill "$parent_pid"
