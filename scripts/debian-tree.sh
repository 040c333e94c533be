#!/usr/bin/env bash
# Runs a command as root in a clean clone of this checkout inside a minimal Debian tree of the release
# named (debootstrap --variant=minbase, with git), with CI=true, then removes the tree:
#   scripts/debian-tree.sh [--package FILE.deb] RELEASE COMMAND
#   e.g. scripts/debian-tree.sh trixie scripts/test.sh
# --package copies a built .deb into the tree, named by GLIMMERDASH_PACKAGE there (scripts/test-package.sh
# then tests that one rather than building its own).
# The tree is made in build/debian-RELEASE and removed when the command ends. Exits 77, after
# one line saying why, when it cannot be made here: not root, or no debootstrap to be had.
# X servers in the tree share this machine's abstract sockets: run it while no other suite runs.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd -P)
package=""
if [ "${1:-}" = --package ]; then
  package=$(readlink -f "$2")
  shift 2
fi
[ $# -eq 2 ] || { echo "usage: $0 [--package FILE.deb] RELEASE COMMAND" >&2; exit 2; }
release=$1 command=$2

cannot() { echo "debian-tree: no Debian $release tree: $*"; exit 77; }
[ "$(id -u)" -eq 0 ] || cannot "making one needs root"
if ! command -v debootstrap >/dev/null; then
  { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap; } >/dev/null 2>&1 ||
    cannot "debootstrap is not installed and apt could not install it"
fi
# The mirror this machine's apt uses.
mirror=$(sed -n 's/^URIs:[[:space:]]*\([^[:space:]]*\).*/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -1)
[ -n "$mirror" ] || mirror=$(awk '$1 == "deb" { print $2; exit }' /etc/apt/sources.list 2>/dev/null)
[ -n "$mirror" ] || mirror=http://deb.debian.org/debian

tree=$top/build/debian-$release
mounted_under_tree() { awk -v t="$tree/" 'index($2, t) == 1' /proc/self/mounts | grep -q .; }
remove_tree() {
  # Never remove through a mount that is still there: it would reach this machine's /dev.
  if mounted_under_tree; then
    echo "debian-tree: $tree left in place: something is still mounted under it" >&2
  else
    rm -rf --one-file-system "$tree"
  fi
}

[ -d "$tree" ] && remove_tree
[ -d "$tree" ] && exit 2
trap remove_tree EXIT
mkdir -p "$top/build"
echo "debian-tree: making a minimal Debian $release tree in $tree from $mirror"
debootstrap --variant=minbase --include=git,ca-certificates "$release" "$tree" "$mirror" \
  >"$top/build/debian-$release.log" 2>&1 ||
  { echo "debian-tree: debootstrap failed:"; tail -5 "$top/build/debian-$release.log"; exit 2; }
cp /etc/resolv.conf "$tree/etc/resolv.conf"
git clone -q "$top" "$tree/root/project" || exit 2
environment=(HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin CI=true LANG=C.UTF-8)
if [ -n "$package" ]; then
  cp "$package" "$tree/root/"
  environment+=("GLIMMERDASH_PACKAGE=/root/$(basename "$package")")
fi
# Namespaces of its own: a pkill in the tree cannot reach this machine's processes, whatever the command
# leaves running ends with it, and the tree's mounts never appear on this machine, so none can be left.
# The namespace's first process gets no signal it does not handle, so it ends on one itself, and the
# kernel then ends every process in the tree. The command, started in the background, would ignore
# SIGINT and SIGQUIT.
unshare --mount --pid --fork --kill-child --mount-proc="$tree/proc" bash -c '
  tree=$1 && shift &&
    mount --bind /dev "$tree/dev" && mount --bind /dev/pts "$tree/dev/pts" &&
    mount -t tmpfs tmpfs "$tree/dev/shm" && mount -t sysfs sysfs "$tree/sys" || exit 2
  trap "exit 143" TERM INT HUP
  (trap - INT QUIT && exec chroot "$tree" "$@") &
  wait $!' mount-tree "$tree" \
  env -i "${environment[@]}" bash -c "cd /root/project && $command" </dev/null
