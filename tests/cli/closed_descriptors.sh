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

# glimmerdash-render, every descriptor closed, while it writes a large frame.
"$render" --out frames --size 4096x4096 <&- >&- 2>&- &
pid=$!
pids+=($pid)
for _ in $(seq 200); do ls frames 2>/dev/null | grep -q partial && break; sleep 0.02; done
descriptors_are "glimmerdash-render" $pid "null null null "
wait $pid || fail "glimmerdash-render with closed descriptors exited $?"
[ -f frames/frame-000001.png ] || fail "glimmerdash-render with closed descriptors wrote no frame"

# glimmerdash-trace with stdin and stderr closed, held up on a full pipe.
mkfifo slow
"$trace" --frames 100000000 <&- 2>&- >slow &
pid=$!
pids+=($pid)
exec 4<slow
sleep 0.3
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
    DISPLAY=":$(cat display)" MESA_GL_VERSION_OVERRIDE=3.0 timeout 20 "$saver" --window --device gl 2>&-
    code=$?
    [ $code -eq 1 ] || fail "glimmerdash --window --device gl 2>&- without GL 3.3: exit $code, not 1"
    # The same for the panel: a SET that fails (a folder in the settings
    # file's place) says so and ends the panel.
    mkdir -p panel/Y-GD.ini
    screen=":$(cat display)"
    (cd panel && DISPLAY=$screen exec timeout 20 "$saver" /c 2>&-) &
    panel_pid=$!
    pids+=($panel_pid)
    panel=""
    for _ in $(seq 100); do
      panel=$(DISPLAY=$screen xdotool search --name "GlimmerDash Version" 2>/dev/null | head -1)
      [ -n "$panel" ] && break
      sleep 0.1
    done
    if [ -n "$panel" ]; then
      sleep 0.5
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
