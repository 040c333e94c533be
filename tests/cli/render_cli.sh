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
             "--out x --size 10" "--out x --frame-time fast" "--out x --draw-mode 1e3" "--out plainfile/sub" \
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
fi

[ $failures -eq 0 ] && echo "render_cli ($mode): all checks passed"
exit $((failures > 0))
