#!/usr/bin/env bash
# A program started with stdin, stdout or stderr closed has /dev/null on that
# number before it opens anything, so that no file or connection it opens
# takes it; using one still fails as on a closed descriptor.
# usage: closed_descriptors.sh GLIMMERDASH-RENDER GLIMMERDASH-TRACE [GLIMMERDASH]
set -u
render=$1
trace=$2
saver=${3:-}
. "$(dirname "$0")/../support/work_folder.sh"

# Checks what descriptors 0 to 2 of process $2 are, while it runs: "null" or "other".
descriptors_are() {
  local what=$1 pid=$2 expected=$3 seen="" fd target
  for fd in 0 1 2; do
    target=$(readlink "/proc/$pid/fd/$fd" 2>/dev/null)
    if [ "$target" = /dev/null ]; then seen+="null "; else seen+="other "; fi
  done
  [ "$seen" = "$expected" ] || fail "$what: descriptors 0 to 2 are $seen, not $expected"
}

# glimmerdash-render, every descriptor closed, writing a large frame.
"$render" --out frames --size 4096x4096 <&- >&- 2>&-
code=$?
[ $code -eq 0 ] || fail "glimmerdash-render with closed descriptors exited $code"
[ -f frames/frame-000001.png ] || fail "glimmerdash-render with closed descriptors wrote no frame"

# And while it runs, held up writing its panel into a FIFO whose pipe is full:
# the test holds both of the FIFO's ends (so the program's open does not wait)
# and fills the pipe first, so the program runs until the test reads.
"$render" --panel reference.png || fail "glimmerdash-render --panel exited $?"
mkfifo held
exec 5<>held
dd if=/dev/zero of=/dev/fd/5 bs=4096 count=1024 oflag=nonblock status=none 2>/dev/null
"$render" --panel held <&- >&- 2>&- 5>&- &
pid=$!
pids+=($pid)
held=$(pwd -P)/held
holds_fifo() {
  local fd
  for fd in /proc/"$1"/fd/*; do [ "$(readlink "$fd")" = "$held" ] && return 0; done
  return 1
}
# Bounded only against a hang.
for _ in $(seq 300); do holds_fifo $pid && break; sleep 0.1; done
if holds_fifo $pid; then
  descriptors_are "glimmerdash-render" $pid "null null null "
else
  fail "glimmerdash-render --panel into a FIFO did not open it"
fi
exec 6<held  # a reader of its own, so the program's writes never lose theirs
exec 5<&-
cat <&6 >from-fifo
exec 6<&-
wait $pid || fail "glimmerdash-render --panel with closed descriptors exited $?"
tail -c "$(stat -c %s reference.png)" from-fifo | cmp -s - reference.png ||
  fail "glimmerdash-render --panel with closed descriptors: the FIFO did not get the picture"

# glimmerdash-trace with stdin and stderr closed, held up on a full pipe.
mkfifo slow
"$trace" --frames 100000000 <&- 2>&- >slow &
pid=$!
pids+=($pid)
exec 4<slow
# Its first byte: it has started; it then fills the pipe and waits.
IFS= read -r -n 1 -t 30 -u 4 _ || fail "glimmerdash-trace wrote nothing"
descriptors_are "glimmerdash-trace" $pid "null other null "
exec 4<&-
wait $pid 2>/dev/null

# Using one still fails: a closed stdout is an output that cannot be written.
for program in "$render" "$trace"; do
  "$program" --help >&- 2>err
  code=$?
  [ $code -ne 0 ] && [ "$(wc -l <err)" -eq 1 ] && grep -q "cannot write the output: Bad file descriptor" err ||
    fail "$(basename "$program") --help >&-: exit $code, said: $(cat err)"
done

if [ -n "$saver" ]; then
  "$saver" --help >&- 2>err
  code=$?
  [ $code -ne 0 ] && [ "$(wc -l <err)" -eq 1 ] && grep -q "cannot write the output: Bad file descriptor" err ||
    fail "glimmerdash --help >&-: exit $code, said: $(cat err)"
  # The saver's failure lines, with stderr closed, must not go into its X
  # connection: GL that cannot start ends the run with exit code 1.
  Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>display 2>xvfb.log &
  pids+=($!)
  for _ in $(seq 100); do [ -s display ] && break; sleep 0.1; done
  if [ -s display ]; then
    DISPLAY=":$(cat display)" MESA_GL_VERSION_OVERRIDE=3.0 timeout 60 "$saver" --window --device gl 2>&-
    code=$?
    [ $code -eq 1 ] || fail "glimmerdash --window --device gl 2>&- without GL 3.3: exit $code, not 1"
    # The same for the panel: a SET that fails (a folder in the settings
    # file's place) says so and ends the panel.
    mkdir -p panel/Y-GD.ini
    screen=":$(cat display)"
    (cd panel && DISPLAY=$screen exec timeout 60 "$saver" /c 2>&-) &
    panel_pid=$!
    pids+=($panel_pid)
    panel=""
    for _ in $(seq 100); do
      panel=$(DISPLAY=$screen xdotool search --name "GlimmerDash Version" 2>/dev/null | head -1)
      [ -n "$panel" ] && break
      sleep 0.1
    done
    # Mapped: a click before that would reach no window.
    for _ in $(seq 100); do
      [ -n "$panel" ] && DISPLAY=$screen xwininfo -id "$panel" 2>/dev/null | grep -q IsViewable && break
      sleep 0.1
    done
    if [ -n "$panel" ]; then
      DISPLAY=$screen xdotool mousemove --window "$panel" 100 120 click 1  # SET
      wait $panel_pid
      code=$?
      [ $code -eq 1 ] || fail "glimmerdash /c 2>&-, a SET that failed: exit $code, not 1 (124: the panel stayed up)"
      [ -d panel/Y-GD.ini ] && [ -z "$(ls -A panel/Y-GD.ini)" ] && [ "$(ls -A panel)" = Y-GD.ini ] ||
        fail "glimmerdash /c 2>&-: a failed SET changed the folder: $(find panel | tr '\n' ' ')"
    else
      fail "glimmerdash /c 2>&-: no panel window"
    fi
  else
    fail "Xvfb did not start: $(cat xvfb.log)"
  fi
fi

[ $failures -eq 0 ] && echo "closed_descriptors: all checks passed"
exit $((failures > 0))
