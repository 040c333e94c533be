# Shared by the Wayland tests: a compositor of their own (headless sway, or
# headless weston for a desktop without a layer shell) run by an unprivileged
# user in a fresh run folder, the saver started under it, screenshots and a
# pass/fail tally. Source it, then call wayland_setup <native build tree>.

# shellcheck source=../saver_helpers.sh
. "$(dirname "${BASH_SOURCE[0]}")/../saver_helpers.sh"

magick_convert=/usr/bin/convert  # ImageMagick's own, whatever else is on PATH
failures=0
say() { printf '%s\n' "$*"; }
pass() { say "  ok: $*"; }
fail() {
  say "  FAIL: $*"
  # Without libwayland's trace of the requests (saver_traced).
  [ -s "${saver_log:-}" ] && sed '/^\[ *[0-9]*\.[0-9]*\] /d; s/^/    saver: /' "$saver_log"
  failures=$((failures + 1))
}

check() {  # <description> <command...>: passes when the command succeeds
  local description=$1
  shift
  if "$@"; then pass "$description"; else fail "$description"; fi
}

# sway refuses to run as root, and CI is root: then everything on the
# compositor's side runs as this plain user, made once and kept.
test_user=gd-wayland

# The run folder, the saver and the helpers copied where the user can run
# them, and the cleanup that leaves no process behind.
wayland_setup() {  # <native build tree>
  build_tree=$(cd "$1" && pwd)
  local program
  for program in glimmerdash glimmerdash-render gd-wayland-test-pointer gd-wayland-test-keys gd-wayland-test-reaper \
    gd-wayland-test-lock-ender wayland_window_system_test; do
    [ -x "$build_tree/$program" ] || { say "missing $build_tree/$program: build it first"; exit 2; }
  done
  run=$(mktemp -d /tmp/glimmerdash-wayland.XXXXXX)
  chmod 755 "$run"
  mkdir -p "$run/bin" "$run/shots"
  cp "$build_tree/glimmerdash" "$build_tree/gd-wayland-test-pointer" "$build_tree/gd-wayland-test-keys" \
    "$build_tree/gd-wayland-test-reaper" "$build_tree/gd-wayland-test-lock-ender" "$build_tree/wayland_window_system_test" \
    "$run/bin/"
  saver=$run/bin/glimmerdash
  shots_kept=$build_tree/wayland-shots
  rm -rf "$shots_kept"
  if [ "$(id -u)" = 0 ]; then
    id "$test_user" >/dev/null 2>&1 ||
      useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$test_user"
    as_user=(runuser -u "$test_user" --)
  else
    test_user=$(id -un)
    as_user=()
  fi
  chown "$test_user" "$run/shots"
  compositor_pid="" pointer_pid="" saver_pid="" client_pids=()
  trap wayland_teardown EXIT
}

wayland_teardown() {
  compositor_stop
  rm -rf "$run"
}

# Runs a command as the user, in the compositor's session.
as_user() {
  "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$run" LANG=C.UTF-8 XDG_RUNTIME_DIR="$runtime" \
    WAYLAND_DISPLAY="$WAYLAND_DISPLAY" ${SWAYSOCK:+SWAYSOCK="$SWAYSOCK"} "$@"
}

# The same in the background, its own process (runuser's, which passes a
# signal on) in $!; run through a function, `as_user ... &` would leave $!
# to a subshell that a kill would end alone.
as_user_background() {
  "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$run" LANG=C.UTF-8 XDG_RUNTIME_DIR="$runtime" \
    WAYLAND_DISPLAY="$WAYLAND_DISPLAY" ${SWAYSOCK:+SWAYSOCK="$SWAYSOCK"} "$@" &
}

# A fresh runtime folder for each compositor, so no socket of an earlier one is found.
new_runtime() {
  runtime=$(mktemp -d -p "$run" xdg.XXXXXX)
  chown "$test_user" "$runtime"
  chmod 700 "$runtime"
}

# Waits up to $1 seconds until the command succeeds.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.1
  done
}

