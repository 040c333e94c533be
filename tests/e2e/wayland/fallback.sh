# The full-screen saver on weston, whose desktop shell has no layer shell (as
# GNOME's has none): a fullscreen xdg_toplevel over the desktop on each
# output. Headless weston has no seat (and weston 10's has one output), so
# two outputs and the close rules are checked on a weston nested in headless
# sway, whose seat it passes on. Sourced by run_all.sh.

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

# The left and the right half of a picture of two outputs side by side.
halves_of() {  # <file.png>
  "$magick_convert" "$1" -crop 50%x100% +repage "${1%.png}-%d.png"
}

# Pixels of a picture that are not black, the cursor's at most aside.
lit_pixels() {  # <file.png>
  local size
  size=$(identify -format '%w*%h' "$1")
  echo $((size - $(pixels_of_colour "$1" "#000000")))
}

test_fallback_every_output() {
  say "== /s on weston with two outputs (no layer shell): a fullscreen toplevel on each"
  nested_weston_start
  WAYLAND_DISPLAY=wayland-nested start_saver /s
  if ! WAYLAND_DISPLAY=wayland-nested SWAYSOCK="" first_cover "$run/both.png" "" 10; then
    fail "the fallback on two outputs: weston's desktop still shows on one"
    nested_screenshot "$run/both.png" && keep_shot "$run/both.png" fallback-two-outputs
    compositor_stop
    return
  fi
  sleep 1
  nested_screenshot "$run/a.png" && sleep 1 && nested_screenshot "$run/b.png"
  keep_shot "$run/b.png" fallback-two-outputs
  check "the fallback on two outputs: one picture of both, 1280x480" [ "$(image_size "$run/b.png")" = 1280x480 ]
  halves_of "$run/a.png"
  halves_of "$run/b.png"
  local changed
  changed=$(changed_pixels "$run/a-0.png" "$run/b-0.png")
  check "the fallback on two outputs: the scene moves on the main (left) output ($changed pixels changed)" \
    [ "${changed:-0}" -gt 500 ]
  check "the fallback on two outputs: the other (right) is black ($(lit_pixels "$run/b-1.png") pixels lit)" \
    [ "$(lit_pixels "$run/b-1.png")" -le $((32 * 32)) ]
  check "the fallback on two outputs: still running" running
  compositor_stop
}

# weston in windows of headless sway (its Wayland backend), its socket
# wayland-nested, showing its desktop in the background colour on two
# outputs of 640 x 480 side by side, a window each at sway's top left,
# floating so that sway leaves their size (weston 14 takes a tiled window's). --debug lets its
# screenshot tool work.
nested_weston_start() {
  sway_config_extra='for_window [title="^Weston Compositor - wayland0"] floating enable, move position 0 0
for_window [title="^Weston Compositor - wayland1"] floating enable, move position 640 0' sway_start 1280x768
  # A keyboard on sway's seat from the start (wtype's, waiting), so that
  # weston's seat has one when the saver maps.
  as_user_background wtype -s 600000 -k F13 >/dev/null 2>&1
  client_pids+=($!)
  sleep 0.5
  printf '[core]\nidle-time=0\n[shell]\nbackground-color=0xff%s\nbackground-image=\npanel-position=none\nstartup-animation=none\n' \
    "${background#\#}" >"$run/weston.ini"
  chmod 644 "$run/weston.ini"
  as_user_background weston --backend=wayland-backend.so --use-pixman --output-count=2 --width=640 --height=480 \
    --socket=wayland-nested --debug -c "$run/weston.ini" >"$run/nested-weston.log" 2>&1
  client_pids+=($!)
  wait_for 10 test -S "$runtime/wayland-nested" || { say "nested weston did not start:"; cat "$run/nested-weston.log"; exit 2; }
  wait_for 10 nested_desktop_shown || { say "nested weston shows no desktop"; exit 2; }
}

# A picture of nested weston's outputs, by its own tool.
nested_screenshot() {  # <file.png>
  WAYLAND_DISPLAY=wayland-nested SWAYSOCK="" screenshot "$1"
}

# Every output of nested weston shows its desktop.
nested_desktop_shown() {
  nested_screenshot "$run/nested.png" && shows_background_only "$run/nested.png"
}

# A window of another program in nested weston, which takes the keyboard.
open_nested_window() {
  WAYLAND_DISPLAY=wayland-nested as_user_background weston-eventdemo >/dev/null 2>&1
  client_pids+=($!)
}

