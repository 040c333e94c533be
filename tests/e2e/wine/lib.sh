# Shared by the Wine tests: a private X server, a fresh Wine prefix in the
# build tree, screenshots and a pass/fail tally. Source it, then call
# wine_session_start <windows build tree>.

magick_convert=/usr/bin/convert  # ImageMagick's own, whatever else is on PATH
failures=0

say() { printf '%s\n' "$*"; }
pass() { say "  ok: $*"; }
fail() { say "  FAIL: $*"; failures=$((failures + 1)); }
check() {  # <description> <command...>: passes when the command succeeds
  local description=$1
  shift
  if "$@"; then pass "$description"; else fail "$description"; fi
}

# The Wine to run the tests with: the system's 64-bit one, or with <folder> the
# 32-bit one that scripts/unpack-wine32.sh unpacked there, in a 32-bit prefix.
wine_select() {  # [<folder>]
  if [ -z "${1:-}" ]; then
    wine_loader=$(command -v wine64 || command -v wine)
    return
  fi
  local root
  root=$(cd "$1" && pwd)
  wine_loader="$root/usr/lib/wine/wine"
  # The server is the system's 64-bit one, which serves 32-bit programs too.
  export WINEARCH=win32 WINELOADER="$wine_loader"
  # The folder's libraries, and Mesa's drivers among them for Direct3D.
  export LD_LIBRARY_PATH="$root/usr/lib/i386-linux-gnu:$root/lib/i386-linux-gnu${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
  export LIBGL_DRIVERS_PATH="$root/usr/lib/i386-linux-gnu/dri"
}

# A private X server of the given size with Wine on it. Call wine_select first.
wine_session_start() {  # <windows build tree> [<screen WxH>]
  wine_tree "$1"
  screen_size=${2:-1024x768}
  local displayfile="$work/display"
  rm -f "$displayfile"
  # The server's own GLX must not load the 32-bit Mesa drivers.
  env -u LD_LIBRARY_PATH -u LIBGL_DRIVERS_PATH \
    Xvfb -displayfd 7 -screen 0 "${screen_size}x24" -nolisten tcp 7>"$displayfile" >"$work/xvfb-$screen_size.log" 2>&1 &
  xvfb_pid=$!
  local tries=0
  while [ ! -s "$displayfile" ] && [ $tries -lt 100 ]; do sleep 0.1; tries=$((tries + 1)); done
  export DISPLAY=":$(cat "$displayfile")"
  trap wine_session_stop EXIT
  wine_prefix_fresh
  wine_desktop_hold
}

# The build tree's programs and Wine's settings for them.
wine_tree() {  # <windows build tree>
  build_tree=$(cd "$1" && pwd)
  scr="$build_tree/GlimmerDash.scr"
  probe="$build_tree/wine_probe.exe"
  work="$build_tree/wine-work"
  mkdir -p "$work"
  export WINEPREFIX="$build_tree/wineprefix"
  export WINEDEBUG=-all
  # No Mono or Gecko installer dialogs while the prefix is made.
  export WINEDLLOVERRIDES="mscoree,mshtml="
}

wine_prefix_fresh() {
  # A fresh prefix for every run, so no state of an earlier run leaks in.
  rm -rf "$WINEPREFIX"
  timeout 120 "$wine_loader" wineboot -i >"$work/wineboot.log" 2>&1 || true
  # There is no window manager in Xvfb: without this Wine waits two seconds
  # for one whenever a window is hidden, and every close would look slow.
  timeout 60 "$wine_loader" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f \
    >>"$work/wineboot.log" 2>&1 || true
  # Windows links its user-interface font to a Japanese one for Japanese
  # text (font linking); Wine's prefix does not, so message boxes would show
  # empty boxes for the right characters. Link Tahoma to IPAGothic as Windows does.
  timeout 60 "$wine_loader" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
    /v Tahoma /t REG_MULTI_SZ /d 'ipag.ttf,IPAGothic' /f >>"$work/wineboot.log" 2>&1 || true
  # The logo's "Arial Black" is not among Debian's faces: both builds draw
  # the same stand-in, which the software canvas names too.
  timeout 60 "$wine_loader" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
    /v 'Arial Black' /t REG_SZ /d 'Roboto Black' /f >>"$work/wineboot.log" 2>&1 || true
  timeout 60 wineserver -w || true
}

# Keeps Wine's desktop process up between the tests: one that starts with a
# saver may take the activation from it, which ends a full-screen saver.
wine_desktop_hold() {
  "$wine_loader" "$probe" hold >/dev/null 2>&1 &
  holder_pid=$!
  sleep 3
}

# A fresh desktop process, as a new sign-in gives: Wine 10 reads the monitors
# and their dpi only when its desktop starts.
wine_desktop_restart() {
  [ -n "${holder_pid:-}" ] && kill "$holder_pid" 2>/dev/null
  timeout 20 wineserver -k >/dev/null 2>&1 || true
  wait "$holder_pid" 2>/dev/null
  wine_desktop_hold
}

wine_session_stop() {
  [ -n "${holder_pid:-}" ] && kill "$holder_pid" 2>/dev/null || true
  timeout 20 wineserver -k >/dev/null 2>&1 || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  holder_pid="" xvfb_pid=""
}

# True when Wine can run a Windows program on this machine at all.
wine_can_run() {
  [ -n "$wine_loader" ] && timeout 60 "$wine_loader" "$probe" cwd >/dev/null 2>&1
}

# Runs a Windows program under Wine, bounded in time; prints its output.
wine_run() {  # <seconds> <program> [arguments...]
  local seconds=$1
  shift
  timeout "$seconds" "$wine_loader" "$@" 2>>"$work/wine.log" | tr -d '\r'
}

# The saver's exit code as a signed 32-bit number, through the probe.
saver_exit_code() {  # <seconds> [arguments...]
  local seconds=$1
  shift
  wine_run $((seconds + 10)) "$probe" exit-code $((seconds * 1000)) "$scr" "$@"
}

screenshot() {  # <file.png>
  /usr/bin/import -display "$DISPLAY" -window root "$1"
}

# The screen's colour at a point as rrggbb.
screen_pixel() {  # <x> <y>
  /usr/bin/import -display "$DISPLAY" -window root -crop "1x1+$1+$2" +repage -depth 8 txt:- 2>/dev/null |
    sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | tr 'A-F' 'a-f' | head -1
}

# Mean brightness of an image, 0 to 1.
image_mean() { "$magick_convert" "$1" -colorspace gray -format '%[fx:mean]' info:; }

# Number of pixels in which two images differ.
image_difference() { compare -metric AE "$1" "$2" null: 2>&1 | sed 's/ .*//'; }

window_by_title() {  # <title>: the X window id, or nothing
  xdotool search --name "^$1\$" 2>/dev/null | head -1
}

wait_for() {  # <seconds> <command...>: polls until the command succeeds
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.2
  done
}
