#!/usr/bin/env bash
# The Windows screen saver under Wine in a private Xvfb:
#   tests/e2e/wine/run_all.sh [--wine32 <folder> --reference <x86_64 build tree>] \
#     [--packages <folder>] <windows build tree> <native build tree>
# With --wine32 the tree's i686 programs run on the 32-bit Wine unpacked in
# <folder> (scripts/unpack-wine32.sh), and their Direct3D pictures are also
# compared with the x86_64 tree's, which must have run first. With --packages
# the installers and the zip in <folder> (scripts/package-windows.sh) are tried too.
# Skips (exit 0) only when Wine cannot run a Windows program here at all.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
# shellcheck source=../../support/child_process.sh
. "$here/../../support/child_process.sh"
. "$here/../two_monitors.sh"
for part in resources installer fullscreen preview switches panel panel_dpi logo settings_location device_failure platform trace parity monitors; do
  . "$here/$part.sh"
done

wine32_root="" reference_tree="" packages=""
while [ $# -gt 2 ]; do
  case $1 in
    --wine32) wine32_root=$2 ;;
    --reference) reference_tree=$(cd "$2" && pwd) ;;
    --packages) packages=$(cd "$2" && pwd) ;;
    *) echo "run_all.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift 2
done
native_tree=$(cd "$2" && pwd)
wine_select "$wine32_root"
rm -rf "$1/wine-work"
wine_session_start "$1"
if ! wine_can_run; then
  say "SKIP: Wine cannot run Windows programs on this machine"
  exit 0
fi
only=${GLIMMERDASH_WINE_TESTS:-resources fullscreen preview switches panel panel_dpi panel_fit logo_fallback_face settings_location settings_unwritable settings_hostile device_failure fault_guard password_libraries ${packages:+installer} trace parity monitors}
for name in $only; do
  [ "$name" = monitors ] || "test_$name"
done
if [[ " $only " == *" parity "* ]]; then
  wine_session_stop
  wine_session_start "$1" 1920x1080
  test_parity
fi
# On a server of its own, so last.
if [[ " $only " == *" monitors "* ]]; then
  test_monitors
fi
# Each run makes its prefix afresh: leave none of its 600 MB behind.
wine_session_stop
rm -rf "$WINEPREFIX"
if [ "$failures" -gt 0 ]; then
  say "$failures Wine check(s) failed; screenshots and logs in $work"
  exit 1
fi
say "all Wine checks passed; screenshots in $work"
