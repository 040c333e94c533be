# glimmerdash --lock: the session locked with ext-session-lock-v1 on
# headless sway with two outputs, against another client that logs the keys
# it gets, and under swayidle -w; the one line where a compositor lacks the
# protocol (sway before 1.8, weston) or ends the lock (a compositor of the
# test's own). Sourced by run_all.sh, after idle.sh, whose swayidle helpers
# it uses.

# With a character typed through a dead key, as a German keyboard types it, composed by the locale's table.
lock_password='gd lock päss 1'

# Whether the compositor offers the session lock, as a client sees its globals.
offers_session_lock() { as_user "$run/bin/gd-wayland-test-keys" --globals | grep -qx ext_session_lock_manager_v1; }

# The other client, mapped on the first output, where sway focuses it (the
# keyboard comes with wtype's); its log in $keys_log.
start_key_logger() {
  keys_log=$run/keys.log
  : >"$keys_log"
  chown "$test_user" "$keys_log"
  as_user_background sh -c "exec '$run/bin/gd-wayland-test-keys' >>'$keys_log' 2>&1"
  client_pids+=($!)
  wait_for 5 grep -qx ready "$keys_log"
}
keys_logged() { grep -c '^key ' "$keys_log"; }

type_keys() {  # <text> [<wtype options>...]: the text, then Return
  local text=$1
  shift
  as_user timeout 10 wtype -s 300 "$@" "$text" -k Return
}

not() { ! "$@"; }

# The lock under gd-wayland-test-reaper: the process started ends once the
# session is locked, the lock's own later; $saver_pid then ends with the
# lock's code, and $lock_ends has a line for each end, the started one's
# marked "started".
start_lock() {  # <saver arguments...>
  mkdir -p "$run/home"
  chown "$test_user" "$run/home"
  lock_ends=$run/home/lock-ends.log
  : >"$lock_ends"
  chown "$test_user" "$lock_ends"
  local program=$saver
  saver=$run/bin/gd-wayland-test-reaper
  saver_timeout=${saver_timeout:-120} start_saver "$lock_ends" "$program" --lock "$@"
  saver=$program
}
alive() { [ -n "$1" ] && kill -0 "$1" 2>/dev/null; }
started_ended_with() { [ "$(awk '$3 == "started" { print $2 }' "$lock_ends")" = "$1" ]; }

# The user's password, set for the test and taken away at the end.
set_lock_password() {
  printf '%s:%s\n' "$test_user" "$lock_password" | chpasswd
}
clear_lock_password() { usermod -p '!' "$test_user"; }

# No more than the cursor's pixels that are not black (counted after a threshold
# in grey, which reads the same whatever channels ImageMagick keeps the picture in).
all_black() {  # <file.png>
  local lit
  lit=$("$magick_convert" "$1" -colorspace Gray -threshold 2% -format '%[fx:mean*w*h]' info: 2>/dev/null |
    awk '{ printf "%d", $1 + 0.5 }')
  [ -n "$lit" ] && [ "$lit" -le $((32 * 32)) ]
}
# The same of a picture of <output>, kept in added.png.
added_black() { screenshot "$run/added.png" "$1" && all_black "$run/added.png"; }

lock_refused_here() {  # <compositor>
  mkdir -p "$run/home"
  saver_alone --lock
  check "$1: --lock without the protocol gives one line and exit code 1 ($code: $message)" one_line_and_1
  check "$1: the line names the protocol" grep -q ext-session-lock-v1 <<<"$message"
  screenshot "$run/refused.png" ${SWAYSOCK:+HEADLESS-1}
  check "$1: nothing was shown" shows_background_only "$run/refused.png"
}

test_lock_without_protocol() {
  say "== --lock on weston, which has no session lock"
  weston_start 800x600
  lock_refused_here weston
  compositor_stop
}

