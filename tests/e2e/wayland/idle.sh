# The saver started by swayidle after a timeout, and ended by the resume
# command the README gives. Sourced by run_all.sh.

uncovered() { screenshot "$run/idle-now.png" HEADLESS-1 && shows_background_only "$run/idle-now.png"; }

# swayidle as the user in the compositor's session, with the saver on its path.
start_swayidle() {  # <swayidle arguments...>
  mkdir -p "$run/home"
  chown "$test_user" "$run/home"
  saver_log=$run/idle.log
  (cd "$run/home" && exec "${as_user[@]}" env -i PATH="$run/bin:/usr/bin:/bin" HOME="$run/home" LANG=C.UTF-8 \
    XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$WAYLAND_DISPLAY" swayidle "$@") >"$saver_log" 2>&1 &
  idle_pid=$!
}

stop_swayidle() {
  kill "$idle_pid" 2>/dev/null
  wait "$idle_pid" 2>/dev/null
  # A saver it started last goes with it (they are the test user's own).
  local pid
  for pid in $(pgrep -u "$test_user" -x glimmerdash); do kill "$pid"; done
}

# Waits for the saver swayidle starts; its pid in $idle_saver.
await_idle_saver() {  # <what>
  local shot=$run/idle.png
  if ! first_cover "$shot" HEADLESS-1 8; then
    fail "$1: no saver within 8 s of the timeout"
    return 1
  fi
  idle_saver=$(pgrep -u "$test_user" -x glimmerdash | head -1)
  pass "$1: the saver covers the output (pid $idle_saver)"
  keep_shot "$shot" swayidle
}

test_idle() {
  say "== swayidle -w timeout 2 'glimmerdash /s'"
  sway_start 1024x768
  start_swayidle -w timeout 2 'glimmerdash /s'
  sleep 1
  check "swayidle: nothing covers the output before the timeout" uncovered
  if await_idle_saver "swayidle -w"; then
    expect_animated HEADLESS-1 "swayidle's saver"
    as_user wtype -s 300 -k space
    check "swayidle's saver: a key ends it" wait_for 5 uncovered
  fi
  stop_swayidle
  compositor_stop

  # -w would have swayidle wait for the saver to end before it hears the
  # user come back: resume then never runs while the saver does.
  say "== swayidle timeout 2 'glimmerdash /s' resume 'pkill -x glimmerdash'"
  sway_start 1024x768
  start_swayidle timeout 2 'glimmerdash /s' resume 'pkill -x glimmerdash'
  if await_idle_saver "swayidle with resume"; then
    # Motion does not end the saver, but it ends the idle time.
    as_user swaymsg seat - cursor move 20 20 >/dev/null
    check "swayidle with resume: pointer motion runs the resume command, which ends the saver" \
      wait_for 3 sh -c "! kill -0 $idle_saver 2>/dev/null"
  fi
  stop_swayidle
  compositor_stop
}
