#!/usr/bin/env bash
# The Debian package: built by scripts/package.sh, clean under lintian, holding
# the hack, its settings description, its manual page and its link, with a
# Depends that names the package of every library the hack needs, and a hack
# that runs from the unpacked files. Then, installed with apt on a machine of
# its own (CI=true): the faces the saver draws in come from the packages it
# names, and the README's xscreensaver steps work with Debian's xscreensaver,
# run as a user the test makes (or the caller, when not root).
# GLIMMERDASH_PACKAGE names a .deb built elsewhere to test in place of building one: CI's Debian 13
# leg tests the one built on Debian 12, which is the one for both.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
echo "== the Debian package"
if [ -n "${GLIMMERDASH_PACKAGE:-}" ]; then
  deb=$(readlink -f "$GLIMMERDASH_PACKAGE")
  echo "(the package given: $deb)"
else
  deb=$top/$("$top/scripts/package.sh" | tail -1)
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
# Tries the command after $1 until it succeeds, for up to $1 seconds: a bound against a hang
# only, as a loaded machine may take many seconds to start a program or draw a frame.
within() {  # seconds command...
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.2
  done
}

# Warnings fail too: the package has none, so a new one is a change to look at.
if lintian --fail-on error,warning --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1; then
  pass "lintian: no error or warning"
else
  fail "lintian:"; sed 's/^/    /' "$work/lintian.log"
fi

dpkg-deb -c "$deb" | awk '{print $6 ($7 ? " " $7 " " $8 : "")}' >"$work/contents"
for entry in ./usr/libexec/xscreensaver/glimmerdash ./usr/share/xscreensaver/config/glimmerdash.xml \
  ./usr/share/man/man6/glimmerdash.6.gz "./usr/games/glimmerdash -> ../libexec/xscreensaver/glimmerdash" \
  ./usr/share/doc/glimmerdash/copyright ./usr/share/doc/glimmerdash/changelog.gz ./etc/pam.d/glimmerdash \
  ./usr/games/glimmerdash-render ./usr/share/man/man6/glimmerdash-render.6.gz; do
  grep -qxF -- "$entry" "$work/contents" && pass "holds $entry" || fail "does not hold $entry"
done

dpkg-deb -x "$deb" "$work/root"
hack=$work/root/usr/libexec/xscreensaver/glimmerdash
render=$work/root/usr/games/glimmerdash-render
# Each library the hack and the renderer load comes from a package that Depends names, by its own
# name or by one it provides (Debian 13's 64-bit time_t libraries provide their Debian 12 names).
depends=$(dpkg-deb -f "$deb" Depends)
names_of() {  # <package>: the package's name and those it provides
  echo "$1"
  dpkg-query -W -f='${Provides}\n' "$1" 2>/dev/null | tr ',' '\n' | sed 's/([^)]*)//; s/^ *//; s/ *$//' | grep . || true
}
named_in() {  # <field> <package>: whether the field names the package
  [[ ", $1," == *", $2 "* || ", $1," == *", $2,"* || ", $1," == *"| $2 "* || ", $1," == *"| $2,"* ]]
}
for library in $(objdump -p "$hack" "$render" | awk '/NEEDED/ {print $2}' | sort -u); do
  # No early exit: ldconfig would die of SIGPIPE, which pipefail reports as a failure.
  path=$(ldconfig -p | awk -v l="$library" '$1 == l && !found {print $NF; found = 1}')
  # With /usr merged, dpkg may know the file under /lib rather than /usr/lib.
  file=$(readlink -f "$path")
  owner=$({ dpkg -S "$file" || dpkg -S "${file#/usr}"; } 2>/dev/null | head -1 | cut -d: -f1 || true)
  [ -n "$owner" ] || { fail "$library: no package owns $path"; continue; }
  named=""
  for name in $(names_of "$owner"); do named_in "$depends" "$name" && named=$name && break; done
  [ -n "$named" ] && pass "Depends names $named for $library (from $owner)" ||
    fail "Depends ($depends) does not name $owner for $library"
done

version=$(dpkg-deb -f "$deb" Version)
out=$(cd "$work" && DISPLAY= "$hack" --version)
[ "$out" = "glimmerdash $version" ] && pass "--version: $out" || fail "--version printed \"$out\", not glimmerdash $version"
(cd "$work" && DISPLAY= "$hack" --help >"$work/help") && grep -q '^usage: glimmerdash' "$work/help" &&
  pass "--help of the unpacked hack" || fail "--help of the unpacked hack"
