# --device gl on sway: OpenGL through EGL's Wayland platform, on Mesa's
# llvmpipe here. Its picture held to the software device's frames with the
# same comparison as the software saver's. Sourced by run_all.sh.

test_gl() {
  say "== --device gl /s on sway (EGL on llvmpipe)"
  sway_start 1024x768
  start_matching "--device gl /s" HEADLESS-1 1024x768 --device gl /s || { compositor_stop; return; }
  keep_shot "$first" gl
  expect_animated HEADLESS-1 "--device gl /s"
  as_user wtype -s 300 -k space
  await_exit 5
  check "--device gl /s: a key ends it with 0 (exit code $code)" [ "$code" = 0 ]
  compositor_stop
}