test_lock() {
  say "== --lock on headless sway: two outputs, another client, the password"
  sway_start 1024x768 800x600
  if ! offers_session_lock; then
    local version
    version=$(sway --version 2>/dev/null | awk '{print $3}')
    # sway has offered it since 1.8: a later one without it is a fault here, not a skip.
    if [ "$(printf '%s\n' 1.8 "$version" | sort -V | head -1)" = 1.8 ]; then
      fail "lock: sway $version lists no ext_session_lock_manager_v1"
      compositor_stop
      return
    fi
    say "  (sway $version offers no ext-session-lock-v1: only the refusal is checked)"
    lock_refused_here sway
    compositor_stop
    return
  fi
  if [ "$(id -u)" != 0 ]; then
    say "  (skipped: setting $test_user's password needs root)"
    compositor_stop
    return
  fi
  set_lock_password
  start_key_logger || { fail "lock: the key logger never showed: $(head -c 300 "$keys_log")"; compositor_stop; clear_lock_password; return; }
  # The first keys may come before the client has taken the keyboard wtype plugs in.
  local attempt
  for attempt in 1 2 3; do
    type_keys "x"
    wait_for 2 [ "$(keys_logged)" -ge 2 ] && break
  done
  check "lock: before it, the other client gets keys ($(keys_logged))" [ "$(keys_logged)" -ge 2 ]

  start_lock
  if ! first_cover "$run/lock1.png" HEADLESS-1 10; then
    fail "lock: HEADLESS-1 never covered"
    compositor_stop
    clear_lock_password
    return
  fi
  expect_animated HEADLESS-1 "lock: the scene on the main output"
  keep_shot "$run/b.png" lock-main-output
  screenshot "$run/lock2.png" HEADLESS-2
  keep_shot "$run/lock2.png" lock-second-output
  check "lock: the second output black" all_black "$run/lock2.png"
  # What swayidle -w or a before-sleep hook waits for has ended; the lock has not.
  check "lock: the process started ends with 0 once locked ($(tr '\n' ' ' <"$lock_ends"))" \
    wait_for 5 started_ended_with 0
  check "lock: the lock itself goes on" running
  saver_alone --lock
  check "lock: a second --lock while locked ends at once with one line and 1 ($code: $message)" one_line_and_1

  local before
  before=$(keys_logged)
  type_keys "wrong password"
  # pam_unix waits 2 s before it says no: the scene moves on meanwhile.
  expect_animated HEADLESS-1 "lock: while PAM checks, the scene"
  check "lock: the other client got no key ($before, then $(keys_logged))" [ "$(keys_logged)" = "$before" ]
  local refused=0 deadline=$((SECONDS + 8))
  while [ $SECONDS -lt $deadline ]; do
    screenshot "$run/refused.png" HEADLESS-1
    [ "$(pixels_of_colour "$run/refused.png" "#f06050")" -gt 20 ] && { refused=1; break; }
    sleep 0.2
  done
  keep_shot "$run/refused.png" lock-wrong-password
  check "lock: a wrong password is said on the prompt" [ "$refused" = 1 ]
  check "lock: still locked after a wrong password" running
  check "lock: what was typed is in nothing the lock printed" not grep -qF "wrong password" "$saver_log"
  as_user swaymsg seat - cursor move 50 50 >/dev/null
  as_user swaymsg seat - cursor press button1 >/dev/null
  as_user swaymsg seat - cursor release button1 >/dev/null
  sleep 0.5
  check "lock: a click does not end it" running

  as_user swaymsg create_output >/dev/null
  local added=""
  for _ in $(seq 50); do
    added=$(as_user swaymsg -t get_outputs -r | python3 -c 'import json,sys; print(" ".join(o["name"] for o in json.load(sys.stdin)))' |
      tr ' ' '\n' | grep -v -x -e HEADLESS-1 -e HEADLESS-2 | head -1)
    [ -n "$added" ] && break
    sleep 0.1
  done
  if [ -n "$added" ]; then
    # Bounded only against a hang: a loaded machine takes its time to cover it.
    wait_for 10 added_black "$added"
    screenshot "$run/added.png" "$added"
    keep_shot "$run/added.png" lock-added-output
    check "lock: the output added ($added) has a lock surface, black" all_black "$run/added.png"
  else
    fail "lock: no output was added"
  fi

  as_user timeout 10 wtype -s 300 "gd lock p" -k dead_diaeresis -k a "ss 1" -k Return
  await_exit 15
  check "lock: the right password, its ä through a dead key, unlocks: exit code 0 ($code)" [ "$code" = 0 ]
  before=$(keys_logged)
  # sway gives the focus back to no one after a lock: the test gives it.
  as_user swaymsg '[title="gd-key-logger"] focus' >/dev/null
  type_keys "y"
  wait_for 5 [ "$(keys_logged)" -gt "$before" ]
  check "lock: unlocked, the other client gets keys again ($(tail -3 "$keys_log" | tr "\n" " "))" [ "$(keys_logged)" -gt "$before" ]

  # OpenGL draws the scene (EGL on llvmpipe); the prompt's subsurface is drawn in software over it.
  start_lock --device gl
  if first_cover "$run/gl.png" HEADLESS-1 10; then
    expect_animated HEADLESS-1 "lock with --device gl: the scene on the main output"
    type_keys "wrong again"
    local shown=0 deadline=$((SECONDS + 8))
    while [ $SECONDS -lt $deadline ]; do
      screenshot "$run/gl.png" HEADLESS-1
      [ "$(pixels_of_colour "$run/gl.png" "#f06050")" -gt 20 ] && { shown=1; break; }
      sleep 0.2
    done
    keep_shot "$run/gl.png" lock-gl-wrong-password
    check "lock with --device gl: the prompt over the scene" [ "$shown" = 1 ]
    as_user timeout 10 wtype -s 300 "gd lock p" -k dead_diaeresis -k a "ss 1" -k Return
    await_exit 15
    check "lock with --device gl: the right password ends it with 0 ($code)" [ "$code" = 0 ]
  else
    fail "lock with --device gl: HEADLESS-1 never covered"
    stop_saver
  fi

  # Killed while locked: the compositor keeps the session locked.
  start_lock
  first_cover "$run/kill1.png" HEADLESS-1 10 || fail "lock: the second lock never covered HEADLESS-1"
  # The lock itself, not the process started, which ends once locked.
  wait_for 5 started_ended_with 0
  signal_saver KILL
  await_exit 5
  check "lock: SIGKILL ends it ($code)" [ "$code" != running ]
  before=$(keys_logged)
  type_keys "after the kill"
  sleep 0.5
  check "lock: after SIGKILL the other client still gets nothing ($before, then $(keys_logged))" \
    [ "$(keys_logged)" = "$before" ]
  screenshot "$run/killed.png" HEADLESS-1
  keep_shot "$run/killed.png" lock-after-sigkill
  check "lock: after SIGKILL the desktop stays hidden" not shows_background_only "$run/killed.png"

  # sway takes a new lock in place of one whose client died: how the user gets the session back.
  start_lock
  check "lock: a new --lock takes the dead one's place" wait_for 5 started_ended_with 0
  expect_animated HEADLESS-1 "lock: the new lock's scene"
  as_user timeout 10 wtype -s 300 "gd lock p" -k dead_diaeresis -k a "ss 1" -k Return
  await_exit 15
  check "lock: its password unlocks the session: exit code 0 ($code)" [ "$code" = 0 ]
  check "lock: the desktop is back" wait_for 5 background_shown HEADLESS-1
  compositor_stop
  clear_lock_password
}

# A compositor that ends the lock (gd-wayland-test-lock-ender): in place of
# locked, together with it, or once the scene is on the screen. Each time one
# line and 1, the process started ending with 0 only once it was locked, and
# no surface committed after finished. Needs no compositor of the system's.
test_lock_finished() {
  say "== --lock where the compositor ends the lock"
  new_runtime
  local display=${WAYLAND_DISPLAY:-} ending started words ender_log
  WAYLAND_DISPLAY=gd-lock-ender
  while read -r ending started words; do
    ender_log=$runtime/ender-$ending.log
    as_user_background sh -c "exec '$run/bin/gd-wayland-test-lock-ender' $WAYLAND_DISPLAY $ending >'$ender_log' 2>&1"
    client_pids+=($!)
    if ! wait_for 5 grep -qx ready "$ender_log"; then
      fail "lock, $ending: the compositor never started: $(head -c 300 "$ender_log")"
      continue
    fi
    saver_timeout=20 start_lock
    await_exit 25
    message=$(cat "$saver_log")
    check "lock, $ending: one line and exit code 1 ($code: $message)" one_line_and_1
    check "lock, $ending: the line says the compositor $words" grep -q "$words" <<<"$message"
    check "lock, $ending: the process started ended with $started ($(tr '\n' ' ' <"$lock_ends"))" \
      started_ended_with "$started"
    check "lock, $ending: the compositor sent finished" grep -qx finished "$ender_log"
    check "lock, $ending: nothing committed after it ($(tr '\n' ' ' <"$ender_log"))" \
      not grep -q '^wl_surface\.commit' <(sed '1,/^finished$/d' "$ender_log")
    compositor_stop
  done <<'EOF'
refuse 1 refused
locked-then-finished 1 ended
finished-after-a-frame 0 ended
EOF
  WAYLAND_DISPLAY=$display
}

# swayidle -w waits for its command to end: the lock's must end once the
# session is locked, or swayidle would hear nothing (a later timeout, the
# system going to sleep) until the user is back. The later timeout touches a
# file only a swayidle that goes on can.
test_lock_under_swayidle() {
  say "== swayidle -w timeout 4 'glimmerdash --lock'"
  sway_start 1024x768
  if ! offers_session_lock || [ "$(id -u)" != 0 ]; then
    say "  (skipped: no session lock here, or no root to set the password)"
    compositor_stop
    return
  fi
  set_lock_password
  local later=$run/home/later-timeout
  start_swayidle -w timeout 4 'glimmerdash --lock' timeout 6 "touch '$later'"
  if ! first_cover "$run/idle-lock.png" HEADLESS-1 10; then
    fail "swayidle's lock: HEADLESS-1 never covered"
  else
    keep_shot "$run/idle-lock.png" lock-under-swayidle
    check "swayidle's lock: swayidle goes on while the session is locked (its next timeout ran)" wait_for 6 test -e "$later"
    local holder="" pid
    # By its runtime folder: the user may be running other runs' savers too.
    for pid in $(pgrep -u "$test_user" -x glimmerdash); do
      tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qxF "XDG_RUNTIME_DIR=$runtime" && holder=$pid
    done
    check "swayidle's lock: still locked (pid ${holder:-none})" alive "$holder"
    as_user timeout 10 wtype -s 300 "gd lock p" -k dead_diaeresis -k a "ss 1" -k Return
    check "swayidle's lock: the password ends it" wait_for 8 not alive "$holder"
    # Before swayidle's timeout locks again, 4 s after the last key.
    check "swayidle's lock: the session is unlocked" uncovered
  fi
  stop_swayidle
  compositor_stop
  clear_lock_password
}

# Headless labwc with two outputs, swaybg's background on both (labwc's own is
# black, which a black lock surface would not tell apart; swaybg's colour comes
# out shaded there, so the test asks only that it is not black).
labwc_start() {
  new_runtime
  mkdir -p "$run/labwc"
  chown "$test_user" "$run/labwc"
  "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$run" XDG_RUNTIME_DIR="$runtime" WLR_BACKENDS=headless \
    WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 WLR_HEADLESS_OUTPUTS=2 labwc -C "$run/labwc" >"$run/labwc.log" 2>&1 &
  compositor_pid=$!
  compositor_name=labwc
  export WAYLAND_DISPLAY=wayland-0
  unset SWAYSOCK
  wait_for 10 test -S "$runtime/$WAYLAND_DISPLAY" || { say "labwc did not start:"; cat "$run/labwc.log"; exit 2; }
  as_user_background sh -c "exec swaybg -c '$background' >'$runtime/swaybg.log' 2>&1"
  client_pids+=($!)
  wait_for 10 not output_black HEADLESS-1 && wait_for 10 not output_black HEADLESS-2 ||
    { say "labwc shows no background"; exit 2; }
}

output_black() { screenshot "$run/labwc.png" "$1" && all_black "$run/labwc.png"; }
says_no_on() {  # <output>: the prompt in a wrong password's colour
  screenshot "$run/said-no.png" "$1" && [ "$(pixels_of_colour "$run/said-no.png" "#f06050")" -gt 20 ]
}

# The lock on labwc (Debian 13's 0.8 offers the protocol): the scene on the
# output at the layout's top left, black on the other, the password.
test_lock_on_labwc() {
  say "== --lock on headless labwc: two outputs, the password"
  command -v labwc >/dev/null || { say "  (skipped: no labwc)"; return; }
  labwc_start
  if ! offers_session_lock; then
    say "  (labwc $(labwc --version 2>/dev/null | awk '{print $2}') offers no ext-session-lock-v1: only the refusal is checked)"
    lock_refused_here labwc
  elif [ "$(id -u)" != 0 ]; then
    say "  (skipped: setting $test_user's password needs root)"
  else
    set_lock_password
    start_lock
    local main="" other="" output
    # The scene on one, black on the other: which is which is the layout's.
    wait_for 10 output_black HEADLESS-1 || wait_for 10 output_black HEADLESS-2
    sleep 1
    for output in HEADLESS-1 HEADLESS-2; do
      if output_black "$output"; then other=$output; else main=$output; fi
    done
    if [ -n "$main" ] && [ -n "$other" ]; then
      pass "labwc: the scene on $main, black on $other"
      screenshot "$run/labwc-main.png" "$main" && keep_shot "$run/labwc-main.png" lock-labwc-main-output
      expect_animated "$main" "labwc: the scene"
      check "labwc: the process started ends with 0 once locked" wait_for 5 started_ended_with 0
      type_keys "wrong password"
      check "labwc: a wrong password is said on the prompt" wait_for 8 says_no_on "$main"
      keep_shot "$run/said-no.png" lock-labwc-wrong-password
      check "labwc: still locked after a wrong password" running
    else
      fail "labwc: not the scene on one output and black on the other (scene on ${main:-none}, black on ${other:-none})"
    fi
    as_user timeout 10 wtype -s 300 "gd lock p" -k dead_diaeresis -k a "ss 1" -k Return
    await_exit 15
    check "labwc: the right password unlocks: exit code 0 ($code)" [ "$code" = 0 ]
    check "labwc: the desktop is back" wait_for 5 not output_black "${other:-HEADLESS-1}"
    clear_lock_password
  fi
  compositor_stop
  compositor_name=""
}
