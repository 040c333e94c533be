# Shared by the Linux saver's end-to-end scripts: the work folder, the X
# server, pass and fail, and the helpers that start the saver and read its
# pictures. Sourced by run_all.sh after $build, $saver and $helper are set.

work=$(mktemp -d)
server=""
children=()
failures=0

cleanup() {
  for pid in "${children[@]}"; do child_running "$pid" && kill "$pid" 2>/dev/null; done
  [ -n "$server" ] && kill "$server" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  [ -s "$work/saver.log" ] && sed 's/^/    saver: /' "$work/saver.log"
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

# A virtual screen of its own. Other suites start servers at the same time,
# so the number is drawn at random, and the server must still be up and
# answering a moment later: otherwise another one won the number.
start_server() {  # [screen, 800x600x24 unless given]
  local attempt number
  for attempt in 1 2 3 4 5; do
    number=$((200 + RANDOM % 700))
    [ -e "/tmp/.X$number-lock" ] && continue
    Xvfb ":$number" -screen 0 "${1:-800x600x24}" -nolisten tcp 2>"$work/xvfb.log" &
    server=$!
    for _ in $(seq 50); do
      kill -0 "$server" 2>/dev/null || break
      if DISPLAY=":$number" xdpyinfo >/dev/null 2>&1; then
        sleep 0.2
        if kill -0 "$server" 2>/dev/null; then
          export DISPLAY=":$number"
          return 0
        fi
      fi
      sleep 0.1
    done
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    server=""
  done
  echo "Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 2
}
# --- helpers ---------------------------------------------------------------

# shellcheck source=../saver_helpers.sh
. "$(dirname "${BASH_SOURCE[0]}")/../saver_helpers.sh"

# A busy X server refuses a connection now and then (its listen queue is
# full): the X tools get three tries.
for tool in xdotool import xwininfo; do
  eval "$tool() { local try; for try in 1 2 3; do command $tool \"\$@\" && return 0; sleep 0.1; done; return 1; }"
done

# Starts the saver in the background in $work/run (its settings directory);
# every run is bounded by `timeout`, so a saver that hangs cannot stall CI.
start_saver() {
  mkdir -p "$work/run"
  (cd "$work/run" && exec timeout 60 "$saver" "$@") >"$work/saver.log" 2>&1 &
  saver_pid=$!
  children+=("$saver_pid")
}

stop_saver() {
  running && kill "$saver_pid"
  [ -z "${saver_pid:-}" ] || wait "$saver_pid" 2>/dev/null
}

# Waits up to $2 seconds until `$1` succeeds.
wait_until() {
  local deadline=$((SECONDS + $2))
  until eval "$1" >/dev/null 2>&1; do
    [ $SECONDS -ge "$deadline" ] && return 1
    sleep 0.1
  done
}

windows_named() { xdotool search --name "^$1\$" 2>/dev/null; }

# A top-level window of another program, like xscreensaver's: it takes key
# and button presses itself. Its id (decimal) in $parent_id; killing it destroys the window.
start_parent() {
  local id_file
  id_file=$(mktemp -p "$work" parent.XXXXXX)
  "$helper" parent "$1" "$2" >"$id_file" &
  parent_pid=$!
  children+=("$parent_pid")
  wait_until "[ -s '$id_file' ]" 5 || { echo "the test parent did not start" >&2; exit 2; }
  parent_id=$(cat "$id_file")
}

mean_brightness() { convert "$1" -colorspace Gray -format '%[fx:mean]' info:; }
# compare prints a count of a million or more as 1.2e+06: as a whole number.
changed_pixels() { compare -metric AE "$1" "$2" null: 2>&1 | awk '{ printf "%d\n", $1 }'; }

lit_picture() { awk -v b="$(mean_brightness "$1")" 'BEGIN { exit !(b > 0.03) }'; }

# Two pictures of window $1 a second apart must be lit and differ; the first
# once it is lit, which a loaded machine can take seconds to draw.
expect_animated_picture() {
  local window=$1 what=$2
  wait_until "import -window '$window' '$work/a.png' && lit_picture '$work/a.png'" 15
  import -window "$window" "$work/a.png" && sleep 1 && import -window "$window" "$work/b.png" || {
    fail "$what: no screenshot"
    return
  }
  local brightness changed
  brightness=$(mean_brightness "$work/b.png")
  changed=$(changed_pixels "$work/a.png" "$work/b.png")
  if awk -v b="$brightness" 'BEGIN { exit !(b > 0.03) }'; then pass "$what: lit (mean $brightness)"; else
    fail "$what: black picture (mean $brightness)"
  fi
  if [ "${changed:-0}" -gt 500 ]; then pass "$what: animated ($changed pixels changed)"; else
    fail "$what: still picture ($changed pixels changed)"
  fi
}


