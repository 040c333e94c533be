# /s at a fractional scale: sway's HEADLESS-1 at 1.5, 1920 x 1080 pixels and
# 1280 x 720 in the layout. Where the compositor offers fractional scales
# (wp_fractional_scale_v1), the saver's buffers are the output's pixels,
# shown through a viewport at the surface's size; a saver told the scale
# rounded up (2) would draw 2560 x 1440 for the compositor to shrink. What
# it made and set is read from libwayland's trace of its requests. Where the
# compositor offers none, hidpi.sh's round trip checks the whole scale that
# stands in for 1.5. Sourced by run_all.sh.

offers_fractional_scales() { as_user "$run/bin/gd-wayland-test-keys" --globals | grep -qx wp_fractional_scale_manager_v1; }

# Starts sway with the outputs given, or says in one line why the checks are
# skipped. The background is a tiled picture of its colour: swaybg's flat
# colour is one pixel stretched, which at 1.5 fades towards the output's
# edges on sway 1.10's pixman renderer.
fractional_sway_start() {  # <WxH[:scale]>
  "$magick_convert" -size 8x8 "xc:$background" "PNG24:$run/background.png"
  chmod 644 "$run/background.png"
  sway_config_extra="output * bg $run/background.png tile" sway_start "$@"
  offers_fractional_scales && return 0
  say "  skipped: sway $(sway --version 2>/dev/null | awk '{ print $3 }') offers no wp_fractional_scale_manager_v1 (Debian 13's sway 1.10 does)"
  compositor_stop
  return 1
}

# The sizes, as WxH, of the buffers the saver made (wl_shm's, and linux-dmabuf's where EGL uses it), in order;
# libwayland 1.23 names objects interface#id, earlier ones interface@id.
buffers_made() {
  sed -n -e 's/.*wl_shm_pool[@#][0-9]*\.create_buffer(new id [^,]*, [0-9]*, \([0-9]*\), \([0-9]*\),.*/\1x\2/p' \
    -e 's/.*create_immed(new id [^,]*, \([0-9]*\), \([0-9]*\),.*/\1x\2/p' "$saver_log"
}
last_destination() { sed -n 's/.*wp_viewport[@#][0-9]*\.set_destination(\([0-9-]*\), \([0-9-]*\)).*/\1x\2/p' "$saver_log" | tail -1; }
buffers_text() { buffers_made | uniq -c | awk '{ printf "%s%d of %s", (NR > 1 ? ", " : ""), $1, $2 }'; }

# The last buffer made is <WxH>, and none was larger.
last_buffer_is() {  # <WxH>
  local last
  last=$(buffers_made | tail -1)
  [ "$last" = "$1" ] && buffers_made | awk -F x -v w="${1%x*}" -v h="${1#*x}" '$1 > w || $2 > h { exit 1 }'
}

# The output's picture is <WxH> pixels, with no background, and the surface is <units> in the layout.
shown_at() {  # <WxH pixels> <WxH units>
  [ "$(last_destination)" = "$2" ] && screenshot "$run/fractional.png" HEADLESS-1 &&
    [ "$(image_size "$run/fractional.png")" = "$1" ] && [ "$(pixels_of_colour "$run/fractional.png" "$background")" = 0 ]
}

last_buffer_shown() {  # <WxH pixels> <WxH units>
  [ "$(buffers_made | tail -1)" = "$1" ] && shown_at "$@"
}

test_fractional_scale() {
  say "== /s on an output at scale 1.5 (1920x1080 pixels, 1280x720 in the layout)"
  local what arguments
  for what in "/s" "--device gl /s"; do
    fractional_sway_start 1920x1080:1.5 || return
    read -r -a arguments <<<"$what"
    saver_traced=1 start_matching "$what at scale 1.5" HEADLESS-1 1920x1080 "${arguments[@]}" ||
      { compositor_stop; continue; }
    keep_shot "$first" "fractional-1_5-${what//[^a-z0-9]/_}"
    check "$what at scale 1.5: its picture is 1920x1080" [ "$(image_size "$first")" = 1920x1080 ]
    check "$what at scale 1.5: its buffers are 1920x1080 ($(buffers_text))" last_buffer_is 1920x1080
    check "$what at scale 1.5: shown at 1280x720 in the layout (viewport destination $(last_destination))" \
      [ "$(last_destination)" = 1280x720 ]
    end_saver_by key "$what at scale 1.5"
    compositor_stop
  done
}

