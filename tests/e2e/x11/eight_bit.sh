# Sourced by run_all.sh: an 8-bit PseudoColor screen with a TrueColor visual beside it.
# Its default visual is PseudoColor; it offers a TrueColor one beside it, in
# which the saver's own windows show its picture. Another program's window in
# PseudoColor cannot: one line and exit code 1.
kill "$server"
wait "$server" 2>/dev/null
server=""
start_server 640x480x8
expect_lit() {  # <window> <what>
  local brightness
  # Bounded only against a hang: a loaded machine takes its time to draw.
  wait_until "import -window '$1' '$work/8bit.png' && lit_picture '$work/8bit.png'" 15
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
