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

[ $failures -eq 0 ] && echo "trace_cli: all checks passed"
exit $((failures > 0))
