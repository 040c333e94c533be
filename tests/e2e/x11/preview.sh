# Sourced by run_all.sh: the preview inside another program's window.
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
