# Sourced by run_all.sh: xscreensaver's window modes, resizing, the device's failure messages.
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
# A picture of <window>, in <file>, at 600x450 and lit below the old corner.
fills_resized() {  # <window> <file.png>
  import -window "$1" "$2" && [ "$(identify -format '%wx%h' "$2")" = 600x450 ] &&
    awk -v b="$(convert "$2" -crop 600x300+0+150 -colorspace Gray -format '%[fx:mean]' info:)" 'BEGIN { exit !(b > 0.03) }'
}
expect_follows_resize() {  # <window> <what>
  local window=$1 what="$2, resized from 200x150 to 600x450"
  sleep 1
  xdotool windowsize "$window" 600 450
  # Bounded only against a hang: a loaded machine takes its time to redraw.
  wait_until "fills_resized '$window' '$work/a.png'" 15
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
