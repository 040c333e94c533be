#!/usr/bin/env bash
# The Debian package: built by scripts/package.sh, clean under lintian, holding
# the hack, its settings description, its manual page and its link, with a
# Depends that names the package of every library the hack needs, and a hack
# that runs from the unpacked files.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
echo "== the Debian package"
deb=$("$top/scripts/package.sh" | tail -1)
deb=$top/$deb
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# Warnings fail too: the package has none, so a new one is a change to look at.
if lintian --fail-on error,warning --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1; then
  pass "lintian: no error or warning"
else
  fail "lintian:"; sed 's/^/    /' "$work/lintian.log"
fi

dpkg-deb -c "$deb" | awk '{print $6 ($7 ? " " $7 " " $8 : "")}' >"$work/contents"
for entry in ./usr/libexec/xscreensaver/glimmerdash ./usr/share/xscreensaver/config/glimmerdash.xml \
  ./usr/share/man/man6/glimmerdash.6.gz "./usr/games/glimmerdash -> ../libexec/xscreensaver/glimmerdash" \
  ./usr/share/doc/glimmerdash/copyright ./usr/share/doc/glimmerdash/changelog.gz; do
  grep -qxF -- "$entry" "$work/contents" && pass "holds $entry" || fail "does not hold $entry"
done

dpkg-deb -x "$deb" "$work/root"
hack=$work/root/usr/libexec/xscreensaver/glimmerdash
# Each library the hack loads comes from a package that Depends names.
depends=$(dpkg-deb -f "$deb" Depends)
for library in $(objdump -p "$hack" | awk '/NEEDED/ {print $2}'); do
  # No early exit: ldconfig would die of SIGPIPE, which pipefail reports as a failure.
  path=$(ldconfig -p | awk -v l="$library" '$1 == l && !found {print $NF; found = 1}')
  # With /usr merged, dpkg may know the file under /lib rather than /usr/lib.
  file=$(readlink -f "$path")
  owner=$({ dpkg -S "$file" || dpkg -S "${file#/usr}"; } 2>/dev/null | head -1 | cut -d: -f1 || true)
  [ -n "$owner" ] || { fail "$library: no package owns $path"; continue; }
  [[ ", $depends," == *", $owner "* || ", $depends," == *", $owner,"* ]] &&
    pass "Depends names $owner for $library" || fail "Depends ($depends) does not name $owner for $library"
done

version=$(dpkg-deb -f "$deb" Version)
out=$(cd "$work" && DISPLAY= "$hack" --version)
[ "$out" = "glimmerdash $version" ] && pass "--version: $out" || fail "--version printed \"$out\", not glimmerdash $version"
(cd "$work" && DISPLAY= "$hack" --help >"$work/help") && grep -q '^usage: glimmerdash' "$work/help" &&
  pass "--help of the unpacked hack" || fail "--help of the unpacked hack"
MANWIDTH=80 man --warnings -l "$work/root/usr/share/man/man6/glimmerdash.6.gz" >"$work/page" 2>"$work/man.log"
[ ! -s "$work/man.log" ] && grep -q "^GLIMMERDASH(6)" "$work/page" && pass "man -l renders the packaged page" ||
  fail "man -l: $(cat "$work/man.log")"

if [ "$failures" -gt 0 ]; then
  echo "package: $failures failed"
  exit 1
fi
echo "package: all passed ($(basename "$deb"))"
