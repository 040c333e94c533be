# The settings panel (/c) as a window on sway: SET writes the same Y-GD.ini
# as on X11, Esc ends it with 2 and writes nothing. Sourced by run_all.sh.

panel_title="Yuzo_pak's - GlimmerDash Version 0.0.1"

# The panel's client area on the screen as "x y w h".
panel_rect() { view_rect name "$panel_title"; }

click_panel() {  # <x> <y> in the client area
  local rect
  read -r -a rect <<<"$(panel_rect)"
  as_user swaymsg seat - cursor set $((rect[0] + $1)) $((rect[1] + $2)) >/dev/null
  as_user swaymsg seat - cursor press button1 >/dev/null
  as_user swaymsg seat - cursor release button1 >/dev/null
}

# <what> <action> <exit code> <settings: "D T F", or none for no file>
panel_case() {
  local what=$1 action=$2 expected_code=$3 expected_settings=$4
  rm -f "$run/home/Y-GD.ini"
  start_saver /c
  if ! wait_for 10 panel_rect; then
    fail "panel, $what: no window titled \"$panel_title\""
    stop_saver
    return
  fi
  sleep 0.5
  eval "$action"
  await_exit 5
  check "panel, $what: exit code $code" [ "$code" = "$expected_code" ]
  if [ "$expected_settings" = none ]; then
    check "panel, $what: wrote nothing" [ ! -e "$run/home/Y-GD.ini" ]
  elif cmp -s <(settings_file $expected_settings) "$run/home/Y-GD.ini"; then
    pass "panel, $what: Y-GD.ini holds $expected_settings, byte for byte as on X11"
  else
    fail "panel, $what: Y-GD.ini is not as on X11:"
    cat -A "$run/home/Y-GD.ini" 2>&1 | sed 's/^/    /'
  fi
}

test_panel() {
  say "== the settings panel on sway"
  sway_start 1024x768
  local size=""
  panel_case "SET" 'size=$(panel_rect | cut -d" " -f3,4); click_panel 100 120' 1 "0 30 0"
  check "panel: client area ${size/ /x}, as on X11" [ "$size" = "340 166" ]
  panel_case "right end cap, SET" 'click_panel 245 72; click_panel 100 120' 1 "0 31 0"
  panel_case "Esc" 'as_user wtype -s 300 -k Escape' 2 none
  compositor_stop
}
