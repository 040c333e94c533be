# The logo's texts whole whatever face answers for "Arial Black": in a second
# prefix, a default one without the tests' substitution of the face, Wine's
# own fallback answers, wider than the logo's image has room for. Sourced by
# run_all.sh.

# Prints "<leftmost> <rightmost>" of the columns where a picture is not the logo's grey.
ink_columns() {  # <picture>
  "$magick_convert" "$1" -depth 8 txt:- |
    awk -F'[,: ]+' 'NR > 1 && $0 !~ /#808080/ { if (!n++ || $1 < l) l = $1; if ($1 > r) r = $1 } END { print l + 0, r + 0 }'
}

# True when some text is wider, at the face's own width, than its room.
some_text_too_wide() {  # <probe output>
  awk '$1 > $2 { found = 1 } END { exit !found }' "$1"
}

test_logo_fallback_face() {
  say "== the logo in a default prefix, where Wine's fallback face answers for \"Arial Black\""
  local saved_prefix=$WINEPREFIX widths="$work/logo-default-widths.txt" left right
  export WINEPREFIX="$build_tree/wineprefix-default"
  rm -rf "$WINEPREFIX"
  timeout 120 "$wine_loader" wineboot -i >"$work/wineboot-default.log" 2>&1 || true
  (cd "$work" && wine_run 30 "$build_tree/logo_probe.exe" logo-default.bmp) >"$widths"
  timeout 20 wineserver -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
  export WINEPREFIX=$saved_prefix
  if [ ! -s "$work/logo-default.bmp" ]; then
    fail "logo_probe.exe draws the logo in the default prefix"
    return
  fi
  say "  widths in the fallback face (width, room, text): $(paste -sd';' "$widths")"
  check "the fallback face is too wide for the image at its own width (what this checks)" some_text_too_wide "$widths"
  read -r left right <<<"$(ink_columns "$work/logo-default.bmp")"
  say "  the texts' ink spans columns $left to $right of 0 to 255"
  # A text that passes the edge is cut there, its ink in the last column.
  check "no text reaches the image's last columns (ink ends at $right)" [ "$right" -lt 254 ]
  check "the narrowed texts still fill their room (ink ends beyond 220)" [ "$right" -gt 220 ]
}
