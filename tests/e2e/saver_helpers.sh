# shellcheck shell=bash
# Shared by the X11 and Wayland end-to-end libraries (each sources it):
# waiting for the saver started in $saver_pid, and the settings file SET writes.

# shellcheck source=../support/child_process.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/child_process.sh"

running() { [ -n "${saver_pid:-}" ] && child_running "$saver_pid"; }

# Waits up to $1 seconds for the saver to end; its exit code, or "running", in $code.
# (Not in a subshell: only this shell can collect its children's exit codes.)
await_exit() {
  local deadline=$((SECONDS + $1))
  while running && [ $SECONDS -lt "$deadline" ]; do sleep 0.1; done
  if running; then
    code=running
    return
  fi
  wait "$saver_pid"
  # shellcheck disable=SC2034 # read by the caller
  code=$?
  saver_pid=""
}

# The seven strings SET writes, with the given DrawMode, StartTime and FrameRate.
settings_file() {
  printf '//Yuzo_pak'"'"'s - GlimmerDash Option Datafile\n'
  printf '///////////////////////////////////////////////////\n'
  printf 'DrawMode=%d\nStartTime=%d\nFrameRate=%d\n' "$1" "$2" "$3"
  printf '\n//FrameRate (0 1/30Sec (1 1/15Sec (2 1/10Sec\n'
  printf '\n//Default:0,30,0\n'
}
