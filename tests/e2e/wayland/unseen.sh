# Frames nobody sees are not drawn: with the output powered off, or the
# wallpaper covered whole by a fullscreen window, the compositor asks for no
# frame, and the saver then sleeps until it does (frames are counted by the
# saver's wake-ups, which a drawn frame is one of); shown again, it animates
# again. Sourced by run_all.sh.

demo_unseen=org.freedesktop.weston.eventdemo

# Voluntary context switches of all the saver's threads so far.
saver_wakeups() {
  local pid
  pid=$(saver_under "$saver_pid") || return 1
  cat /proc/"$pid"/task/*/status | awk '/^voluntary_ctxt_switches/ { s += $2 } END { print s }'
}

# Wake-ups of the saver over <seconds>, in $wakeups.
count_wakeups() {  # <seconds>
  local before after
  before=$(saver_wakeups) && sleep "$1" && after=$(saver_wakeups) || { wakeups=""; return 1; }
  wakeups=$((after - before))
}

# Hidden by <hide>, the saver wakes under 10 times in 3 s (drawing, it wakes
# at least once a frame, 90 times); shown by <show>, it animates again.
expect_no_frames_while() {  # <what> <hide command> <show command>
  expect_animated HEADLESS-1 "$1: before"
  eval "$2"
  sleep 1
  if count_wakeups 3 && [ "$wakeups" -lt 10 ]; then pass "$1: no frames ($wakeups wake-ups in 3 s)"; else
    fail "$1: still drawing (${wakeups:-no} wake-ups in 3 s)"
  fi
  eval "$3"
  sleep 0.5
  if count_wakeups 2 && [ "$wakeups" -ge 40 ]; then pass "$1, shown again: frames ($wakeups wake-ups in 2 s)"; else
    fail "$1, shown again: no frames (${wakeups:-no} wake-ups in 2 s)"
  fi
  expect_animated HEADLESS-1 "$1, shown again"
  check "$1: still running" running
}

test_unseen_output_off() {
  say "== /s with its output powered off and on again"
  sway_start 640x480
  saver_timeout=40
  start_saver /s
  if ! first_cover "$run/cover.png" HEADLESS-1 10; then
    fail "/s, dpms off: the saver never covered the output"
  elif as_user swaymsg output HEADLESS-1 dpms off >/dev/null && sleep 0.5 &&
    ! as_user swaymsg -t get_outputs | grep -q '"dpms": false'; then
    # Some sway builds keep a headless output powered, and its frame callbacks coming, whatever it is told.
    say "  skipped: sway's headless output stays powered on after dpms off (sway $(sway --version | awk '{ print $3 }'))"
  else
    as_user swaymsg output HEADLESS-1 dpms on >/dev/null
    expect_no_frames_while "/s, dpms off" "as_user swaymsg output HEADLESS-1 dpms off >/dev/null" \
      "as_user swaymsg output HEADLESS-1 dpms on >/dev/null"
  fi
  compositor_stop
}

test_unseen_wallpaper_covered() {
  say "== --wallpaper covered whole by a fullscreen window"
  local sway_background=none background
  sway_start 640x480
  saver_timeout=40
  start_saver --wallpaper
  sleep 2
  as_user_background weston-eventdemo --width=250 --height=250 >"$run/window.log" 2>&1
  local window_pid=$!
  client_pids+=("$window_pid")
  if wait_for 5 view_rect app_id "$demo_unseen"; then
    expect_no_frames_while "--wallpaper under a fullscreen window" \
      "as_user swaymsg '[app_id=\"$demo_unseen\"] fullscreen enable' >/dev/null" \
      "as_user swaymsg '[app_id=\"$demo_unseen\"] fullscreen disable, floating enable, move position 0 0' >/dev/null"
  else
    fail "--wallpaper: no window to cover it"
  fi
  compositor_stop
}