out=$(cd "$work" && "$render" --version)
[ "$out" = "glimmerdash-render $version" ] && pass "glimmerdash-render --version: $out" ||
  fail "glimmerdash-render --version printed \"$out\", not glimmerdash-render $version"
(cd "$work" && "$render" --help >"$work/help") && grep -q '^usage: glimmerdash-render' "$work/help" &&
  pass "--help of the unpacked renderer" || fail "--help of the unpacked renderer"
for page in man6/glimmerdash.6.gz:GLIMMERDASH man6/glimmerdash-render.6.gz:GLIMMERDASH-RENDER; do
  section=${page%%.gz:*}
  section=${section##*.}
  MANWIDTH=80 man --warnings -l "$work/root/usr/share/man/${page%:*}" >"$work/page-${page#*:}" 2>"$work/man.log"
  [ ! -s "$work/man.log" ] && grep -q "^${page#*:}($section)" "$work/page-${page#*:}" &&
    pass "man -l renders the packaged ${page%:*}" || fail "man -l ${page%:*}: $(cat "$work/man.log")"
  mandoc -T lint -W warning "$work/root/usr/share/man/${page%:*}" >"$work/mandoc.log" 2>&1 &&
    pass "mandoc finds nothing to warn of in ${page%:*}" || fail "mandoc on ${page%:*}:"$'\n'"$(cat "$work/mandoc.log")"
done

# --- Installed as a user installs it, and tried with xscreensaver ----------------------------

# On a machine of its own (CI, a fresh Debian) the package goes in with apt, which brings its
# Depends and Recommends as it does for a user; elsewhere the unpacked files stand in for it.
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
if [ "${CI:-}" = true ]; then
  if DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --reinstall "$deb" >"$work/apt.log" 2>&1; then
    pass "apt-get installs the package with its Depends and Recommends"
  else
    fail "apt-get install:"; sed 's/^/    /' "$work/apt.log"
  fi
  hack=/usr/libexec/xscreensaver/glimmerdash
  path=/usr/local/bin:/usr/bin:/bin:/usr/games
else
  echo "(not CI: the unpacked files stand in for an installed package)"
  path=$work/root/usr/libexec/xscreensaver:/usr/local/bin:/usr/bin:/bin
  # xscreensaver puts its own hack folder first on the path: where a package is installed, its
  # hack is the one xscreensaver runs.
  if [ -x /usr/libexec/xscreensaver/glimmerdash ]; then
    hack=/usr/libexec/xscreensaver/glimmerdash
    echo "(an installed glimmerdash answers for the hack under xscreensaver)"
  fi
fi

# xscreensaver runs no hacks as root: as root, a user of the test's own; else the caller.
chmod 755 "$work"
home=$work/home
if [ "$(id -u)" -eq 0 ]; then
  user=glimmerdash-test-$$
  useradd --home-dir "$home" --create-home --shell /bin/sh --user-group "$user"
  trap 'as_user_cleanup; rm -rf "$work"' EXIT
else
  user=$(id -un)
  mkdir -p "$home"
fi
as_user_cleanup() {
  for pid in ${user_pids:-}; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  if [ "$(id -u)" -eq 0 ]; then
    # The programs those started (xscreensaver's own, the hack) end with the X server.
    for _ in $(seq 50); do pgrep -u "$user" >/dev/null || break; sleep 0.1; done
    userdel "$user" 2>/dev/null || echo "the test user $user is left behind" >&2
  fi
}
[ "$(id -u)" -eq 0 ] || trap 'as_user_cleanup; rm -rf "$work"' EXIT
# The user's programs: as that user (setpriv runs each in its own place, so that $! is its pid),
# with a clean environment.
run_as=()
[ "$(id -u)" -eq 0 ] && run_as=(setpriv --reuid="$user" --regid="$user" --init-groups)
user_env() { echo HOME="$home" PATH="$path" DISPLAY="${DISPLAY:-}" DBUS_SESSION_BUS_ADDRESS="${bus:-}" LANG=C.UTF-8; }
# shellcheck disable=SC2046 # (the words of user_env hold no blanks)
as_user() { "${run_as[@]}" env -i $(user_env) "$@"; }
# One started in the background from $home, whose pid is $!.
start_as_user() {  # log program arguments...
  local log=$1
  shift
  # shellcheck disable=SC2046
  (cd "$home" && exec "${run_as[@]}" env -i $(user_env) "$@") \
    >"$log" 2>&1 </dev/null &
}

# The user's own X server, which the user's programs may connect to.
"${run_as[@]}" sh -c 'exec Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$1" >"$2" 2>&1' sh \
  "$home/display" "$home/xvfb.log" </dev/null &
user_pids="$!"
within 60 test -s "$home/display" || { echo "Xvfb did not start:" >&2; cat "$home/xvfb.log" >&2; exit 2; }
DISPLAY=":$(cat "$home/display")"
export DISPLAY
# And a session bus, over which the settings program shows its list to the accessibility tools.
as_user dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1 >"$work/bus" 2>"$work/bus.log" ||
  { echo "no session bus: $(cat "$work/bus.log")" >&2; exit 2; }
bus=$(sed -n 1p "$work/bus")
user_pids="$user_pids $(sed -n 2p "$work/bus")"

# The faces the saver draws in (the logo's and the frame-rate line's), as fontconfig matches them
# for the hack: each must be the family asked for, not a fallback whose letters run wider than the
# logo has room for, and come from a package that Depends or Recommends names, or one that such a
# package depends on (Debian 13's fonts-dejavu-core brings the mono faces in fonts-dejavu-mono).
recommends=$(dpkg-deb -f "$deb" Recommends)
named_packages=$(echo "$depends, $recommends" | tr ',|' '\n\n' | sed 's/([^)]*)//; s/^ *//; s/ *$//' | grep . | sort -u)
brought=$(for package in $named_packages; do
  dpkg-query -W -f='${Depends}\n' "$package" 2>/dev/null | tr ',|' '\n\n' | sed 's/([^)]*)//; s/^ *//; s/ *$//'
done | grep . | sort -u || true)
# (timeout ends it: its exit code is not the point)
(cd "$home" && as_user env FC_DEBUG=1 stdbuf -oL timeout 3 "$hack" --window --fps) >"$work/fontconfig.log" 2>&1 || true
awk '
  /^Match Pattern/ { state = "asked"; next }
  /^Best score/ { state = "matched"; next }
  state == "asked" && /^\tfamily:/ {
    n = split($0, part, "\"")
    for (i = 2; i < n; i += 2) if (substr(part[i + 1], 1, 3) == "(s)") { asked = part[i]; break }
    state = ""
  }
  state == "matched" && /^\tfamily:/ { families = $0 }
  state == "matched" && /^\tfile:/ { split($0, file, "\""); print asked "\t" file[2] "\t" families; state = "" }
' "$work/fontconfig.log" | sort -u >"$work/faces"
[ -s "$work/faces" ] || fail "the hack matched no face (FC_DEBUG gave: $(head -3 "$work/fontconfig.log"))"
while IFS=$'\t' read -r asked file families; do
  [[ "$families" == *"\"$asked\""* ]] && pass "\"$asked\" is matched by itself: $(basename "$file")" ||
    fail "\"$asked\" is stood in for by $file ($families)"
  owner=$(dpkg -S "$(readlink -f "$file")" 2>/dev/null | head -1 | cut -d: -f1 || true)
  if [ -n "$owner" ] && grep -qxF -- "$owner" <<<"$named_packages"; then
    pass "$(basename "$file") comes from $owner, which the package names"
  elif [ -n "$owner" ] && grep -qxF -- "$owner" <<<"$brought"; then
    pass "$(basename "$file") comes from $owner, which a package that the package names depends on"
  else
    fail "$file comes from ${owner:-no package}, which neither Depends nor Recommends ($recommends) names, nor what those depend on"
  fi
done <"$work/faces"

# The README's steps with Debian's xscreensaver: ~/.xscreensaver made of the one line it gives
# (xscreensaver adds its own hacks after it) lists the hack under its name, the daemon runs it
# by that line, and the settings program's preview draws it.
line='programs: GL: "GlimmerDash" glimmerdash --root \n'
grep -qF -- "$line" "$top/README.md" && pass "the README gives the line" || fail "the README lacks: $line"
grep -qF -- "$line" "$work/page-GLIMMERDASH" && pass "the manual page gives the line" || fail "the manual page lacks: $line"
{
  printf '%s\n' "$line"
  # The settings program opens on the first hack of the list, ours, and previews it.
  printf 'selected: 0\n'
} >"$home/.xscreensaver"
[ "$(id -u)" -eq 0 ] && chown "$user:" "$home/.xscreensaver"
# Within a minute, two screenshots a second apart of the window that $1 prints: the second lit,
# and more than 500 pixels changed between them. The window is asked for again each time, as a
# preview may be started again in a new one.
lit_and_moving() {  # window-command what
  local end=$((SECONDS + 60)) window brightness changed seen="no screenshot"
  while :; do
    if window=$($1) && import -window "$window" "$work/a.png" 2>/dev/null && sleep 1 &&
      import -window "$window" "$work/b.png" 2>/dev/null; then
      brightness=$(convert "$work/b.png" -colorspace Gray -format '%[fx:mean]' info:)
      # (compare's exit code says whether they differ)
      changed=$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 | cut -d' ' -f1 || true)
      seen="mean brightness $brightness, ${changed:-no} pixels changed"
      if awk -v b="$brightness" -v c="${changed:-0}" 'BEGIN { exit !(b > 0.03 && c > 500) }'; then
        pass "$2: lit (mean $brightness) and moving ($changed pixels changed)"
        return
      fi
    fi
    [ $SECONDS -lt $end ] || break
    sleep 0.5
  done
  fail "$2: $seen"
}
ours() { [ "$(readlink -f "/proc/$1/exe" 2>/dev/null)" = "$(readlink -f "$hack")" ]; }

