#!/usr/bin/env bash
# Installs the Debian packages of the named lists that are missing:
#   scripts/install-deps.sh run          scripts/packages-run.txt: building and running the saver
#   scripts/install-deps.sh run test     and scripts/packages-test.txt: the tests and benchmarks
#   scripts/install-deps.sh run package  and scripts/packages-package.txt: the Debian package
#   scripts/install-deps.sh run windows  and scripts/packages-windows.txt: the Windows saver and its downloads
# Idempotent: with everything present it does nothing and needs no network. Installing needs root
# or sudo. apt's output goes to build/install-deps.log, shown only when apt fails.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -gt 0 ] || { echo "usage: $0 run|test|package|windows..." >&2; exit 2; }
wanted=()
read_list() { mapfile -t -O ${#wanted[@]} wanted < <(grep -v '^\s*#' "$1" | sed 's/\s*#.*//' | grep -v '^\s*$'); }
# Packages only one Debian release has are in packages-LIST-CODENAME.txt (trixie, say) beside the list.
codename=$(. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}")
for list in "$@"; do
  [ -f "$here/packages-$list.txt" ] || { echo "no package list $here/packages-$list.txt" >&2; exit 2; }
  read_list "$here/packages-$list.txt"
  [ -n "$codename" ] && [ -f "$here/packages-$list-$codename.txt" ] && read_list "$here/packages-$list-$codename.txt"
done
missing=()
for package in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || {
    echo "install-deps: ${#missing[@]} Debian packages to install, which needs root: run this as root, or install sudo" >&2
    exit 1
  }
  sudo="sudo"
fi
log="$(dirname "$here")/build/install-deps.log"
mkdir -p "$(dirname "$log")"
echo "install-deps: installing ${#missing[@]} Debian packages (apt's output in $log)"
export DEBIAN_FRONTEND=noninteractive
if ! { $sudo apt-get update -q && $sudo apt-get install -y --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "install-deps: apt failed; its whole output is in $log" >&2
  exit 1
fi
