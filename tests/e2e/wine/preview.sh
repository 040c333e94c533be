# /p <hwnd>: the preview inside a parent window that the probe makes, of the
# control panel's preview size (152 x 112). Sourced by run_all.sh.

# Wine's major version: 8 prints "wine-8.0 (Debian 8.0~repack-4)".
wine_major() { "$wine_loader" --version 2>/dev/null | sed -n 's/^wine-\([0-9]*\).*/\1/p'; }

# More than one colour in each picture: a scene, not a blank or one-colour area.
have_detail() {  # <picture>...
  local picture colours
  for picture; do
    colours=$(identify -format '%k' "$picture" 2>/dev/null) || return 1
    [ "$colours" -gt 1 ] || return 1
  done
}

# Two pictures of one size that differ in at least one pixel.
pictures_differ() {  # <a> <b>
  [ -f "$1" ] && [ -f "$2" ] || return 1
  # compare fails when the pictures differ: the count is read on its own.
  local pixels
  pixels=$(image_difference "$1" "$2")
  awk -v pixels="$pixels" 'BEGIN { exit !(pixels > 0) }'
}

test_preview() {
  say "== /p <window> preview"
  local report status major first="$work/preview-1.png" second="$work/preview-2.png"
  rm -f "$work"/preview-[12].bmp "$first" "$second"
  report=$(cd "$work" && wine_run 60 "$probe" preview "$scr" "$(wine_run 10 winepath -w "$work")")
  status=$?
  printf '%s\n' "$report" | sed 's/^/  probe: /'
  # The probe checks the animation where the system shows another process's
  # drawing in a child window, and says so where it does not (Wine 8).
  check "a child \"Preview\" fills the parent, keeps running (animating where it can be seen) and ends with 0 when the parent is destroyed" \
    [ "$status" -eq 0 ]
  major=$(wine_major)
  [ "${major:-0}" -ge 10 ] || return 0
  # Wine 10 shows it: the animation on the screen itself, in the two
  # pictures of the parent's area the probe took a second apart.
  "$magick_convert" "$work/preview-1.bmp" "$first" 2>/dev/null
  "$magick_convert" "$work/preview-2.bmp" "$second" 2>/dev/null
  check "Wine $major: the probe saw the preview animate on the screen" \
    grep -q 'the preview animates' <<<"$report"
  check "Wine $major: both pictures of the 152x112 area show a scene ($first, $second)" have_detail "$first" "$second"
  check "Wine $major: and they differ" pictures_differ "$first" "$second"
}
