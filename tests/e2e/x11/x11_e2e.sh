#!/usr/bin/env bash
# End-to-end tests of glimmerdash on a virtual X server: the full-screen saver,
# the preview, xscreensaver's window modes, the settings panel and the exit
# codes. Input comes from xdotool, pictures from ImageMagick.
# usage: x11_e2e.sh BUILD_DIR   (holding glimmerdash and gd-x11-test-window)
set -uo pipefail

build=$(cd "${1:?usage: x11_e2e.sh BUILD_DIR}" && pwd)
saver=$build/glimmerdash
helper=$build/gd-x11-test-window
for program in "$saver" "$helper" "$build/x11_window_system_test"; do
  [ -x "$program" ] || { echo "missing $program: build it first" >&2; exit 2; }
done

work=$(mktemp -d)
server=""
children=()
failures=0

cleanup() {
  for pid in "${children[@]}"; do kill "$pid" 2>/dev/null; done
  [ -n "$server" ] && kill "$server" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  [ -s "$work/saver.log" ] && sed 's/^/    saver: /' "$work/saver.log"
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

# A virtual screen of its own. Other suites start servers at the same time,
# so the number is drawn at random, and the server must still be up and
# answering a moment later: otherwise another one won the number.
start_server() {  # [screen, 800x600x24 unless given]
  local attempt number
  for attempt in 1 2 3 4 5; do
    number=$((200 + RANDOM % 700))
    [ -e "/tmp/.X$number-lock" ] && continue
    Xvfb ":$number" -screen 0 "${1:-800x600x24}" -nolisten tcp 2>"$work/xvfb.log" &
    server=$!
    for _ in $(seq 50); do
      kill -0 "$server" 2>/dev/null || break
      if DISPLAY=":$number" xdpyinfo >/dev/null 2>&1; then
        sleep 0.2
        if kill -0 "$server" 2>/dev/null; then
          export DISPLAY=":$number"
          return 0
        fi
      fi
      sleep 0.1
    done
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    server=""
  done
  echo "Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 2
}
start_server
unset XSCREENSAVER_WINDOW

# The window system on its own first: windows, messages, timers, dialogs, presentation.
if timeout 120 "$build/x11_window_system_test" --gtest_brief=1 >"$work/window_system.log" 2>&1; then
  pass "the window system's tests"
else
  fail "the window system's tests:"
  sed 's/^/    /' "$work/window_system.log"
fi

# --- helpers ---------------------------------------------------------------

# A busy X server refuses a connection now and then (its listen queue is
# full): the X tools get three tries.
for tool in xdotool import xwininfo; do
  eval "$tool() { local try; for try in 1 2 3; do command $tool \"\$@\" && return 0; sleep 0.1; done; return 1; }"
done

# Starts the saver in the background in $work/run (its settings directory);
# every run is bounded by `timeout`, so a saver that hangs cannot stall CI.
start_saver() {
  mkdir -p "$work/run"
  (cd "$work/run" && exec timeout 60 "$saver" "$@") >"$work/saver.log" 2>&1 &
  saver_pid=$!
  children+=("$saver_pid")
}

running() { kill -0 "$saver_pid" 2>/dev/null; }

# Waits up to $1 seconds for the saver to end; its exit code, or "running", in $code.
# (Not in a subshell: only this shell can collect its children's exit codes.)
await_exit() {
  local deadline=$((SECONDS + $1))
  while running && [ $SECONDS -lt "$deadline" ]; do sleep 0.1; done
  if running; then
    code=running
    return
  fi
  wait "$saver_pid"
  code=$?
}

stop_saver() {
  running && kill "$saver_pid"
  wait "$saver_pid" 2>/dev/null
}

# Waits up to $2 seconds until `$1` succeeds.
wait_until() {
  local deadline=$((SECONDS + $2))
  until eval "$1" >/dev/null 2>&1; do
    [ $SECONDS -ge "$deadline" ] && return 1
    sleep 0.1
  done
}

windows_named() { xdotool search --name "^$1\$" 2>/dev/null; }

# A top-level window of another program, like xscreensaver's: it takes key
# and button presses itself. Its id (decimal) in $parent_id; killing it destroys the window.
start_parent() {
  local id_file
  id_file=$(mktemp -p "$work" parent.XXXXXX)
  "$helper" parent "$1" "$2" >"$id_file" &
  parent_pid=$!
  children+=("$parent_pid")
  wait_until "[ -s '$id_file' ]" 5 || { echo "the test parent did not start" >&2; exit 2; }
  parent_id=$(cat "$id_file")
}

mean_brightness() { convert "$1" -colorspace Gray -format '%[fx:mean]' info:; }
changed_pixels() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }

