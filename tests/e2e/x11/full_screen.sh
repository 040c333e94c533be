# Sourced by run_all.sh: the full-screen saver: what ends it, the grabs, a second start.
# The saver holds both grabs: only then does input reach it wherever the pointer is.
grabs_held() { [ "$("$helper" try-grab)" = "keyboard AlreadyGrabbed, pointer AlreadyGrabbed" ]; }
full_screen_ends_on() {
  local what=$1
  shift
  start_saver /s
  if ! wait_until 'windows_named "Screen Saver"' 10; then
    fail "/s: no window titled \"Screen Saver\""
    stop_saver
    return
  fi
  wait_until grabs_held 10
  "$@"
  await_exit 10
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
if wait_until 'grep -q released "$work/grab.txt"' 5 && running; then
  wait_until grabs_held 10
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
await_exit 30
if [ "$code" = 0 ] && grep -qx "glimmerdash: another program holds the keyboard and the pointer" "$work/saver.log"; then
  pass "/s under another program's grabs for good: says so and ends with 0"
else
  fail "/s under another program's grabs for good: exit code $code"
fi
stop_saver
kill "$grabber_pid"
