# /s: the full-screen saver. Sourced by run_all.sh.

saver_start() {  # starts "/s" in the background; sets saver_pid
  ( cd "$work" && exec timeout 60 "$wine_loader" "$scr" /s 2>>"$work/wine.log" ) &
  saver_pid=$!
}

saver_alive() { child_running "$saver_pid"; }

# Waits up to <seconds> for the saver to end; sets saver_status.
saver_wait_end() {  # <seconds>
  local deadline=$((SECONDS + $1))
  while saver_alive && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
  if saver_alive; then
    saver_status=running
    kill "$saver_pid" 2>/dev/null
    wait "$saver_pid" 2>/dev/null
  else
    wait "$saver_pid"
    saver_status=$?
  fi
}

saver_window_up() { [ -n "$(window_by_title 'Screen Saver')" ]; }

# Looked up afresh on each try: just after the window appears, a search has
# been seen to find nothing once (under the 32-bit Wine).
covers_screen() {  # sets covers_seen to the geometry it saw
  local window geometry
  window=$(window_by_title 'Screen Saver')
  [ -n "$window" ] || return 1
  geometry=$(timeout 10 xwininfo -display "$DISPLAY" -id "$window" 2>/dev/null | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
    /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}')
  covers_seen=$geometry
  [ "$geometry" = "0 0 ${screen_size/x/ }" ]
}

test_fullscreen() {
  say "== /s full screen"
  saver_start
  if ! wait_for 30 saver_window_up; then
    fail "a window titled \"Screen Saver\" appears"
    saver_wait_end 1
    return
  fi
  covers_seen=none
  wait_for 5 covers_screen
  say "  window geometry: $covers_seen"
  check "the window covers the screen" [ "$covers_seen" = "0 0 ${screen_size/x/ }" ]
  sleep 2
  screenshot "$work/fullscreen-1.png"
  sleep 1
  screenshot "$work/fullscreen-2.png"
  local mean changed
  mean=$(image_mean "$work/fullscreen-1.png")
  changed=$(image_difference "$work/fullscreen-1.png" "$work/fullscreen-2.png")
  say "  mean brightness $mean, pixels changed in a second: $changed"
  check "the picture is not black" awk -v m="$mean" 'BEGIN { exit !(m > 0.02) }'
  check "the picture animates" [ "$changed" -gt 1000 ]

  xdotool mousemove 200 200 sleep 0.3 mousemove 700 500 sleep 0.3 mousemove 512 384
  sleep 1
  check "moving the mouse does not end it" saver_alive

  say "  a second /s while the first runs"
  local second started elapsed
  started=$(date +%s%N)
  second=$(saver_exit_code 20 /s)
  elapsed=$((($(date +%s%N) - started) / 1000000))
  # Wine itself takes about half a second to start a program.
  check "the second /s ends at once ($elapsed ms, Wine's start included) with 0 (got '$second')" \
    [ "$second" = "0" -a "$elapsed" -lt 5000 ]
  check "the first one still runs" saver_alive

  xdotool key a
  saver_wait_end 2
  check "a key press ends it with exit code 0 within two seconds (got $saver_status)" [ "$saver_status" = "0" ]

  saver_start
  if wait_for 30 saver_window_up; then
    sleep 1
    xdotool mousemove 300 300 click 1
    saver_wait_end 2
    check "a mouse button ends it with exit code 0 within two seconds (got $saver_status)" [ "$saver_status" = "0" ]
  else
    fail "the saver starts again for the mouse button"
    saver_wait_end 1
  fi
}