start_as_user "$work/xscreensaver.log" xscreensaver --no-splash --verbose
daemon=$!
user_pids="$user_pids $daemon"
daemon_answers() { as_user xscreensaver-command -version >/dev/null 2>&1; }
if ! within 60 daemon_answers; then
  kill -0 "$daemon" 2>/dev/null && state="still runs" || state="has ended"
  fail "xscreensaver answers no xscreensaver-command in a minute; it $state, its log ends:"
  tail -5 "$work/xscreensaver.log" | sed 's/^/    /'
fi

start_as_user "$work/settings.log" xscreensaver-settings
settings=$!
user_pids="$user_pids $settings"
# The settings program's preview as it runs now, and the window it draws in.
preview_pid() { pgrep -u "$user" -a -x glimmerdash | awk '/--window-id/ { print $1 }' | tail -1; }
previewing() { [ -n "$(preview_pid)" ]; }
preview_window() {
  local pid
  pid=$(preview_pid)
  [ -n "$pid" ] && tr '\0' ' ' <"/proc/$pid/cmdline" | grep -oE -- '--window-id [^ ]+' | cut -d' ' -f2
}
within 120 previewing || true
preview=$(preview_pid || true)
if [ -n "$preview" ] && ours "$preview"; then
  pass "xscreensaver-settings previews the hack in window $(preview_window)"
  lit_and_moving preview_window "the settings' preview"
  # Its list as the accessibility tools read it: the hack under its name, once the list is there.
  read_list() {
    as_user /usr/bin/python3 - >"$work/list" 2>"$work/list.log" <<'PYTHON' || true
import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi

def cells(node, depth=0):
    if node is None or depth > 40:
        return
    if node.get_role() == Atspi.Role.TABLE_CELL and node.get_name():
        print(node.get_name())
    for i in range(node.get_child_count()):
        cells(node.get_child_at_index(i), depth + 1)

desktop = Atspi.get_desktop(0)
for i in range(desktop.get_child_count()):
    cells(desktop.get_child_at_index(i))
PYTHON
    grep -qx GlimmerDash "$work/list"
  }
  within 60 read_list || true
  grep -qx GlimmerDash "$work/list" && pass "xscreensaver-settings lists the hack as GlimmerDash" ||
    fail "xscreensaver-settings lists no GlimmerDash among $(wc -l <"$work/list") names: $(grep -i glimmer "$work/list")$(tail -2 "$work/list.log")"
else
  fail "xscreensaver-settings previews no glimmerdash: $(tail -5 "$work/settings.log")"
fi
kill "$settings" 2>/dev/null || true
wait "$settings" 2>/dev/null || true

as_user xscreensaver-command -select 1 >/dev/null 2>&1 || fail "xscreensaver-command -select 1 failed"
forked() { grep -oE 'forked "glimmerdash --root" in pid [0-9]+ on window 0x[0-9a-fA-F]+' "$work/xscreensaver.log" | tail -1; }
within 120 grep -q 'forked "glimmerdash --root"' "$work/xscreensaver.log" || true
started=$(forked || true)
hack_window() { forked | awk '{print $NF}'; }
if [ -n "$started" ] && ours "$(echo "$started" | awk '{print $6}')"; then
  pass "xscreensaver runs the hack as its first: ${started#forked }"
  lit_and_moving hack_window "the hack under xscreensaver"
else
  fail "xscreensaver did not run the hack:"; tail -5 "$work/xscreensaver.log" | sed 's/^/    /'
fi
as_user xscreensaver-command -exit >/dev/null 2>&1 || true

if [ "$failures" -gt 0 ]; then
  echo "package: $failures failed"
  exit 1
fi
echo "package: all passed ($(basename "$deb"))"