# Headless sway with the given output sizes (HEADLESS-1, -2, ... left to
# right; WxH:S gives the output scale S), no bar, no borders, and a pointer
# device on its seat. Each output's background is drawn by swaybg in the
# background colour, unless sway_background=none asks for none: sway's own
# clear colour then shows (grey on sway 1.7, black on 1.10), read into
# background. Lines in $sway_config_extra end the config, so they can change
# what the lines before them say.
sway_start() {  # <WxH[:scale]>...
  new_runtime
  local config=$run/sway.config x=0 n=1 output size scale
  {
    echo "xwayland disable"
    echo "default_border none"
    echo "default_floating_border none"
    for output in "$@"; do
      size=${output%:*}
      scale=""
      [ "$size" = "$output" ] || scale=${output#*:}
      echo "output HEADLESS-$n mode $size position $x 0${scale:+ scale $scale}"
      [ "${sway_background:-}" = none ] || echo "output HEADLESS-$n bg $background solid_color"
      # Positions are in the layout's coordinates: the output's pixels divided by its scale.
      x=$(awk -v x="$x" -v w="${size%x*}" -v s="${scale:-1}" 'BEGIN { printf "%d", x + w / s + 0.5 }')
      n=$((n + 1))
    done
    [ -z "${sway_config_extra:-}" ] || echo "$sway_config_extra"
  } >"$config"
  sway_launch "$config" $#
  if [ "${sway_background:-}" = none ]; then
    screenshot "$run/clear.png" HEADLESS-1 && background=$(corner_colour "$run/clear.png") ||
      { say "sway's clear colour could not be read"; exit 2; }
    say "  sway's clear colour: $background"
  fi
  local output
  for ((output = 1; output <= $#; output++)); do
    background_shown "HEADLESS-$output" || { say "sway's HEADLESS-$output shows no background"; exit 2; }
  done
}

# Headless sway on <config> with <outputs> outputs, and the virtual pointer;
# exits when either does not start. Started under the command in
# sway_isolation where that is set.
sway_launch() {  # <config> <outputs> [<PATH>]
  chmod 644 "$1"
  ${sway_isolation[@]+"${sway_isolation[@]}"} "${as_user[@]}" env -i PATH="${3:-/usr/bin:/bin}" HOME="$run" XDG_RUNTIME_DIR="$runtime" \
    WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 WLR_HEADLESS_OUTPUTS="$2" \
    sway -c "$1" >"$run/sway.log" 2>&1 &
  compositor_pid=$!
  if ! wait_for 10 compgen -G "$runtime/sway-ipc.*.sock"; then
    say "sway did not start:"
    cat "$run/sway.log"
    exit 2
  fi
  export WAYLAND_DISPLAY=wayland-1
  SWAYSOCK=$(compgen -G "$runtime/sway-ipc.*.sock")
  export SWAYSOCK
  wait_for 10 test -S "$runtime/$WAYLAND_DISPLAY" || { say "sway made no socket"; exit 2; }
  # Headless sway has no input devices, and a seat without a pointer gives
  # no client a wl_pointer: the helper gives it one, moved by swaymsg.
  as_user_background "$run/bin/gd-wayland-test-pointer" >"$run/pointer.out" 2>&1
  pointer_pid=$!
  wait_for 5 grep -qx ready "$run/pointer.out" || { say "no virtual pointer:"; cat "$run/pointer.out"; exit 2; }
}

# Headless weston: a desktop shell without a layer shell, as GNOME's is. Its
# background in the background colour, without its panel and its fade-in, so
# that a picture shows whether something covers it; --debug lets its own
# screenshot tool work.
weston_start() {  # <WxH>
  new_runtime
  printf '[core]\nidle-time=0\n[shell]\nbackground-color=0xff%s\nbackground-image=\npanel-position=none\nstartup-animation=none\n' \
    "${background#\#}" >"$run/weston.ini"
  chmod 644 "$run/weston.ini"
  "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$run" XDG_RUNTIME_DIR="$runtime" \
    weston --backend=headless-backend.so --use-pixman --width="${1%x*}" --height="${1#*x}" \
    --socket=wayland-1 --debug -c "$run/weston.ini" >"$run/weston.log" 2>&1 &
  compositor_pid=$!
  export WAYLAND_DISPLAY=wayland-1
  unset SWAYSOCK
  wait_for 10 test -S "$runtime/$WAYLAND_DISPLAY" || { say "weston did not start:"; cat "$run/weston.log"; exit 2; }
  background_shown "" || { say "weston shows no background:"; cat "$run/weston.log"; exit 2; }
}

# Waits until the output shows its background, so that a picture that covers
# it is the saver's and not an output not painted yet.
background_shown() {  # <output>
  local deadline=$((SECONDS + 10))
  until screenshot "$run/ready.png" "$1" && shows_background_only "$run/ready.png"; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.1
  done
}

compositor_stop() {
  stop_saver
  local pid
  for pid in ${client_pids[@]+"${client_pids[@]}"} $pointer_pid $compositor_pid; do
    child_running "$pid" && kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null || true
  done
  compositor_pid="" pointer_pid="" client_pids=()
}

# The saver in the background as the user, in its own settings folder
# ($run/home), bounded by `timeout` so that a hang cannot stall the suite:
# generous, as comparing its pictures on a loaded machine takes a minute.
# With saver_traced set, its log also has libwayland's trace of what it sent.
start_saver() {  # <arguments...>
  saver_log=$run/saver.log
  mkdir -p "$run/home"
  chown "$test_user" "$run/home"
  (cd "$run/home" && exec "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$run/home" LANG=C.UTF-8 \
    XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$WAYLAND_DISPLAY" ${saver_traced:+WAYLAND_DEBUG=client} timeout "${saver_timeout:-240}" "$saver" "$@") >"$saver_log" 2>&1 &
  saver_pid=$!
}

# The glimmerdash process under <pid> (runuser and timeout stand before it).
saver_under() {  # <pid>
  local pid=$1
  while [ "$(cat "/proc/$pid/comm" 2>/dev/null)" != glimmerdash ]; do
    pid=$(pgrep -P "$pid" | head -1)
    [ -n "$pid" ] || return 1
  done
  echo "$pid"
}

# Sends the saver itself a signal: runuser, given one, would end with that
# signal's status whatever the saver's.
signal_saver() {  # <signal>
  local pid
  pid=$(saver_under "$saver_pid") && kill -s "$1" "$pid"
}

# wtype's own keyboard joins the seat as it starts, and its key is lost when
# the saver has not taken that keyboard by then (a loaded machine, a slow
# build): while the saver runs, another wtype pauses longer before its key.
press_until_exit() {  # <key>
  local pause
  for pause in 300 1000 3000; do
    as_user wtype -s "$pause" -k "$1"
    await_exit 10
    [ "$code" = running ] || return 0
  done
}

end_saver_by() {  # key|TERM <description>: the saver ended by a key press or by SIGTERM, with 0
  if [ "$1" = key ]; then
    press_until_exit space
    check "$2: a key then ends it with 0 (exit code $code)" [ "$code" = 0 ]
  else
    signal_saver TERM
    await_exit 5
    check "$2: SIGTERM then ends it with 0 (exit code $code)" [ "$code" = 0 ]
  fi
}

stop_saver() {
  [ -n "$saver_pid" ] || return 0
  # runuser and timeout pass the signal on to the saver.
  child_running "$saver_pid" && kill "$saver_pid" 2>/dev/null
  wait "$saver_pid" 2>/dev/null || true
  saver_pid=""
}

# A window's content on the screen as "x y w h", from sway's tree: the view
# whose <key> (name is the title, or app_id) is <value>.
view_rect() {  # <key> <value>
  as_user swaymsg -t get_tree -r | python3 -c '
import json, sys
key, value = sys.argv[1], sys.argv[2]
def walk(node):
    if node.get(key) == value and node.get("pid"):
        r, w = node["rect"], node["window_rect"]
        print(r["x"] + w["x"], r["y"] + w["y"], w["width"], w["height"])
        sys.exit(0)
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))
sys.exit(1)' "$1" "$2"
}

# A picture of an output (sway, labwc: grim; weston: its own tool, of its one output).
screenshot() {  # <file.png> [<output>]
  rm -f "$run/shots/"*.png
  if [ -n "${SWAYSOCK:-}" ] || [ "${compositor_name:-}" = labwc ]; then
    as_user grim ${2:+-o "$2"} "$run/shots/shot.png" 2>/dev/null
  else
    (cd "$run/shots" && as_user weston-screenshooter >/dev/null 2>&1)
  fi
  local taken
  taken=$(compgen -G "$run/shots/*.png") && cp "$taken" "$1"
}

# The pixels of a picture in the colour given, as #rrggbb: those whose largest
# channel difference from it is 0 (black and white too, which filling the
# others with one of them would not count).
pixels_of_colour() {  # <file.png> <#rrggbb>
  "$magick_convert" "$1" -alpha off -colorspace sRGB \( +clone -fill "$2" -colorize 100 \) \
    -compose difference -composite -separate -evaluate-sequence max -threshold 0 -negate \
    -format '%[fx:mean*w*h]' info: | awk '{ printf "%d\n", $1 + 0.5 }'
}

# The colour of a picture's bottom right pixel, as #rrggbb (away from the
# cursor that headless sway draws into its pictures).
corner_colour() {  # <file.png>
  # shellcheck disable=SC2046
  printf '#%02x%02x%02x\n' $("$magick_convert" "$1" -alpha off -colorspace sRGB -format \
    '%[fx:round(255*p{w-1,h-1}.r)] %[fx:round(255*p{w-1,h-1}.g)] %[fx:round(255*p{w-1,h-1}.b)]' info:)
}

# The compositor's background colour behind every output, where nothing covers it.
background=#204060

# True when the picture shows nothing but the background, apart from the
# pointer's cursor (headless sway draws it into the output's picture).
shows_background_only() {  # <file.png>
  local size
  size=$(identify -format '%w*%h' "$1")
  size=$((size))
  [ $(($(pixels_of_colour "$1" "$background"))) -ge $((size - 32 * 32)) ]
}

# Waits up to $2 seconds for the output's first picture that no longer shows
# the background anywhere, and keeps it in $1.
first_cover() {  # <file.png> <output> [<seconds>]
  local deadline=$((SECONDS + ${3:-10}))
  while [ $SECONDS -lt $deadline ]; do
    if screenshot "$1" "$2" && [ "$(pixels_of_colour "$1" "$background")" = 0 ]; then return 0; fi
    sleep 0.05
  done
  return 1
}

mean_brightness() { "$magick_convert" "$1" -colorspace Gray -format '%[fx:mean]' info:; }
# compare prints a count of a million or more as 1.2e+06: as a whole number.
changed_pixels() { compare -metric AE "$1" "$2" null: 2>&1 | awk '{ printf "%d\n", $1 }'; }
image_size() { identify -format '%wx%h' "$1"; }

# Two pictures of the output a second apart must be lit and differ.
expect_animated() {  # <output> <what>
  local brightness changed
  screenshot "$run/a.png" "$1" && sleep 1 && screenshot "$run/b.png" "$1" || {
    fail "$2: no screenshot"
    return
  }
  brightness=$(mean_brightness "$run/b.png")
  changed=$(changed_pixels "$run/a.png" "$run/b.png")
  awk -v b="$brightness" 'BEGIN { exit !(b > 0.03) }' && pass "$2: lit (mean $brightness)" ||
    fail "$2: black picture (mean $brightness)"
  [ "${changed:-0}" -gt 500 ] && pass "$2: animated ($changed pixels changed)" ||
    fail "$2: still picture ($changed pixels changed)"
}

# Keeps a picture for whoever reads the log.
keep_shot() {  # <file.png> <name>
  mkdir -p "$shots_kept"
  cp "$1" "$shots_kept/$2.png"
}
