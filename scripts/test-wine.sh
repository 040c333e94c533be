#!/usr/bin/env bash
# The Windows screen saver: cross-builds build/win64 and build/win32 with
# MinGW-w64 and packs the installers and the zip (scripts/package-windows.sh),
# then runs the tests under Wine in a private Xvfb: the x86_64
# build on the system's Wine, then the i686 build on a 32-bit Wine unpacked
# into build/wine-i386. Needs the native build/native for the trace and the
# picture comparison.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/package-windows.sh" >/dev/null
packages=$top/build/windows-packages
status=0
echo "== Windows screen saver under Wine: x86_64"
timeout 1200 "$top/tests/e2e/wine/run_all.sh" --packages "$packages" "$top/build/win64" "$top/build/native" || status=1
if [ -f "$top/build/win32/GlimmerDash.scr" ]; then
  "$top/scripts/unpack-wine32.sh" "$top/build/wine-i386"
  echo "== Windows screen saver under Wine: i686"
  timeout 1200 "$top/tests/e2e/wine/run_all.sh" --wine32 "$top/build/wine-i386" --reference "$top/build/win64" --packages "$packages" \
    "$top/build/win32" "$top/build/native" || status=1
fi
exit $status