test_fallback_close_rules() {
  say "== /s on weston nested in sway, two outputs: the fallback's close rules"
  nested_weston_start
  local case what action expected
  for case in \
    "pointer motion|as_user swaymsg seat - cursor move 40 40 >/dev/null; as_user swaymsg seat - cursor set 300 200 >/dev/null|running" \
    "a key|as_user wtype -s 500 -k space|0" \
    "a left click|as_user swaymsg seat - cursor press button1 >/dev/null; as_user swaymsg seat - cursor release button1 >/dev/null|0" \
    "another window taking the keyboard|open_nested_window|0"; do
    IFS='|' read -r what action expected <<<"$case"
    WAYLAND_DISPLAY=wayland-nested start_saver /s
    if ! WAYLAND_DISPLAY=wayland-nested SWAYSOCK="" first_cover "$run/first.png" "" 10; then
      fail "the fallback, $what: weston's desktop still shows"
      stop_saver
      continue
    fi
    [ "$what" = "a key" ] && keep_shot "$run/first.png" fallback-nested
    eval "$action"
    await_exit 5
    check "the fallback: $what gives $expected (exit code $code)" [ "$code" = "$expected" ]
    stop_saver
    wait_for 5 nested_desktop_shown
  done
  compositor_stop
}

# A D-Bus session bus of the user's, a child of this shell ended with the
# compositor; its address in $bus_address.
session_bus_start() {
  as_user_background dbus-daemon --session --nofork --nopidfile --print-address=1 >"$run/bus.address" 2>"$run/bus.log"
  client_pids+=($!)
  wait_for 5 test -s "$run/bus.address" || { say "no D-Bus session"; exit 2; }
  bus_address=$(head -1 "$run/bus.address")
}

# Headless mutter (GNOME's compositor, no layer shell) with two virtual
# monitors of 640 x 480 side by side, in a D-Bus session of its own.
mutter_start() {
  new_runtime
  export WAYLAND_DISPLAY=wayland-1
  unset SWAYSOCK
  # A bus of its own (dbus-run-session, ended, would leave mutter running).
  session_bus_start
  "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$run" XDG_RUNTIME_DIR="$runtime" \
    DBUS_SESSION_BUS_ADDRESS="$bus_address" mutter --headless --no-x11 --wayland-display=wayland-1 \
    --virtual-monitor 640x480 --virtual-monitor 640x480 >"$run/mutter.log" 2>&1 &
  compositor_pid=$!
  wait_for 10 test -S "$runtime/$WAYLAND_DISPLAY" || { say "mutter did not start:"; cat "$run/mutter.log"; exit 2; }
}

# Where the saver's surfaces went, from its protocol log (WAYLAND_DEBUG=1):
# "<outputs> <outputs entered by a surface> <x,y of the first surface's output>".
surfaces_on_outputs() {  # <log>
  python3 - "$1" <<'PY'
import re, sys
outputs, places, position, entered, surfaces = [], {}, {}, {}, []
for line in open(sys.argv[1], errors="replace"):
    # libwayland 1.23 names the queue (EGL's own are not the saver's) and writes ids as #N, before it @N.
    if "{" in line and "{Default Queue}" not in line:
        continue
    line = re.sub(r"@(\d+)", r"#\1", line)
    if m := re.search(r'bind\(\d+, "wl_output", \d+, new id \[unknown\]#(\d+)\)', line):
        outputs.append(m[1])
    elif m := re.search(r'get_xdg_output\(new id zxdg_output_v1#(\d+), wl_output#(\d+)\)', line):
        places[m[1]] = m[2]
    elif m := re.search(r'zxdg_output_v1#(\d+)\.logical_position\((-?\d+), (-?\d+)\)', line):
        position[places.get(m[1])] = f"{m[2]},{m[3]}"
    elif m := re.search(r'create_surface\(new id wl_surface#(\d+)\)', line):
        surfaces.append(m[1])
    elif m := re.search(r'wl_surface#(\d+)\.enter\(wl_output#(\d+)\)', line):
        entered.setdefault(m[2], set()).add(m[1])
first = surfaces[0] if surfaces else None
scene = next((position.get(o, "?") for o, s in entered.items() if first in s), "none")
print(len(outputs), sum(1 for o in outputs if entered.get(o)), scene)
PY
}

