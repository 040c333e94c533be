#!/usr/bin/env bash
# The trace command's contract: its line format, determinism and bad-argument exits.
set -u
trace=$1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

line='^frame=[0-9]+ steps=[0-9]+ countdown=[0-9]+ runners=[0-9]+ sparks=[0-9]+ angle=[-0-9.e]+ radius=-?[0-9]+ radiusTarget=-?[0-9]+ height=-?[0-9]+ heightTarget=-?[0-9]+ hold=-?[0-9]+ rng=[0-9]+ runnerSum=[-0-9.e+]+ sparkSum=[-0-9.e+]+$'
out=$("$trace" --frames 400 --seed 9 --start-time 5 --frame-rate 1)
[ "$(printf '%s\n' "$out" | wc -l)" -eq 400 ] || fail "expected 400 lines"
printf '%s\n' "$out" | grep -Evq "$line" && fail "a line does not match the format: $(printf '%s\n' "$out" | grep -Ev "$line" | head -1)"
printf '%s\n' "$out" | head -1 | grep -q '^frame=1 steps=2 ' || fail "first line: $(printf '%s\n' "$out" | head -1)"
[ "$out" = "$("$trace" --frames 400 --seed 9 --start-time 5 --frame-rate 1)" ] || fail "two runs differ"
[ "$out" != "$("$trace" --frames 400 --seed 10 --start-time 5 --frame-rate 1)" ] || fail "the seed changes nothing"

for bad in "" "--frames" "--frames 0" "--frames abc" "--frames 3 --bogus 1" "--frames 3 --seed" "--frames 3 --draw-mode 1.5"; do
  # shellcheck disable=SC2086
  stdout=$("$trace" $bad 2>/tmp/trace_cli_err.$$)
  code=$?
  [ $code -eq 2 ] || fail "'$bad' exited $code, not 2"
  [ -z "$stdout" ] || fail "'$bad' printed on stdout"
  [ "$(wc -l </tmp/trace_cli_err.$$)" -eq 1 ] || fail "'$bad' did not print one usage line"
done
rm -f /tmp/trace_cli_err.$$
"$trace" --help | grep -q "noise texture" || fail "--help does not explain the unseeded noise texture"

# Output that cannot be written: one line on stderr and a non-zero exit.
for args in "--frames 1000" "--help"; do
  # shellcheck disable=SC2086
  "$trace" $args >/dev/full 2>/tmp/trace_cli_err.$$
  code=$?
  [ $code -ne 0 ] || fail "'$args' into a full device exited 0"
  [ "$(wc -l </tmp/trace_cli_err.$$)" -eq 1 ] && grep -q "No space left on device" /tmp/trace_cli_err.$$ ||
    fail "'$args' into a full device said: $(cat /tmp/trace_cli_err.$$)"
done
rm -f /tmp/trace_cli_err.$$
if [ "$(id -u)" -eq 0 ] && unshare -m true 2>/dev/null; then
  # A 64 KiB tmpfs of its own fills up part way through the trace.
  disk=$(mktemp -d)
  mkdir "$disk/mount"
  unshare -m bash -c 'mount -t tmpfs -o size=64k tmpfs "$1/mount" && "$2" --frames 1000 >"$1/mount/trace" 2>"$1/err"
                      echo $? >"$1/code"' _ "$disk" "$trace"
  [ "$(cat "$disk/code")" != 0 ] || fail "a trace onto a full disk exited 0"
  [ "$(wc -l <"$disk/err")" -eq 1 ] && grep -q "No space left on device" "$disk/err" ||
    fail "a trace onto a full disk said: $(cat "$disk/err")"
  rm -rf "$disk"
else
  echo "trace_cli: no full disk of its own here (needs root and a mount namespace); not tried"
fi

[ $failures -eq 0 ] && echo "trace_cli: all checks passed"
exit $((failures > 0))
