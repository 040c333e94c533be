# The Wayland window system's own test program on headless sway, run as the
# user in the compositor's session: the cases both Linux window systems pass.
# Sourced by run_all.sh.

test_window_system() {
  say "== the window system's shared cases on sway"
  sway_start 1024x768
  local log=$run/window_system.log
  if as_user timeout 120 "$run/bin/wayland_window_system_test" >"$log" 2>&1; then
    pass "the window system's shared cases: $(sed -n 's/^\[  PASSED  \] //p' "$log")"
  else
    fail "the window system's shared cases:"
    sed 's/^/    /' "$log"
  fi
  compositor_stop
}