# Two pictures of window $1 a second apart must be lit and differ.
expect_animated_picture() {
  local window=$1 what=$2
  import -window "$window" "$work/a.png" && sleep 1 && import -window "$window" "$work/b.png" || {
    fail "$what: no screenshot"
    return
  }
  local brightness changed
  brightness=$(mean_brightness "$work/b.png")
  changed=$(changed_pixels "$work/a.png" "$work/b.png")
  if awk -v b="$brightness" 'BEGIN { exit !(b > 0.03) }'; then pass "$what: lit (mean $brightness)"; else
    fail "$what: black picture (mean $brightness)"
  fi
  if [ "${changed:-0}" -gt 500 ]; then pass "$what: animated ($changed pixels changed)"; else
    fail "$what: still picture ($changed pixels changed)"
  fi
}

# The seven strings SET writes, with the given DrawMode, StartTime and FrameRate.
settings_file() {
  printf '//Yuzo_pak'"'"'s - GlimmerDash Option Datafile\n'
  printf '///////////////////////////////////////////////////\n'
  printf 'DrawMode=%d\nStartTime=%d\nFrameRate=%d\n' "$1" "$2" "$3"
  printf '\n//FrameRate (0 1/30Sec (1 1/15Sec (2 1/10Sec\n'
  printf '\n//Default:0,30,0\n'
}

# --- full screen -------------------------------------------------------------

full_screen_ends_on() {
  local what=$1
  shift
  start_saver /s
  if ! wait_until 'windows_named "Screen Saver"' 10; then
    fail "/s: no window titled \"Screen Saver\""
    stop_saver
    return
  fi
  sleep 1
  "$@"
  await_exit 5
  [ "$code" = 0 ] && pass "/s: $what ends it with 0" || fail "/s: $what gave exit code $code"
}

