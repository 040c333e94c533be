# The saver started by swayidle after a timeout, and ended by the resume
# command the README gives. Sourced by run_all.sh.

uncovered() { screenshot "$run/idle-now.png" HEADLESS-1 && shows_background_only "$run/idle-now.png"; }

# swayidle and whatever it starts live in a PID namespace of their own where
# root can make one: the resume command's pkill then reaches this run's saver
# alone, not another run's under the same user, and ending swayidle ends them all.
idle_isolation=()
if [ "$(id -u)" = 0 ] && unshare --pid --fork --kill-child --mount-proc true 2>/dev/null; then
  idle_isolation=(unshare --pid --fork --kill-child --mount-proc)
fi

# swayidle as the user in the compositor's session, with the saver on its path.
start_swayidle() {  # <swayidle arguments...>
  mkdir -p "$run/home"
  chown "$test_user" "$run/home"
  saver_log=$run/idle.log
  (cd "$run/home" && exec ${idle_isolation[@]+"${idle_isolation[@]}"} "${as_user[@]}" env -i \
    PATH="$run/bin:/usr/bin:/bin" HOME="$run/home" LANG=C.UTF-8 XDG_RUNTIME_DIR="$runtime" \
    WAYLAND_DISPLAY="$WAYLAND_DISPLAY" swayidle "$@") >"$saver_log" 2>&1 &
  idle_pid=$!
}

# The pid of the first process called <name> among the descendants of <pid>.
descendant_named() {  # <pid> <name>
  local queue=("$1") pid child
  while [ ${#queue[@]} -gt 0 ]; do
    pid=${queue[0]}
    queue=("${queue[@]:1}")
    for child in $(pgrep -P "$pid"); do
      [ "$(cat "/proc/$child/comm" 2>/dev/null)" = "$2" ] && { echo "$child"; return 0; }
      queue+=("$child")
    done
  done
  return 1
}

stop_swayidle() {
  # unshare ignores SIGTERM while it waits, and SIGKILL takes its namespace
  # down; runuser, without one, passes SIGTERM on.
  if [ ${#idle_isolation[@]} -gt 0 ]; then kill -KILL "$idle_pid"; else kill "$idle_pid"; fi 2>/dev/null
  wait "$idle_pid" 2>/dev/null
  # Without a namespace, a saver it started last outlives it: this run's, by
  # its runtime folder, not another run's under the same user.
  local pid
  [ ${#idle_isolation[@]} -gt 0 ] || for pid in $(pgrep -u "$test_user" -x glimmerdash); do
    tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qxF "XDG_RUNTIME_DIR=$runtime" && kill "$pid"
  done
}

# Waits for the saver swayidle starts; its pid in $idle_saver.
await_idle_saver() {  # <what>
  local shot=$run/idle.png
  if ! first_cover "$shot" HEADLESS-1 8; then
    fail "$1: no saver within 8 s of the timeout"
    return 1
  fi
  # In the namespace a saver whose parent has gone is its first process's child.
  idle_saver=$(descendant_named "$idle_pid" glimmerdash || pgrep -u "$test_user" -x glimmerdash | head -1)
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
  say "== swayidle timeout 2 'glimmerdash /s' resume 'pkill -xf \"glimmerdash /s\"'"
  sway_start 1024x768
  start_swayidle timeout 2 'glimmerdash /s' resume 'pkill -xf "glimmerdash /s"'
  if await_idle_saver "swayidle with resume"; then
    # Motion does not end the saver, but it ends the idle time.
    as_user swaymsg seat - cursor move 20 20 >/dev/null
    check "swayidle with resume: pointer motion runs the resume command, which ends the saver" \
      wait_for 3 sh -c "! kill -0 $idle_saver 2>/dev/null"
  fi
  stop_swayidle
  compositor_stop
}
