#!/usr/bin/env bash
# The Windows screen saver under Wine in a private Xvfb:
#   tests/e2e/wine/run_all.sh <windows build tree> <native build tree>
# Skips (exit 0) only when Wine cannot run a Windows program here at all.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
for part in fullscreen preview switches panel settings_location device_failure platform parity; do
  . "$here/$part.sh"
done

wine_session_start "$1"
native_tree=$(cd "$2" && pwd)
if ! wine_can_run; then
  say "SKIP: Wine cannot run Windows programs on this machine"
  exit 0
fi
only=${GLIMMERDASH_WINE_TESTS:-fullscreen preview switches panel settings_location settings_unwritable settings_hostile device_failure fault_guard password_libraries parity}
for name in $only; do
  "test_$name"
done
if [ "$failures" -gt 0 ]; then
  say "$failures Wine check(s) failed; screenshots and logs in $work"
  exit 1
fi
say "all Wine checks passed; screenshots in $work"
