# /p <hwnd>: the preview inside a parent window that the probe makes. Sourced by run_all.sh.

test_preview() {
  say "== /p <window> preview"
  local report
  report=$(cd "$work" && wine_run 60 "$probe" preview "$scr")
  local status=$?
  printf '%s\n' "$report" | sed 's/^/  probe: /'
  # The probe checks the animation where the system shows another process's
  # drawing in a child window, and says so where it does not (Wine 8).
  check "a child \"Preview\" fills the parent, keeps running (animating where it can be seen) and ends with 0 when the parent is destroyed" \
    [ "$status" -eq 0 ]
}
