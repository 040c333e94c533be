# /s on two monitors, in both arrangements: the window covers both, the scene
# is drawn on the primary monitor at its own size, the other stays black, and
# input on either ends the saver. Runs on its own Xorg server (Xvfb cannot
# show Wine two monitors), so it comes last. Sourced by run_all.sh, after
# fullscreen.sh (saver_start and the like) and ../two_monitors.sh.

# The server first: the session's stop waits for every process it started.
monitors_session_stop() {
  two_monitors_stop
  wine_session_stop
}


# /s with Wine's DirectDraw calls traced into ddraw-<arrangement>.log.
monitors_saver_start() {  # <arrangement>
  ( cd "$work" && WINEDEBUG=trace+ddraw exec timeout 60 "$wine_loader" "$scr" /s 2>"$work/ddraw-$1.log" ) &
  saver_pid=$!
}

# "x y width height" of an X window.
x_geometry() {  # <X window id>
  timeout 10 xwininfo -display "$DISPLAY" -id "$1" 2>/dev/null | awk '/Absolute upper-left X/{x=$4}
    /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}'
}

probe_cover_up() {
  local window
  window=$(window_by_title 'Probe Cover')
  [ -n "$window" ] && plain_cover=$(x_geometry "$window")
}

# The X window that Wine's X11 driver gives any program's plain popup of the
# screen's rectangle (Windows' coordinates): the probe's own. Sets plain_cover.
plain_cover_of() {  # <left> <top> <right> <bottom>
  plain_cover=none
  wine_run 30 "$probe" cover "$@" 4000 >/dev/null &
  local cover_pid=$!
  wait_for 10 probe_cover_up
  wait "$cover_pid"
}

# Which driver the saver's DirectDraw object was made for: with several
# monitors a device named for the primary one, with one the default (no GUID).
check_ddraw_driver() {  # <arrangement> named|default
  local made
  made=$(grep -o 'DirectDrawCreateEx driver_guid [^,]*' "$work/ddraw-$1.log" | tail -1)
  made=${made#DirectDrawCreateEx driver_guid }
  if [ "$2" = named ]; then
    check "DirectDraw is made for the primary monitor's device ($made)" [ -n "$made" -a "$made" != "(null)" ]
  else
    check "DirectDraw is made for the default driver ($made)" [ "$made" = "(null)" ]
  fi
}

# The primary monitor alone: the design's default driver, the window on that monitor.
check_one_monitor() {
  say "  the primary monitor alone"
  if ! two_monitors_arrange off; then
    fail "xrandr switches the second monitor off"
    return
  fi
  wine_desktop_restart
  monitors_saver_start off
  if ! wait_for 30 saver_window_up; then
    fail "a window titled \"Screen Saver\" appears"
    saver_wait_end 1
    return
  fi
  local screen_size=$two_monitors_primary
  covers_seen=none
  wait_for 5 covers_screen
  check "the window covers the monitor (saw $covers_seen)" [ "$covers_seen" = "0 0 1024 768" ]
  sleep 1
  xdotool key a
  saver_wait_end 2
  check "a key press ends it with exit code 0 (got $saver_status)" [ "$saver_status" = "0" ]
  check_ddraw_driver off default
}

check_two_monitors() {  # right-of|left-of
  local order=$1 shot="$work/monitors-$1"
  say "  the second monitor $order the primary"
  if ! two_monitors_arrange "$order"; then
    fail "xrandr arranges the monitors $order"
    return
  fi
  wine_desktop_restart
  local layout expected_screen
  layout=$(wine_run 20 "$probe" monitors | tr '\n' ' ')
  say "  Wine sees: $layout"
  if [ "$order" = right-of ]; then expected_screen="0 0 1824 768"; else expected_screen="-800 0 1024 768"; fi
  check "Wine sees two monitors, the primary at (0,0)-(1024,768), the screen $expected_screen" \
    [ "$layout" = "monitors 2 primary 0 0 1024 768 screen $expected_screen primary device named " ]

  # Wine 10's X11 driver fits the X window of a window that covers the whole
  # of the monitor it lies on most to that monitor, while Windows' own
  # rectangle stays the screen's: the probe's plain popup of the screen's
  # rectangle shows it (measured with Wine 10: 0 0 1024 768, and 800 0 1024
  # 768 with the second monitor on the left; popups of 1500 x 500 across both
  # monitors, or of the screen less its first column, keep their sizes). That
  # window is Wine's to place, so the saver's is held to it there.
  local whole="0 0 $two_monitors_width $two_monitors_height" wine_fits=""
  # shellcheck disable=SC2086
  plain_cover_of $expected_screen
  if [ "$plain_cover" != "$whole" ]; then
    wine_fits=yes
    say "  Wine's: its X11 driver gives a plain popup of the screen's rectangle the X window $plain_cover, not $whole"
  fi

  monitors_saver_start "$order"
  if ! wait_for 30 saver_window_up; then
    fail "a window titled \"Screen Saver\" appears"
    saver_wait_end 1
    return
  fi
  local screen_size=${two_monitors_width}x${two_monitors_height} windows_rect
  windows_rect=$(wine_run 20 "$probe" client "Screen Saver" | awk '{ print $1, $2, $1 + $3, $2 + $4 }')
  check "Windows' own rectangle of the window is the screen's ($windows_rect)" [ "$windows_rect" = "$expected_screen" ]
  covers_seen=none
  wait_for 5 covers_screen
  if [ -z "$wine_fits" ]; then
    check "the window covers both monitors (saw $covers_seen)" [ "$covers_seen" = "$whole" ]
  else
    check "its X window is the one Wine gives every such window (saw $covers_seen, the probe's $plain_cover)" \
      [ "$covers_seen" = "$plain_cover" ]
  fi
  sleep 2
  screenshot "$shot-1.png"
  sleep 1
  screenshot "$shot-2.png"
  two_monitors_check_pictures "$shot-1.png" "$shot-2.png" "/s, the second monitor $order"

  check_ddraw_driver "$order" named

  if [ "$order" = right-of ]; then
    xdotool key a
    saver_wait_end 2
    check "a key press ends it with exit code 0 (got $saver_status)" [ "$saver_status" = "0" ]
  elif [ -z "$wine_fits" ]; then
    xdotool mousemove $((second_x + 400)) 300 click 1
    saver_wait_end 2
    check "a mouse button on the other monitor ends it with exit code 0 (got $saver_status)" \
      [ "$saver_status" = "0" ]
  else
    # No window of Wine's lies on the other monitor to take the click there.
    xdotool mousemove $((primary_x + 400)) 300 click 1
    saver_wait_end 2
    check "a mouse button on the primary monitor ends it with exit code 0 (got $saver_status)" \
      [ "$saver_status" = "0" ]
  fi
}

test_monitors() {
  say "== /s on two monitors"
  local unavailable
  unavailable=$(two_monitors_unavailable)
  if [ -n "$unavailable" ]; then
    say "  SKIP: $unavailable"
    return
  fi
  wine_session_stop
  trap monitors_session_stop EXIT
  if ! two_monitors_start "$work/two-monitors"; then
    fail "Xorg starts with the dummy driver (log: $work/two-monitors/xorg.log)"
    return
  fi
  check_two_monitors right-of
  check_two_monitors left-of
  check_one_monitor
  monitors_session_stop
  trap - EXIT
}