test_fallback_on_mutter() {
  say "== /s on mutter with two monitors (no layer shell): a fullscreen toplevel on each"
  if ! command -v mutter >/dev/null; then
    say "  skipped: no mutter here (Debian 13's mutter 48 runs this)"
    return
  fi
  mutter_start
  mkdir -p "$run/home"
  chown "$test_user" "$run/home"
  # mutter has no screenshot of its own without GNOME Shell: where the surfaces went is read from the protocol.
  (cd "$run/home" && exec "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$run/home" LANG=C.UTF-8 \
    XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$WAYLAND_DISPLAY" WAYLAND_DEBUG=1 timeout 60 "$saver" /s) \
    >"$run/saver-protocol.log" 2>&1 &
  saver_pid=$!
  sleep 3
  local outputs covered scene
  read -r outputs covered scene < <(surfaces_on_outputs "$run/saver-protocol.log")
  check "the fallback on mutter: both monitors have one of its surfaces ($covered of $outputs)" \
    [ "$outputs:$covered" = 2:2 ]
  check "the fallback on mutter: the scene on the monitor at the layout's top left (at $scene)" [ "$scene" = 0,0 ]
  if running; then
    pass "the fallback on mutter: still running"
  else
    fail "the fallback on mutter: still running; its last words:"
    grep -v '^\[' "$run/saver-protocol.log" | tail -5
    tail -3 "$run/saver-protocol.log"
  fi
  compositor_stop
}

# The covers (every layer surface but the first, the scene's) whose last
# buffer is not the size of their last configure, from the saver's protocol
# log, as "<covers> <wrong sizes...>".
covers_at_their_size() {  # <log>
  python3 - "$1" <<'PY'
import re, sys
layers, surfaces, configured, sizes, attached = {}, [], {}, {}, {}
for line in open(sys.argv[1], errors="replace"):
    if "{" in line and "{Default Queue}" not in line:
        continue
    line = re.sub(r"@(\d+)", r"#\1", line)
    if m := re.search(r'get_layer_surface\(new id zwlr_layer_surface_v1#(\d+), wl_surface#(\d+)', line):
        layers[m[1]] = m[2]
        surfaces.append(m[2])
    elif m := re.search(r'zwlr_layer_surface_v1#(\d+)\.configure\(\d+, (\d+), (\d+)\)', line):
        configured[layers.get(m[1])] = f"{m[2]}x{m[3]}"
    elif m := re.search(r'create_buffer\(new id wl_buffer#(\d+), \d+, (\d+), (\d+),', line):
        sizes[m[1]] = f"{m[2]}x{m[3]}"
    elif m := re.search(r'-> wl_surface#(\d+)\.attach\(wl_buffer#(\d+)', line):
        attached[m[1]] = sizes.get(m[2], "?")
covers = surfaces[1:]
wrong = [f"{configured.get(s)}-drew-{attached.get(s)}" for s in covers if attached.get(s) != configured.get(s)]
print(len(covers), *wrong)
PY
}

# KWin (layer shell) in windows of headless sway, two outputs that sway
# resizes to its tiles as the saver starts: each black cover must follow its
# output's new size, which a cover awaiting its frame once missed (the second
# output showing the desktop in part).
test_kwin_every_output() {
  say "== /s on KWin nested in sway, its two outputs resized as the saver starts"
  if ! command -v kwin_wayland >/dev/null; then
    say "  skipped: no kwin_wayland here (Debian 13's KWin 6.3 runs this)"
    return
  fi
  sway_start 1280x768
  local refused
  # A file capability outside the bounding set (Debian 12's cap_sys_resource in a container) refuses to run.
  if ! refused=$(as_user kwin_wayland --version 2>&1); then
    say "  skipped: kwin_wayland does not run here ($(head -1 <<<"$refused"))"
    compositor_stop
    return
  fi
  local attempt covers wrong kwin
  session_bus_start
  mkdir -p "$run/home"
  chown "$test_user" "$run/home"
  for attempt in 1 2 3; do
    rm -f "$runtime/wayland-kwin"
    as_user_background env QT_QPA_PLATFORM=wayland DBUS_SESSION_BUS_ADDRESS="$bus_address" \
      kwin_wayland --output-count 2 --width 640 --height 480 --socket wayland-kwin --no-lockscreen \
      --no-global-shortcuts >"$run/kwin.log" 2>&1
    kwin=$!
    wait_for 10 test -S "$runtime/wayland-kwin" || { say "KWin did not start:"; cat "$run/kwin.log"; exit 2; }
    # At once: sway tiles KWin's windows while the saver maps its surfaces.
    (cd "$run/home" && exec "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$run/home" LANG=C.UTF-8 \
      XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-kwin WAYLAND_DEBUG=1 timeout 4 "$saver" /s) \
      >"$run/saver-protocol.log" 2>&1
    read -r covers wrong < <(covers_at_their_size "$run/saver-protocol.log")
    check "KWin, start $attempt: the second output's cover at its output's last size (${wrong:-1 of $covers})" \
      [ "$covers:${wrong:-}" = "1:" ]
    # KWin itself: runuser, ended, would leave it running.
    kill "$(pgrep -P "$kwin")" "$kwin" 2>/dev/null
    wait "$kwin" 2>/dev/null
  done
  compositor_stop
}
