#!/usr/bin/env bash
# Makes one Windows installer with wixl from resources/windows/glimmerdash.wxs:
#   scripts/windows-installer.sh x64|x86 <version> <GlimmerDash.scr> <output .msi>
# Each one made has a product code of its own; it replaces an installed one of
# the same or an earlier version and is refused where a newer one is installed.
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: $0 x64|x86 <version> <GlimmerDash.scr> <output .msi>" >&2; exit 2; }
arch=$1 version=$2
source=$(cd "$(dirname "$0")/../resources/windows" && pwd)/glimmerdash.wxs
out=$(realpath -m "$4")
# The end of the replaced versions' range, just above this one.
next=$(awk -F. '{ print $1 "." $2 "." $3 + 1 }' <<<"$version")
# wixl finds a file's Source only by a path relative to the current folder.
cd "$(dirname "$3")"
wixl -a "$arch" -D Arch="$arch" -D Version="$version" -D NextBuild="$next" -D Scr="$(basename "$3")" -o "$out" "$source"
