# Sourced by run_all.sh: command lines copied from other hacks: xscreensaver's
# and the X toolkit's options, and the first letter of any other option.

# Arguments, then the title of the window that must appear.
while IFS='|' read -r arguments title; do
  # shellcheck disable=SC2086
  start_saver $arguments
  if wait_until "windows_named \"$title\"" 10; then
    pass "'$arguments': a window titled \"$title\""
  else
    fail "'$arguments': no window titled \"$title\""
  fi
  stop_saver
done <<'CASES'
-delay 20000|GlimmerDash
-sync|GlimmerDash
-visual default -install -mono -fg white -bg black|GlimmerDash
-speed 2|Screen Saver
-size 3|Screen Saver
-count 5|Yuzo_pak's - GlimmerDash Version 0.0.1
-cycles 10|Yuzo_pak's - GlimmerDash Version 0.0.1
CASES

start_parent 320 240
start_saver --window-id "$parent_id" -delay 20000
sleep 2
if running; then
  expect_animated_picture "$parent_id" "--window-id with -delay"
else
  fail "--window-id with -delay: ended at once"
fi
kill "$parent_pid"
stop_saver

# -geometry, on run_all.sh's 800x600 screen without a window manager: the window is where it asked to be.
# -display names the server, with DISPLAY naming none.
while IFS='|' read -r geometry expected; do
  # The server can hold the last saver's window a moment after that saver has ended.
  wait_until '! windows_named GlimmerDash' 10
  start_saver -geometry "$geometry"
  if wait_until 'windows_named GlimmerDash' 10; then
    placed=$(xwininfo -id "$(windows_named GlimmerDash)" |
      awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 } /Width:/ { w = $2 }
           /Height:/ { h = $2 } END { print w "x" h "+" x "+" y }')
    [ "$placed" = "$expected" ] && pass "-geometry $geometry: $placed" ||
      fail "-geometry $geometry: $placed, not $expected"
  else
    fail "-geometry $geometry: no window"
  fi
  stop_saver
done <<'CASES'
320x200+10+20|320x200+10+20
320x200-0-0|320x200+480+400
=200x100-30+40|200x100+570+40
CASES

display=$DISPLAY
mkdir -p "$work/run"
(cd "$work/run" && DISPLAY= exec timeout 60 "$saver" -display "$display" --window) >"$work/saver.log" 2>&1 &
saver_pid=$!
children+=("$saver_pid")
wait_until 'windows_named GlimmerDash' 10 && pass "-display $display without DISPLAY: the window opens there" ||
  fail "-display $display without DISPLAY: no window"
stop_saver
nowhere=":$((1000 + RANDOM % 1000))"
message=$(cd "$work" && timeout 10 "$saver" -display "$nowhere" /s 2>&1 >/dev/null)
code=$?
[ "$code" = 1 ] && [ "$message" = "glimmerdash: cannot open the X display \"$nowhere\"" ] &&
  pass "-display $nowhere: one line naming it, exit code 1" || fail "-display $nowhere: exit code $code, stderr: $message"
