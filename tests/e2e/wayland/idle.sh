# The saver started by swayidle after a timeout and ended by its resume
# command, as the README tells users to set it up. Sourced by run_all.sh.

uncovered() { screenshot "$run/idle-now.png" HEADLESS-1 && shows_background_only "$run/idle-now.png"; }

# No glimmerdash of the test user runs (swayidle started it, so only its name is known).
not_running_anywhere() { ! pgrep -u "$test_user" -x glimmerdash >/dev/null; }

test_idle() {
  say "== swayidle: timeout 2 'glimmerdash /s' resume 'pkill -x glimmerdash'"
  sway_start 1024x768
  saver_log=$run/idle.log
  mkdir -p "$run/home"
  (cd "$run/home" && exec "${as_user[@]}" env -i PATH="$run/bin:/usr/bin:/bin" HOME="$run/home" LANG=C.UTF-8 \
     XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$WAYLAND_DISPLAY" \
     swayidle -w timeout 2 'glimmerdash /s' resume 'pkill -x glimmerdash') >"$saver_log" 2>&1 &
  local idle_pid=$! started=$SECONDS
  sleep 1
  local shot=$run/idle.png
  check "swayidle: nothing covers the output before the timeout" uncovered
  if first_cover "$shot" HEADLESS-1 8; then
    pass "swayidle: the saver covers the output $((SECONDS - started)) s after swayidle started"
    keep_shot "$shot" swayidle
    expect_animated HEADLESS-1 "swayidle's saver"
    # Motion does not end the saver, but it ends the idle time: the resume
    # command must end it then.
    as_user swaymsg seat - cursor move 20 20 >/dev/null
    if wait_for 5 uncovered; then
      pass "swayidle: pointer motion runs the resume command, which takes the saver away"
      check "swayidle: no saver process is left" wait_for 3 not_running_anywhere
    else
      fail "swayidle: the saver still covers the output after the resume"
    fi
  else
    fail "swayidle: no saver within 8 s of the timeout"
  fi
  kill "$idle_pid" 2>/dev/null
  wait "$idle_pid" 2>/dev/null
  compositor_stop
}
