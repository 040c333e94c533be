#!/usr/bin/env bash
# The Windows screen saver: cross-builds build/win64 (and build/win32) with
# MinGW-w64, then runs the tests under Wine in a private Xvfb. Needs the
# native build/native/glimmerdash-render for the picture comparison.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/build-windows.sh"
echo "== Windows screen saver under Wine"
timeout 1200 "$top/tests/e2e/wine/run_all.sh" "$top/build/win64" "$top/build/native"
