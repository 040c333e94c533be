# shellcheck shell=bash
# Sourced by the test scripts that signal the processes they started.

# Whether <pid> is still a running child of this (sub)shell. Bash reaps a
# background child as soon as it ends, and on a busy machine its number soon
# belongs to another program, which a kill by the old number would hit.
child_running() {  # <pid>
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }  # after the command's name, which may hold blanks
  # shellcheck disable=SC2086 # the state and the parent's pid, as words
  set -- $stat
  [ "$2" = "$BASHPID" ] && [ "$1" != Z ]
}