start_saver /s
if wait_until 'windows_named "Screen Saver"' 10; then
  sleep 1
  expect_animated_picture root "/s"
  geometry=$(xwininfo -id "$(windows_named "Screen Saver")" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
  [ "$geometry" = 800x600 ] && pass "/s: covers the screen" || fail "/s: window is $geometry, not 800x600"
  for point in "10 10" "400 300" "790 590" "20 500"; do xdotool mousemove $point; sleep 0.2; done
  sleep 0.5
  running && pass "/s: pointer motion does not end it" || fail "/s: ended by pointer motion"
  # A second full-screen start finds the first, brings it forward and ends with 0.
  second=$(cd "$work/run" && timeout 10 "$saver" /s >/dev/null 2>&1; echo $?)
  [ "$second" = 0 ] && pass "/s again: ends with 0" || fail "/s again: exit code $second"
  count=$(windows_named "Screen Saver" | wc -l)
  [ "$count" = 1 ] && running && pass "/s again: the first saver runs on alone" || fail "/s again: $count windows"
  answer=$("$helper" try-grab)
  [ "$answer" = "keyboard AlreadyGrabbed, pointer AlreadyGrabbed" ] && pass "/s: holds the keyboard and the pointer" ||
    fail "/s: another program's grabs got: $answer"
  xdotool key space
  await_exit 5
  [ "$code" = 0 ] && pass "/s: a key press ends it with 0" || fail "/s: key press gave exit code $code"
else
  fail "/s: no window titled \"Screen Saver\""
  stop_saver
fi
full_screen_ends_on "a left click" xdotool click 1
full_screen_ends_on "Alt+Tab (a system key)" xdotool key alt+Tab
start_parent 200 100
full_screen_ends_on "another window taking the focus" xdotool windowfocus "$parent_id"
kill "$parent_pid"

# Another program holding both grabs (an open menu) as the saver starts.
start_grabber() {  # <milliseconds to hold them, negative: for good>
  "$helper" grab "$1" >"$work/grab.txt" &
  grabber_pid=$!
  children+=("$grabber_pid")
  wait_until 'grep -q grabbed "$work/grab.txt"' 5 || { echo "the grabbing helper did not start" >&2; exit 2; }
}
# Let go after 1.5 s: the saver, trying again while it runs, then holds them itself.
start_grabber 1500
start_saver /s
if wait_until 'grep -q released "$work/grab.txt"' 5 && sleep 0.5 && running; then
  answer=$("$helper" try-grab)
  [ "$answer" = "keyboard AlreadyGrabbed, pointer AlreadyGrabbed" ] &&
    pass "/s: takes the grabs once another program lets them go" || fail "/s: after another program's grabs: $answer"
  xdotool key space
  await_exit 5
  [ "$code" = 0 ] && pass "/s: after another program's grabs, a key ends it with 0" || fail "/s: exit code $code"
else
  fail "/s: ended while another program held the grabs"
fi
stop_saver
kill "$grabber_pid"
# Held for good: no key or click can reach the saver, so it does not stay over
# the screen; it ends as on a loss of activation, with one line saying why.
start_grabber -1
start_saver /s
sleep 1
running && pass "/s under another program's grabs: waits for them" || fail "/s under another program's grabs: ended at once"
await_exit 8
if [ "$code" = 0 ] && grep -qx "glimmerdash: another program holds the keyboard and the pointer" "$work/saver.log"; then
  pass "/s under another program's grabs for good: says so and ends with 0"
else
  fail "/s under another program's grabs for good: exit code $code"
fi
stop_saver
kill "$grabber_pid"

# --- preview ---------------------------------------------------------------

for size in "320 240" "640 480"; do
  start_parent $size
  start_saver /p "$parent_id"
  what="/p in ${size/ /x}"
  if wait_until 'xwininfo -children -id "$parent_id" | grep -q "\"Preview\""' 10; then
    sleep 1
    expect_animated_picture "$parent_id" "$what"
    xdotool mousemove --window "$parent_id" 50 50 click 1 click 3 key space
    sleep 1
    running && pass "$what: input does not end it" || fail "$what: ended by input"
    kill "$parent_pid"
    await_exit 5
    [ "$code" = 0 ] && pass "$what: ends with 0 when its parent is destroyed" || fail "$what: exit code $code"
  else
    fail "$what: no child window titled \"Preview\""
    stop_saver
    kill "$parent_pid"
  fi
done

# --- xscreensaver's conventions ----------------------------------------------

for form in decimal hex; do
  start_parent 520 420
  id=$parent_id
  [ $form = hex ] && id=$(printf '0x%x' "$parent_id")
  start_saver --window-id "$id" --fps
  what="--window-id $form"
  sleep 2
  if running; then
    expect_animated_picture "$parent_id" "$what"
    # The frame-rate line: white text in the top left corner.
    white=$(convert "$work/b.png" -crop 120x30+0+0 -fill black +opaque white -format '%[fx:mean*w*h]' info:)
    awk -v n="$white" 'BEGIN { exit !(n > 20) }' && pass "$what --fps: frame-rate line shown" ||
      fail "$what --fps: no frame-rate line"
    xdotool mousemove --window "$parent_id" 60 60 click 1 key space key Escape
    sleep 1
    running && pass "$what: input does not end it" || fail "$what: ended by input"
    kill "$parent_pid"
    await_exit 5
    [ "$code" = 0 ] && pass "$what: ends with 0 when the window is destroyed" || fail "$what: exit code $code"
  else
    fail "$what: ended at once: $(cat "$work/saver.log")"
    kill "$parent_pid"
  fi
done

start_saver --window
if wait_until 'windows_named GlimmerDash' 10; then
  sleep 1
  frame=$(windows_named GlimmerDash)
  expect_animated_picture "$frame" "--window"
  xdotool mousemove --window "$frame" 60 60 click 1 key space
  sleep 0.5
  running && pass "--window: input does not end it" || fail "--window: ended by input"
  "$helper" close "$frame"
  await_exit 5
  [ "$code" = 0 ] && pass "--window: its close box ends it with 0" || fail "--window: close box gave $code"
else
  fail "--window: no window titled GlimmerDash"
  stop_saver
fi

start_saver --root
sleep 2
if running; then
  expect_animated_picture root "--root"
  xdotool mousemove 100 100 click 1 key space
  sleep 0.5
  running && pass "--root: input does not end it" || fail "--root: ended by input"
  stop_saver
else
  fail "--root: ended at once: $(cat "$work/saver.log")"
fi

# xscreensaver resizes its windows, and a user resizes --window: the picture
# follows, filling the window at its new size and still moving.
expect_follows_resize() {  # <window> <what>
  local window=$1 what="$2, resized from 200x150 to 600x450"
  sleep 1
  xdotool windowsize "$window" 600 450
  sleep 1.5
  import -window "$window" "$work/a.png" && sleep 1 && import -window "$window" "$work/b.png" || {
    fail "$what: no screenshot"
    return
  }
  local size lower changed
  size=$(identify -format '%wx%h' "$work/b.png")
  # Below and right of the old 200x150 corner, where the old size left black.
  lower=$(convert "$work/b.png" -crop 600x300+0+150 -colorspace Gray -format '%[fx:mean]' info:)
  convert "$work/a.png" -crop 400x450+200+0 +repage "$work/a-right.png"
  convert "$work/b.png" -crop 400x450+200+0 +repage "$work/b-right.png"
  changed=$(changed_pixels "$work/a-right.png" "$work/b-right.png")
  [ "$size" = 600x450 ] && awk -v b="$lower" 'BEGIN { exit !(b > 0.03) }' &&
    pass "$what: the picture fills it (lower part's mean $lower)" ||
    fail "$what: $size, lower part's mean $lower"
  [ "${changed:-0}" -gt 500 ] && pass "$what: moving outside the old corner ($changed pixels changed)" ||
    fail "$what: still outside the old corner ($changed pixels changed)"
  # Drawn for the new width: the opening's logo box, 256 pixels wide in the
  # top right corner, begins at x = 344, between these two strips. A bright
  # glow behind the half-transparent box can hide its edge in one frame, so
  # either screenshot may show it.
  local shot outside inside seen=""
  for shot in a b; do
    outside=$(convert "$work/$shot.png" -crop 20x100+318+10 -colorspace Gray -format '%[fx:mean]' info:)
    inside=$(convert "$work/$shot.png" -crop 20x100+352+10 -colorspace Gray -format '%[fx:mean]' info:)
    seen="$seen $outside beside it, $inside on it;"
    if awk -v o="$outside" -v i="$inside" 'BEGIN { exit !(i > o + 0.15) }'; then
      pass "$what: the logo lies in the new top right corner ($outside beside it, $inside on it)"
      return
    fi
  done
  fail "$what: no logo at the new top right corner ($seen)"
}

start_parent 200 150
start_saver --window-id "$parent_id"
expect_follows_resize "$parent_id" "--window-id"
running && pass "--window-id, resized: still running" || fail "--window-id, resized: ended"
kill "$parent_pid"
await_exit 5

start_parent 200 150
export XSCREENSAVER_WINDOW=$parent_id
start_saver --root
unset XSCREENSAVER_WINDOW
expect_follows_resize "$parent_id" "--root in XSCREENSAVER_WINDOW"
kill "$parent_pid"
await_exit 5

start_saver --window
if wait_until 'windows_named GlimmerDash' 10; then
  frame=$(windows_named GlimmerDash)
  xdotool windowsize "$frame" 200 150
  expect_follows_resize "$frame" "--window"
else
  fail "--window: no window titled GlimmerDash"
fi
stop_saver

# A window too large for the memory the saver may have: the device's start
# fails with its message box (one line on stderr) and exit code 1, never an
# abort. 32767 x 32767 leaves no room for the screen, 24000 x 24000 for the
# back buffer beside it.
for case in "32767 画面のデータ利用禁止みたい" "24000 画像を保管しておくメモリないってさ"; do
  side=${case%% *}
  start_parent "$side" "$side"
  message=$(cd "$work" && ulimit -v 3000000 && timeout 30 "$saver" --window-id "$parent_id" 2>&1 >/dev/null)
  code=$?
  what="--window-id on ${side}x${side} under ulimit -v 3000000"
  [ "$code" = 1 ] && [ "$message" = "Y-SP2: ${case#* }" ] && pass "$what: \"$message\" and exit code 1" ||
    fail "$what: exit code $code, stderr: $message"
  kill "$parent_pid"
done

# --- OpenGL: --device gl (GLX on the server's llvmpipe) -------------------------

start_saver --device gl /s
if wait_until 'windows_named "Screen Saver"' 10; then
  sleep 1
  expect_animated_picture root "--device gl /s"
  xdotool key space
  await_exit 5
  [ "$code" = 0 ] && pass "--device gl /s: a key press ends it with 0" || fail "--device gl /s: exit code $code"
else
  fail "--device gl /s: no window titled \"Screen Saver\""
  stop_saver
fi

start_parent 320 240
start_saver --device gl /p "$parent_id"
if wait_until 'xwininfo -children -id "$parent_id" | grep -q "\"Preview\""' 10; then
  sleep 1
  expect_animated_picture "$parent_id" "--device gl /p"
  kill "$parent_pid"
  await_exit 5
  [ "$code" = 0 ] && pass "--device gl /p: ends with 0 when its parent is destroyed" || fail "--device gl /p: exit code $code"
else
  fail "--device gl /p: no child window titled \"Preview\""
  stop_saver
  kill "$parent_pid"
fi

start_parent 520 420
start_saver --device gl --window-id "$parent_id" --fps
sleep 2
if running; then
  expect_animated_picture "$parent_id" "--device gl --window-id"
  white=$(convert "$work/b.png" -crop 120x30+0+0 -fill black +opaque white -format '%[fx:mean*w*h]' info:)
  awk -v n="$white" 'BEGIN { exit !(n > 20) }' && pass "--device gl --fps: frame-rate line shown" ||
    fail "--device gl --fps: no frame-rate line"
  kill "$parent_pid"
  await_exit 5
  [ "$code" = 0 ] && pass "--device gl --window-id: ends with 0 when the window is destroyed" ||
    fail "--device gl --window-id: exit code $code"
else
  fail "--device gl --window-id: ended at once: $(cat "$work/saver.log")"
  kill "$parent_pid"
fi

start_saver --device gl --root
sleep 2
if running; then
  expect_animated_picture root "--device gl --root"
  stop_saver
else
  fail "--device gl --root: ended at once: $(cat "$work/saver.log")"
fi

# No GL to be had: Mesa's driver missing, or no context of the version asked for.
empty_drivers=$(mktemp -d -p "$work")
for failing in "LIBGL_DRIVERS_PATH=$empty_drivers" "MESA_GL_VERSION_OVERRIDE=3.0"; do
  # auto: one line, then the software device draws.
  export "${failing?}"
  start_saver --device auto --root
  unset "${failing%%=*}"
  sleep 2
  if grep -q "^glimmerdash: no OpenGL (.*); drawing in software$" "$work/saver.log"; then
    pass "--device auto, $failing: one line says it draws in software"
  else
    fail "--device auto, $failing: no line about drawing in software"
  fi
  expect_animated_picture root "--device auto, $failing"
  stop_saver
  # gl: the no-3D-device message, no frame, the exit code of a saver that cannot draw.
  output=$(cd "$work" && env "$failing" timeout 10 "$saver" --device gl --root 2>&1)
  code=$?
  if [ "$code" = 1 ] && printf '%s\n' "$output" | grep -qx "Y-SkyPetals2: どうやら3Dデバイスが存在しないようですよ"; then
    pass "--device gl, $failing: the no-3D-device message and exit code 1"
  else
    fail "--device gl, $failing: exit code $code, output: $output"
  fi
done

# --- the settings panel ------------------------------------------------------

panel_window() { windows_named "Yuzo_pak's - GlimmerDash Version 0.0.1"; }
click_panel() { xdotool mousemove --window "$(panel_window)" "$1" "$2" click 1; sleep 0.3; }
panel_size() { xwininfo -id "$(panel_window)" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }
# A drag on the StartTime slider from x = 150 that leaves the panel and comes back to x = 200
# before the release: the panel does not capture the mouse, so it hears nothing outside.
drag_out_and_back() {
  local window
  window=$(panel_window)
  xdotool mousemove --window "$window" 150 72 sleep 0.2 mousedown 1 sleep 0.2 mousemove --window "$window" 600 72 \
    sleep 0.2 mousemove --window "$window" 600 300 sleep 0.2 mousemove --window "$window" 200 72 sleep 0.2 mouseup 1
  sleep 0.3
}

# What: the action; then the expected exit code and settings (none: no file);
# the switch, /c unless given.
panel_case() {
  local what=$1 action=$2 expected_code=$3 expected_settings=$4
  local switch=${5-/c}
  rm -rf "$work/run"
  start_saver $switch
  if ! wait_until 'panel_window' 10; then
    fail "panel, $what: no panel window"
    stop_saver
    return
  fi
  sleep 0.5
  eval "$action"
  await_exit 5
  [ "$code" = "$expected_code" ] && pass "panel, $what: exit code $code" || fail "panel, $what: exit code $code, not $expected_code"
  if [ "$expected_settings" = none ]; then
    [ -e "$work/run/Y-GD.ini" ] && fail "panel, $what: wrote Y-GD.ini" || pass "panel, $what: wrote nothing"
  elif cmp -s <(settings_file $expected_settings) "$work/run/Y-GD.ini"; then
    pass "panel, $what: Y-GD.ini holds $expected_settings"
  else
    fail "panel, $what: Y-GD.ini is not as designed:"
    cat -A "$work/run/Y-GD.ini" 2>&1 | sed 's/^/    /'
  fi
}

# SET and Cancel end the panel with the press's key-state word: 1 for a plain left click.
panel_case "/c, SET" 'size=$(panel_size); click_panel 100 120' 1 "0 30 0"
# The template's 194 x 95 dialog units in the base units of its font's stand-in (7 x 14), as under Wine.
[ "$size" = 340x166 ] && pass "panel: client area $size" || fail "panel: client area $size, not 340x166"
panel_case "a drag that leaves the panel and comes back, SET" 'drag_out_and_back; click_panel 100 120' 1 "0 70 0"
panel_case "right end cap, SET" 'click_panel 245 72; click_panel 100 120' 1 "0 31 0"
panel_case "DrawMode slider, FrameRate left end cap, SET" \
  'click_panel 200 52; click_panel 103 92; click_panel 100 120' 1 "1 30 1"
panel_case "Cancel" 'click_panel 200 52; click_panel 230 120' 1 none
panel_case "Enter" 'xdotool key Return' 1 none
panel_case "Esc" 'xdotool key Escape' 2 none
panel_case "close box" '"$helper" close "$(panel_window)"' 2 none
panel_case "no switch, SET" 'click_panel 100 120' 1 "0 30 0" ""
panel_case "--device gl /c, SET" 'click_panel 100 120' 1 "0 30 0" "--device gl /c"
start_parent 300 200
panel_case "/c:<window>, right end cap, SET" 'click_panel 245 72; click_panel 100 120' 1 "0 31 0" "/c:$parent_id"
kill "$parent_pid"

# --- exit codes --------------------------------------------------------------

for switch in /x /1 "/p 0" "/a 500"; do
  code=$(cd "$work" && timeout 10 "$saver" $switch >/dev/null 2>&1; echo $?)
  [ "$code" = 255 ] && pass "$switch: exit code 255" || fail "$switch: exit code $code, not 255"
  code=$(cd "$work" && DISPLAY= timeout 10 "$saver" $switch >/dev/null 2>&1; echo $?)
  [ "$code" = 255 ] && pass "$switch without a display: exit code 255" || fail "$switch without a display: $code"
done
code=$(cd "$work" && timeout 10 "$saver" /p 4000000000 >/dev/null 2>&1; echo $?)
[ "$code" = 255 ] && pass "/p with no such window: exit code 255" || fail "/p with no such window: exit code $code"
# No DISPLAY at all, and one that names no server.
for display in "" ":$((1000 + RANDOM % 1000))"; do
  for switch in /s "/c" "--root"; do
    message=$(cd "$work" && DISPLAY=$display timeout 10 "$saver" $switch 2>&1 >/dev/null)
    code=$?
    lines=$(printf '%s\n' "$message" | grep -c .)
    what="$switch without a display${display:+ (DISPLAY=$display)}"
    [ "$code" = 1 ] && [ "$lines" = 1 ] && pass "$what: one line and exit code 1" ||
      fail "$what: exit code $code, stderr: $message"
  done
done

# --- an 8-bit screen ---------------------------------------------------------

# Its default visual is PseudoColor; it offers a TrueColor one beside it, in
# which the saver's own windows show its picture. Another program's window in
# PseudoColor cannot: one line and exit code 1.
kill "$server"
wait "$server" 2>/dev/null
server=""
start_server 640x480x8
expect_lit() {  # <window> <what>
  local brightness
  import -window "$1" "$work/8bit.png" || { fail "$2: no screenshot"; return; }
  brightness=$(mean_brightness "$work/8bit.png")
  awk -v b="$brightness" 'BEGIN { exit !(b > 0.03) }' && pass "$2: lit (mean $brightness)" ||
    fail "$2: black picture (mean $brightness)"
}
start_saver /s
if wait_until 'windows_named "Screen Saver"' 10; then
  sleep 1.5
  expect_lit "$(windows_named "Screen Saver")" "/s on an 8-bit screen"
else
  fail "/s on an 8-bit screen: no window"
fi
stop_saver
start_parent 320 240
start_saver /p "$parent_id"
if wait_until 'windows_named Preview' 10; then
  sleep 1.5
  expect_lit "$(windows_named Preview)" "/p on an 8-bit screen"
else
  fail "/p on an 8-bit screen: no preview window"
fi
stop_saver
start_saver --window
if wait_until 'windows_named GlimmerDash' 10; then
  sleep 1.5
  expect_lit "$(windows_named GlimmerDash)" "--window on an 8-bit screen"
else
  fail "--window on an 8-bit screen: no window"
fi
stop_saver
for hack in "--window-id $parent_id" --root; do
  message=$(cd "$work" && timeout 10 "$saver" $hack 2>&1 >/dev/null)
  code=$?
  lines=$(printf '%s\n' "$message" | grep -c .)
  [ "$code" = 1 ] && [ "$lines" = 1 ] && grep -q "is not TrueColor" <<<"$message" &&
    pass "$hack on a PseudoColor window: one line and exit code 1" ||
    fail "$hack on a PseudoColor window: exit code $code, stderr: $message"
done
kill "$parent_pid"

if [ "$failures" -gt 0 ]; then
  echo "x11 e2e: $failures failed"
  exit 1
fi
echo "x11 e2e: all passed"
