# Sourced by run_all.sh: exit codes of switches without a display.
for switch in /x /1 "/p 0" "/a 500" -bogus; do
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
