# Sourced by run_all.sh after panel.sh: the settings panel on a desktop that
# sets Xft.dpi to 192, as desktops do at 200 %: the client area and picture of
# glimmerdash-render --panel --dpi 192, and a drag that saves what the pointer
# pointed at.
# The server's resource string, which the test's private server starts
# without; a window of another client keeps the server from resetting, and
# so from dropping it, between the runs.
start_parent 100 100
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t192\n')"

# The panel's picture is the panel picture's at the same dpi, pixel for pixel (once it has
# painted it: the keyboard comes at its MapNotify, the picture after).
panel_is_rendered_one() {
  local rendered="$work/panel-192-rendered.png" shown="$work/panel-192-shown.png"
  (cd "$work" && "$build/glimmerdash-render" --panel "$rendered" --dpi 192 >/dev/null 2>&1) || return 1
  size=$(panel_size)
  rendered_size=$(identify -format '%wx%h' "$rendered")
  import -window "$(panel_window)" "$shown" || return 1
  [ "$(compare -metric AE "$shown" "$rendered" null: 2>&1 | sed 's/ .*//')" = 0 ]
}
# From the layout's x 150 to 200 on the StartTime slider (row 72), then SET, in pixels at 192 dpi.
drag_at_192() {
  local window
  window=$(panel_window)
  xdotool mousemove --window "$window" 300 144 sleep 0.2 mousedown 1 sleep 0.2 mousemove --window "$window" 400 144 \
    sleep 0.2 mouseup 1
  sleep 0.3
  click_panel 200 240
}
panel_case "Xft.dpi 192, a drag from the layout's x 150 to 200, SET" \
  'wait_until panel_is_rendered_one 10 && shown_as_rendered=yes; drag_at_192' 1 "0 70 0"
[ "${size:-none}" = "${rendered_size:-}" ] && [ "$size" = 728x333 ] && pass "panel at Xft.dpi 192: client area $size" ||
  fail "panel at Xft.dpi 192: client area ${size:-none}, not glimmerdash-render's 728x333 (${rendered_size:-none})"
[ "${shown_as_rendered:-}" = yes ] && pass "panel at Xft.dpi 192: the picture is glimmerdash-render --panel --dpi 192's" ||
  fail "panel at Xft.dpi 192: the picture differs from glimmerdash-render --panel --dpi 192's"

xprop -root -remove RESOURCE_MANAGER
kill "$parent_pid"
