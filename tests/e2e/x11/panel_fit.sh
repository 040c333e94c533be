# Sourced by run_all.sh after panel_dpi.sh: the settings panel at 120, 240 and
# 288 dpi on a 1024 x 768 screen. At 120 and 240 it fits and is the panel
# picture at that dpi, with the title's underscore inked; at 288 (1067 x 487
# laid out) it is drawn at the largest dpi at which it fits, 276: 1022 x 466,
# inside the screen, and SET and Cancel are hit where they are drawn there.
kill "$server"
wait "$server" 2>/dev/null
server=""
start_server 1024x768x24
start_parent 100 100

set_dpi() { xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t%s\n' "$1")"; }
# A layout point at <dpi>: x × dpi / 96, halves rounded up.
at_dpi() { echo $((($1 * $2 * 2 + 96) / 192)); }
# The darkest pixel of the underscore of "Yuzo_pak's" (drawn from x 20 in
# cells 8 wide, the fifth letter: x 52 to 60, rows 14 to 20) is near black.
underscore_inked() {  # <picture> <dpi>
  local x0 x1 y0 y1 darkest
  x0=$(at_dpi 52 "$2") x1=$(at_dpi 60 "$2") y0=$(at_dpi 14 "$2") y1=$(at_dpi 21 "$2")
  darkest=$(convert "$1" -crop "$((x1 - x0))x$((y1 - y0))+$x0+$y0" -colorspace Gray -format '%[fx:minima]' info:)
  awk -v d="$darkest" 'BEGIN { exit !(d < 0.5) }'
}
# Once the panel has painted its picture (it gets the keyboard before).
shown_is_rendered() {  # <dpi>
  local rendered="$work/panel-$1-rendered.png"
  shown_picture="$work/panel-$1-shown.png"
  (cd "$work" && "$build/glimmerdash-render" --panel "$rendered" --dpi "$1" >/dev/null 2>&1) || return 1
  size=$(panel_size)
  import -window "$(panel_window)" "$shown_picture" || return 1
  [ "$(compare -metric AE "$shown_picture" "$rendered" null: 2>&1 | sed 's/ .*//')" = 0 ]
}

for dpi in 120 240; do
  set_dpi "$dpi"
  shown_as_rendered="" size=""
  panel_case "Xft.dpi $dpi on 1024x768, Cancel" \
    "wait_until 'shown_is_rendered $dpi' 10 && shown_as_rendered=yes; click_panel $(at_dpi 230 "$dpi") $(at_dpi 120 "$dpi")" 1 none
  [ "$shown_as_rendered" = yes ] && pass "panel at Xft.dpi $dpi: the picture is glimmerdash-render --dpi $dpi's ($size)" ||
    fail "panel at Xft.dpi $dpi: the picture (${size:-none}) differs from glimmerdash-render --dpi $dpi's"
  underscore_inked "$shown_picture" "$dpi" && pass "panel at Xft.dpi $dpi: the underscore of Yuzo_pak's is drawn" ||
    fail "panel at Xft.dpi $dpi: no underscore in Yuzo_pak's"
done

set_dpi 288
fitted_size() { size=$(panel_size); import -window "$(panel_window)" "$work/panel-288-shown.png"; }
panel_case "Xft.dpi 288 on 1024x768, Cancel where it is drawn at 276 dpi" \
  "fitted_size; click_panel $(at_dpi 230 276) $(at_dpi 120 276)" 1 none
[ "$size" = 1022x466 ] && pass "panel at Xft.dpi 288: $size, inside the 1024x768 screen" ||
  fail "panel at Xft.dpi 288: ${size:-no size}, not the 1022x466 that fits 1024x768"
underscore_inked "$work/panel-288-shown.png" 276 && pass "panel at Xft.dpi 288: the underscore of Yuzo_pak's is drawn" ||
  fail "panel at Xft.dpi 288: no underscore in Yuzo_pak's"
panel_case "Xft.dpi 288 on 1024x768, the StartTime right end cap and SET where they are drawn at 276 dpi" \
  "click_panel $(at_dpi 245 276) $(at_dpi 72 276); click_panel $(at_dpi 100 276) $(at_dpi 120 276)" 1 "0 31 0"

xprop -root -remove RESOURCE_MANAGER
kill "$parent_pid"
kill "$server"
wait "$server" 2>/dev/null
server=""
start_server
