# The full-screen saver on headless weston, whose desktop shell has no layer
# shell (as GNOME's has none): a fullscreen xdg_toplevel over the panel and
# the desktop. weston's headless backend has no seat, so no key reaches it
# here; the compositor going away ends it. Sourced by run_all.sh.

test_fallback() {
  say "== /s on weston (no layer shell): the fullscreen fallback"
  weston_start 800x600
  start_matching "/s on weston" "" 800x600 /s || { compositor_stop; return; }
  keep_shot "$first" fallback
  check "/s on weston: the picture is 800x600" [ "$(image_size "$first")" = 800x600 ]
  expect_animated "" "/s on weston"
  check "/s on weston: still running" running
  compositor_stop
}
