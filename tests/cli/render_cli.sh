#!/usr/bin/env bash
# The headless renderer's contract: byte-identical frames for the same
# arguments, the frames it keeps, the settings it reads, and its bad-argument exits.
set -u
render=$1
mode=${2:-all}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

if [ "$mode" = all ] || [ "$mode" = determinism ]; then
  args=(--size 160x120 --frames 12 --every 5 --seed 7 --frame-time 41)
  "$render" --out a "${args[@]}" || fail "first run exited $?"
  "$render" --out b/nested "${args[@]}" || fail "second run exited $?"
  [ "$(ls a)" = "$(printf 'frame-000005.png\nframe-000010.png\nframe-000012.png')" ] || fail "kept frames: $(ls a | tr '\n' ' ')"
  for f in a/*.png; do
    cmp -s "$f" "b/nested/$(basename "$f")" || fail "$(basename "$f") differs between two runs"
    [ "$(head -c 8 "$f" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "$f is not a PNG"
  done
  # The bands split the work, never the picture: one thread and five give the same bytes.
  "$render" --out t1 "${args[@]}" --threads 1 || fail "one-thread run exited $?"
  "$render" --out t5 "${args[@]}" --threads 5 || fail "five-thread run exited $?"
  for f in a/*.png; do
    cmp -s "$f" "t1/$(basename "$f")" && cmp -s "$f" "t5/$(basename "$f")" ||
      fail "$(basename "$f") differs with --threads 1 or 5"
  done
  "$render" --out c "${args[@]}" --seed 8 || fail "seed 8 run exited $?"
  cmp -s a/frame-000012.png c/frame-000012.png && fail "the seed changes nothing"
  # The flags act after the settings file: the file's DrawMode=1 is overridden by --draw-mode 0.
  printf 'DrawMode=1\r\nStartTime=5\n' > Y-GD.ini
  "$render" --out d "${args[@]}" || fail "run with a settings file exited $?"
  cmp -s a/frame-000012.png d/frame-000012.png && fail "the settings file changes nothing"
  "$render" --out e "${args[@]}" --draw-mode 0 --start-time 30 || fail "run with flags exited $?"
  cmp -s a/frame-000012.png e/frame-000012.png || fail "flags after the file did not win over it"
  rm Y-GD.ini
  [ -z "$(ls -A a | grep -v '^frame-')" ] || fail "left other files behind: $(ls -A a)"
fi

if [ "$mode" = all ] || [ "$mode" = arguments ]; then
  mkdir arguments && cd arguments || exit 1
  touch plainfile
  for bad in "--frames 1" "--out x --bogus 1" "--out x --frames" "--out x --frames 0" "--out x --every 0" \
             "--out x --frames 1.5" "--out x --frames -3" "--out x --seed 12a" "--out x --size 0x10" \
             "--out x --size 16385x10" "--out x --size 10x16385" "--out x --size 10x" "--out x --size x10" \
             "--out x --size 10" "--out x --threads 0" "--out x --threads 65" "--out x --threads two" \
             "--out x --threads" "--out x --frame-time fast" "--out x --draw-mode 1e3" "--out plainfile/sub" \
             "--out plainfile"; do
    # shellcheck disable=SC2086
    stdout=$("$render" $bad 2>"$work/err")
    code=$?
    [ $code -eq 2 ] || fail "'$bad' exited $code, not 2"
    [ -z "$stdout" ] || fail "'$bad' printed on stdout"
    [ "$(wc -l <"$work/err")" -eq 1 ] || fail "'$bad' did not print one line: $(cat "$work/err")"
    grep -q '^glimmerdash-render: ' "$work/err" || fail "'$bad' said: $(cat "$work/err")"
  done
  [ ! -e x ] || fail "a bad argument left the directory behind"
  [ "$(ls -A)" = plainfile ] || fail "files left behind: $(ls -A | tr '\n' ' ')"
  "$render" --out big --size 16384x1 --frames 1 || fail "the largest width was refused"
  "$render" --help | grep -q "frame-NNNNNN.png" || fail "--help does not name the files"
  [[ "$("$render" --version)" =~ ^glimmerdash-render\ [0-9]+\.[0-9]+\.[0-9]+$ ]] ||
    fail "--version printed \"$("$render" --version)\""
fi

# One failure line on stderr and exit code 2: one_failure <description> <expected text> <command...>
one_failure() {
  local what=$1 text=$2
  shift 2
  "$@" >"$work/out" 2>"$work/err"
  local code=$?
  [ $code -eq 2 ] || fail "$what: exited $code, not 2"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$what: not one line on stderr: $(cat "$work/err")"
  grep -Eq -- "$text" "$work/err" || fail "$what: the line does not say '$text': $(cat "$work/err")"
}
is_png() { [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ]; }
root=false
[ "$(id -u)" -eq 0 ] && root=true

if [ "$mode" = all ] || [ "$mode" = files ]; then
  mkdir files && cd files || exit 1
  "$render" --panel reference.png || fail "the panel picture exited $?"
  "$render" --out reference --size 64x48 --frames 3 --seed 1 || fail "the reference frames exited $?"
  "$render" --out reference2 --size 64x48 --frames 3 --seed 2 || fail "the second reference exited $?"

  # --dpi: 96 is the plain panel; 192 a client area of that dpi (its PNG
  # header's width and height); a dpi out of range is refused, nothing written.
  "$render" --panel dpi96.png --dpi 96 && cmp -s dpi96.png reference.png || fail "--dpi 96 is not the plain panel"
  "$render" --panel dpi192.png --dpi 192 || fail "--dpi 192 exited $?"
  [ "$(od -An -tu1 -j16 -N8 dpi192.png | tr -s ' ')" = " 0 0 2 216 0 0 1 77" ] ||
    fail "--dpi 192 is not 728 x 333:$(od -An -tu1 -j16 -N8 dpi192.png)"
  for bad in 0 95 481 192x "" -96; do
    "$render" --panel bad.png --dpi "$bad" 2>/dev/null
    code=$?
    [ $code -eq 2 ] && [ ! -e bad.png ] || fail "--dpi '$bad' exited $code or wrote the picture"
  done

  # --panel into what is not a regular file: a FIFO and a device take the
  # picture as a stream and stay what they are; a folder is refused.
  mkfifo fifo
  (timeout 20 cat fifo >from-fifo.png) &
  reader=$!
  timeout 20 "$render" --panel fifo || fail "--panel into a FIFO exited $?"
  wait $reader
  [ -p fifo ] || fail "the FIFO was replaced"
  cmp -s from-fifo.png reference.png || fail "the FIFO's reader did not get the picture"
  # As --panel /dev/stdout, through a link of our own: a renderer that
  # replaced what it names must not take the machine's /dev/stdout.
  ln -s /proc/self/fd/1 stdout-link
  "$render" --panel stdout-link | cmp -s - reference.png || fail "--panel onto a link to stdout did not pipe the picture"
  [ -L stdout-link ] || fail "the link to stdout was replaced"
  mkdir folder
  one_failure "--panel onto a folder" "folder" "$render" --panel folder
  [ -d folder ] && [ -z "$(ls -A folder)" ] || fail "the folder was changed"
  # Device nodes of our own, so that a fault replaces nothing of the machine's.
  if $root && mknod full c 1 7 2>/dev/null && mknod null c 1 3 2>/dev/null; then
    one_failure "--panel onto a full device" "No space left on device" "$render" --panel full
    "$render" --panel null || fail "--panel onto a null device exited $?"
    [ -c full ] && [ -c null ] || fail "a device node was replaced: $(ls -l full null)"
  fi
  # A link is followed: the file it names is replaced, the link stays.
  mkdir elsewhere && echo old >elsewhere/panel.png && ln -s elsewhere/panel.png link.png
  "$render" --panel link.png || fail "--panel through a link exited $?"
  [ -L link.png ] || fail "the link was replaced"
  cmp -s elsewhere/panel.png reference.png || fail "the link's file does not hold the picture"
  [ "$(ls -A elsewhere)" = panel.png ] || fail "left beside the link's file: $(ls -A elsewhere | tr '\n' ' ')"

  # Links planted in the output folder under the names temporary files once
  # had: nothing is written through them.
  mkdir planted && echo victim >victim.txt && cp victim.txt victim1 && cp victim.txt victim2
  ln -s "$PWD/victim1" planted/.glimmerdash-render-probe
  ln -s "$PWD/victim2" planted/frame-000001.png.partial
  "$render" --out planted --size 64x48 --frames 1 || fail "a render beside planted links exited $?"
  cmp -s victim1 victim.txt && cmp -s victim2 victim.txt || fail "a planted link's file was written through"
  cmp -s planted/frame-000001.png reference/frame-000001.png || fail "the frame beside planted links is wrong"
  # A frame's own name taken by a link or a FIFO: refused, left as it is.
  mkdir taken && echo victim >victim3 && ln -s "$PWD/victim3" taken/frame-000002.png
  one_failure "a link in a frame's place" "frame-000002.png" "$render" --out taken --size 64x48 --frames 2
  [ -L taken/frame-000002.png ] && cmp -s victim3 victim.txt || fail "the link in a frame's place was touched"
  mkdir piped && mkfifo piped/frame-000001.png
  one_failure "a FIFO in a frame's place" "frame-000001.png" timeout 20 "$render" --out piped --size 64x48
  [ -p piped/frame-000001.png ] || fail "the FIFO in a frame's place was replaced"
  [ -z "$(ls -A taken piped planted | grep -E 'partial|probe' | grep -v '^.glimmerdash-render-probe$' | grep -v '^frame-000001.png.partial$')" ] ||
    fail "temporary files left behind: $(ls -A taken piped planted | tr '\n' ' ')"

  # Two runs into one folder at once: each keeps whole pictures of its own.
  for round in 1 2 3; do
    "$render" --out shared --size 64x48 --frames 3 --seed 1 2>"$work/err1" &
    first=$!
    "$render" --out shared --size 64x48 --frames 3 --seed 2 2>"$work/err2" || fail "round $round: the second run exited $?: $(cat "$work/err2")"
    wait $first || fail "round $round: the first run exited $?: $(cat "$work/err1")"
    for f in frame-000001.png frame-000002.png frame-000003.png; do
      cmp -s shared/$f reference/$f || cmp -s shared/$f reference2/$f || fail "round $round: $f is neither run's picture"
    done
    [ "$(ls -A shared | wc -l)" -eq 3 ] || fail "round $round: left in the shared folder: $(ls -A shared | tr '\n' ' ')"
  done

  # A signal that ends the process while a frame is being written: no
  # temporary file left, and the folders the run made (empty, however many)
  # taken away again.
  deep=$(printf '/d%d' $(seq 20))
  for signal in INT TERM HUP QUIT USR1 USR2 ALRM PIPE; do
    inner="signal-$signal$deep"
    env --default-signal="$signal" "$render" --out "$inner" --size 4096x4096 2>/dev/null &
    pid=$!
    for _ in $(seq 300); do
      ls "$inner" 2>/dev/null | grep -q '\.partial$' && break
      sleep 0.05
    done
    ls "$inner" 2>/dev/null | grep -q '\.partial$' || fail "SIG$signal: no temporary file to interrupt"
    kill -s "$signal" $pid
    wait $pid 2>/dev/null
    code=$?
    [ $code -eq $((128 + $(kill -l "$signal"))) ] || fail "SIG$signal: exited $code, not by the signal"
    [ ! -e "signal-$signal" ] || fail "SIG$signal: left behind $(find "signal-$signal" | wc -l) entries: $(find "signal-$signal" -type f)"
  done

  # Past the file-size limit: the write fails, with its line, and leaves nothing.
  one_failure "a frame past the file-size limit" "File too large" \
    bash -c 'ulimit -f 100 && exec "$0" --out limited/deep --size 1024x1024' "$render"
  [ ! -e limited ] || fail "a run past the file-size limit left behind: $(find limited | tr '\n' ' ')"

  # Out of memory for the pictures: one line and exit 2, no folder left. With
  # 1.5 GB the screen is had and the device cannot start (its message box's
  # line); with 0.9 GB not even the screen.
  for limit in 1500000 900000; do
    one_failure "a picture too big for $limit KiB" "memory|メモリ" \
      bash -c 'ulimit -v "$1" && exec "$0" --out mem/deep --size 16384x16384' "$render" "$limit"
    [ ! -e mem ] || fail "a run out of memory ($limit KiB) left its folder"
  done

  # Output that cannot be written.
  one_failure "--help into a full device" "No space left on device" bash -c 'exec "$0" --help >/dev/full' "$render"
  if $root && unshare -m true 2>/dev/null; then
    # A full disk of our own: a 64 KiB tmpfs in a mount namespace, filled up.
    mkdir disk
    cat >"$work/full-disk.sh" <<'SCRIPT'
render=$1
mount -t tmpfs -o size=64k tmpfs disk || exit 3
head -c 1M /dev/zero >disk/filler 2>/dev/null
"$render" --out disk/new --size 64x48 2>err-frames
echo $? >code-frames
"$render" --panel disk/panel.png 2>err-panel
echo $? >code-panel
ls -A disk >left
SCRIPT
    unshare -m bash "$work/full-disk.sh" "$render"
    [ "$(cat code-frames)" = 2 ] && [ "$(wc -l <err-frames)" -eq 1 ] && grep -q "No space left" err-frames ||
      fail "frames onto a full disk: exit $(cat code-frames), said: $(cat err-frames)"
    [ "$(cat code-panel)" = 2 ] && [ "$(wc -l <err-panel)" -eq 1 ] && grep -q "No space left" err-panel ||
      fail "the panel onto a full disk: exit $(cat code-panel), said: $(cat err-panel)"
    [ "$(cat left)" = filler ] || fail "left on the full disk: $(tr '\n' ' ' <left)"
  else
    echo "render_cli: no full disk of its own here (needs root and a mount namespace); not tried"
  fi
fi

[ $failures -eq 0 ] && echo "render_cli ($mode): all checks passed"
exit $((failures > 0))
