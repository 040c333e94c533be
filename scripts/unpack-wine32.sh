#!/usr/bin/env bash
# Unpacks Debian's 32-bit Wine into a private folder for the tests of the i686 saver:
#   scripts/unpack-wine32.sh <folder>
# The i386 packages of the installed Wine version and their libraries are fetched with apt
# under a private state (its own package lists, an empty status, i386 as the only
# architecture) and unpacked with dpkg -x. The system's architectures, packages and versions
# stay as they are: adding i386 to dpkg instead would pull shared amd64 libraries along to
# keep both architectures in step. The loader /lib/ld-linux.so.2 and libc come from the host's
# libc6-i386. Idempotent: a complete folder is left alone, without network.
set -euo pipefail
root=$(realpath -m "$1")
version=$(dpkg-query -W -f='${Version}' wine64 2>/dev/null) || { echo "unpack-wine32: wine64 is not installed" >&2; exit 1; }
# Wine itself, and what its X11 driver and Direct3D open at run time (OpenGL on Mesa's
# software renderer, the X extensions) rather than link.
packages=("wine32=$version" "libwine=$version" libgl1 libgl1-mesa-dri
  libxrender1 libxrandr2 libxi6 libxcursor1 libxcomposite1 libxfixes3 libxinerama1 libxxf86vm1)
stamp="$root/.unpacked"
wanted="${packages[*]}"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$wanted" ]; then
  exit 0
fi

echo "Unpacking 32-bit Wine $version into $root"
rm -rf "$root" "$root.apt"
apt_dir="$root.apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
: >"$apt_dir/status"
apt_options=(-q -o APT::Architecture=i386 -o APT::Architectures::=i386
  -o Dir::State="$apt_dir" -o Dir::State::status="$apt_dir/status"
  -o Dir::Cache="$apt_dir/cache" -o APT::Sandbox::User=root -o Debug::NoLocking=1)
apt-get "${apt_options[@]}" update >"$apt_dir/update.log"
apt-get "${apt_options[@]}" install -y --download-only --no-install-recommends "${packages[@]}" \
  >"$apt_dir/download.log"
mkdir -p "$root"
for deb in "$apt_dir"/cache/archives/*.deb; do
  # libc must be the one the host's loader belongs to.
  case $(basename "$deb") in libc6_*) continue ;; esac
  dpkg -x "$deb" "$root"
done
# libwine's install step: Wine loads zlib as a builtin DLL, made from MinGW's by marking its
# header as Wine's own.
zlib_in="$root/usr/i686-w64-mingw32/lib/zlib1.dll"
zlib_out="$root/usr/lib/i386-linux-gnu/wine/i386-windows/zlib1.dll"
{
  head -c 64 "$zlib_in"
  printf 'Wine builtin DLL'
  head -c 16 /dev/zero
  tail -c +97 "$zlib_in"
} >"$zlib_out"
rm -rf "$apt_dir"
printf '%s\n' "$wanted" >"$stamp"