# Started at scale 1, the output goes to 1.5 and back: the buffers stay the
# output's 1920 x 1080 pixels while the surface goes to 1280 x 720 units and
# back. sway says the new scale just before the new size, and the saver
# takes both together; a compositor that sent them apart would have one
# frame drawn at the one without the other (2880 x 1620 at 1.5), so what
# counts is where the buffers end, and the trace shows any such frame.
test_fractional_round_trip() {
  say "== /s on an output going from scale 1 to 1.5 and back"
  local what arguments
  for what in "/s" "--device gl /s"; do
    fractional_sway_start 1920x1080 || return
    read -r -a arguments <<<"$what"
    saver_traced=1 start_saver "${arguments[@]}"
    if ! first_cover "$run/first.png" HEADLESS-1 15; then
      fail "$what: the output is not covered"
      compositor_stop
      continue
    fi
    local step
    for step in "1.5 1280x720" "1 1920x1080"; do
      as_user swaymsg output HEADLESS-1 scale "${step% *}" >/dev/null
      # Bounded only against a hang: a loaded machine takes its time to redraw.
      wait_for 15 last_buffer_shown 1920x1080 "${step#* }"
      keep_shot "$run/fractional.png" "fractional-round-trip-${step% *}-${what//[^a-z0-9]/_}"
      check "$what, scale ${step% *}: covered, at ${step#* } in the layout (viewport destination $(last_destination))" \
        shown_at 1920x1080 "${step#* }"
      check "$what, scale ${step% *}: its buffers end at 1920x1080 ($(buffers_text))" [ "$(buffers_made | tail -1)" = 1920x1080 ]
    done
    end_saver_by key "$what, scale 1 to 1.5 and back"
    compositor_stop
  done
}

# The panel opened at 1.5 is laid out at 144 dpi: 534 x 249 pixels, 356 x 166
# in the layout, as glimmerdash-render --panel --dpi 144 draws it, pixel for
# pixel. It is moved to even layout coordinates, whole pixels of the output,
# as sway resamples a surface placed between two.
panel_at_144_is_rendered_one() {
  local rendered=$run/panel-144-rendered.png shown=$run/panel-144-shown.png rect
  (cd "$run/render-home" && "$build_tree/glimmerdash-render" --panel "$rendered" --dpi 144 >/dev/null 2>&1) || return 1
  as_user swaymsg "[title=\"$panel_title\"] move position 460 276" >/dev/null
  wait_for 5 [ "$(panel_rect | cut -d' ' -f1,2)" = "460 276" ] || return 1
  as_user swaymsg seat - cursor set 1000 700 >/dev/null
  sleep 0.3
  read -r -a rect <<<"$(panel_rect)"
  rm -f "$run/shots/"*.png
  as_user grim -g "${rect[0]},${rect[1]} ${rect[2]}x${rect[3]}" "$run/shots/panel.png" || return 1
  cp "$run/shots/panel.png" "$shown"
  keep_shot "$shown" panel-scale-1_5
  shown_size=$(image_size "$shown")
  [ "$(compare -metric AE "$shown" "$rendered" null: 2>&1 | sed 's/ .*//')" = 0 ]
}

test_fractional_panel() {
  say "== the settings panel on an output at scale 1.5"
  fractional_sway_start 1920x1080:1.5 || return
  mkdir -p "$run/render-home"
  local size="" shown_size="" as_rendered=""
  saver_traced=1 panel_case "at scale 1.5, SET" \
    'size=$(panel_rect | cut -d" " -f3,4); panel_at_144_is_rendered_one && as_rendered=yes; click_panel 100 120' \
    1 "0 30 0"
  check "panel at scale 1.5: 356x166 in the layout (${size/ /x})" [ "$size" = "356 166" ]
  check "panel at scale 1.5: 534x249 pixels ($shown_size)" [ "$shown_size" = 534x249 ]
  check "panel at scale 1.5: its buffers are 534x249 ($(buffers_text))" last_buffer_is 534x249
  check "panel at scale 1.5: the picture is glimmerdash-render --panel --dpi 144's" [ "$as_rendered" = yes ]
  compositor_stop
}
