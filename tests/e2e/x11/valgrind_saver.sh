#!/usr/bin/env bash
# The full-screen saver under valgrind's leak check on a small virtual screen:
# 40 s of animated frames (about 240 at valgrind's pace), then a key press
# ends it the normal way.
# Any definite or indirect leak, or any memory error, fails the check.
# usage: valgrind_saver.sh BUILD_DIR   (holding glimmerdash)
set -uo pipefail

build=$(cd "${1:?usage: valgrind_saver.sh BUILD_DIR}" && pwd)
saver=$build/glimmerdash
[ -x "$saver" ] || { echo "missing $saver: build it first" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "valgrind is missing: run scripts/install-deps.sh" >&2; exit 2; }

work=$(mktemp -d)
server=""
saver_pid=""
cleanup() {
  [ -n "$saver_pid" ] && kill "$saver_pid" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  [ -s "$work/valgrind.log" ] && sed 's/^/    valgrind: /' "$work/valgrind.log"
  [ -s "$work/saver.log" ] && sed 's/^/    saver: /' "$work/saver.log"
  exit 1
}

# The server picks a free display number itself, so parallel suites cannot collide.
Xvfb -displayfd 3 -screen 0 320x240x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 2; }
export DISPLAY=":$(cat "$work/display")"
unset XSCREENSAVER_WINDOW

# Not an exit code of the saver's own, so a finding cannot pass for one.
findings_code=99
# The software device, which --device auto takes here anyway: the question
# whether GL's renderer is a hardware one would load Mesa, whose dlopen of
# its own libraries valgrind reports as reads past a string's end.
mkdir -p "$work/run"
(cd "$work/run" && exec timeout 180 valgrind --quiet --leak-check=full --show-leak-kinds=definite,indirect \
  --errors-for-leak-kinds=definite,indirect --error-exitcode=$findings_code "$saver" --device soft /s) \
  >"$work/saver.log" 2>"$work/valgrind.log" &
saver_pid=$!
running() { kill -0 "$saver_pid" 2>/dev/null; }

# Valgrind starts slowly: up to a minute for the window.
deadline=$((SECONDS + 60))
until xdotool search --name '^Screen Saver$' >/dev/null 2>&1; do
  running || fail "the saver ended before its window appeared"
  [ $SECONDS -ge $deadline ] && fail "no window titled \"Screen Saver\" within 60 s"
  sleep 0.5
done

# Frames drawn, not a stalled first one: the screen changes between 30 and 40 s.
sleep 30
import -window root "$work/a.png"
sleep 10
import -window root "$work/b.png"
running || fail "the saver ended by itself"
changed=$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 | cut -d' ' -f1)
[ "${changed:-0}" -gt 500 ] || fail "the picture did not change over 10 s ($changed pixels)"

xdotool key space
# The leak check at the end takes valgrind a while.
deadline=$((SECONDS + 60))
while running && [ $SECONDS -lt $deadline ]; do sleep 0.2; done
running && fail "a key press did not end the saver within 60 s"
wait "$saver_pid"
code=$?
saver_pid=""
case $code in
  0) echo "ok: 40 s of /s under valgrind, ended by a key press: no leak, no memory error" ;;
  "$findings_code") fail "valgrind found leaks or memory errors" ;;
  *) fail "the saver under valgrind ended with $code" ;;
esac
