#!/usr/bin/env bash
# Builds the Debian package build/package/glimmerdash_<version>_<arch>.deb from the CMake tree:
# a Release build with Debian's hardening flags, packed by CPack with Depends from dpkg-shlibdeps.
# Install it with: sudo apt-get install ./build/package/glimmerdash_*.deb
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
"$top/scripts/install-deps.sh" run package
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S . -B build/package -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DGLIMMERDASH_TESTS=OFF \
  -DGLIMMERDASH_BENCH=OFF -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build build/package -j"$(nproc)"
rm -f build/package/glimmerdash_*.deb
(cd build/package && cpack -G DEB >/dev/null)
ls build/package/glimmerdash_*.deb
