#!/usr/bin/env bash
# Runs the saver. For now the headless simulation trace of its first frames.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh" >/dev/null
exec "$top/build/native/glimmerdash-trace" --frames 300 "$@"
