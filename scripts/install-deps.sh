#!/usr/bin/env bash
# Installs the Debian packages of the named lists that are missing:
#   scripts/install-deps.sh run        scripts/packages-run.txt: building and running the saver
#   scripts/install-deps.sh run test   and scripts/packages-test.txt: the tests and benchmarks
#   scripts/install-deps.sh run package  and scripts/packages-package.txt: the Debian package
# Idempotent: with everything present it does nothing and needs no network.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -gt 0 ] || { echo "usage: $0 run|test|package..." >&2; exit 2; }
wanted=()
for list in "$@"; do
  [ -f "$here/packages-$list.txt" ] || { echo "no package list $here/packages-$list.txt" >&2; exit 2; }
  mapfile -t -O ${#wanted[@]} wanted < <(grep -v '^\s*#' "$here/packages-$list.txt" | sed 's/\s*#.*//' |
    grep -v '^\s*$')
done
missing=()
for package in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
