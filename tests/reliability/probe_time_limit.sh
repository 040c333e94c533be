#!/usr/bin/env bash
# The OpenGL question of --device auto, asked in a child process, has a time
# limit: a child that hangs (here in XOpenDisplay, through a preloaded library)
# is killed and reaped after 3 s and the saver draws in software; and a saver
# killed while it waits takes the child with it.
# usage: probe_time_limit.sh GLIMMERDASH HANGING_LIBRARY
set -u
saver=$1
shim=$2
. "$(dirname "$0")/../support/work_folder.sh"

Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>display 2>xvfb.log &
pids+=($!)
for _ in $(seq 100); do [ -s display ] && break; sleep 0.1; done
[ -s display ] || { echo "Xvfb did not start:"; cat xvfb.log; exit 2; }
export DISPLAY=":$(cat display)"

# Waits up to $2 tenths of a second for the command in $1 to succeed.
within() { for _ in $(seq "$2"); do eval "$1" && return 0; sleep 0.1; done; return 1; }
state() { awk '{print $3}' "/proc/$(cat child)/stat" 2>/dev/null; }
# Asleep in the preloaded XOpenDisplay, which wrote its pid first.
hanging() { [ -s child ] && [ "$(state)" = S ]; }
# Reaped: the saver waited for it.
gone() { [ ! -e "/proc/$(cat child)" ]; }
# Killed: gone, or a zombie that only its new parent (init) has yet to reap,
# which a busy init can take seconds to do.
dead() { gone || [ "$(state)" = Z ]; }

expected='glimmerdash: no OpenGL (the question took longer than 3 s); drawing in software'
for mode in "--window" "/s"; do
  rm -f child err
  # shellcheck disable=SC2086
  GLIMMERDASH_HUNG_CHILD=$PWD/child LD_PRELOAD=$shim "$saver" $mode --device auto 2>err &
  saver_pid=$!
  pids+=($saver_pid)
  # The bounds below only guard against a hang: a loaded machine may take
  # seconds to start the saver, and the line comes 3 s after the question.
  within hanging 300 || fail "$mode: the question's child does not hang"
  within '[ -s err ]' 300 || fail "$mode: no line after 30 s"
  [ "$(cat err)" = "$expected" ] || fail "$mode: said: $(cat err)"
  within gone 10 || fail "$mode: the hung child was not reaped"
  within 'xwininfo -root -tree | grep -q "(\"glimmerdash\" "' 300 ||
    fail "$mode: no window after the question"
  kill -0 $saver_pid 2>/dev/null || fail "$mode: the saver ended"
  kill $saver_pid 2>/dev/null
  wait $saver_pid 2>/dev/null
done

# The saver killed while it waits: the hung child goes too.
rm -f child err
GLIMMERDASH_HUNG_CHILD=$PWD/child LD_PRELOAD=$shim "$saver" --window --device auto 2>err &
saver_pid=$!
pids+=($saver_pid)
within hanging 300 || fail "the question's child does not hang"
kill -9 $saver_pid
wait $saver_pid 2>/dev/null
within dead 100 || fail "the hung child outlived the saver killed while it waited"

[ $failures -eq 0 ] && echo "probe_time_limit: all checks passed"
exit $((failures > 0))
