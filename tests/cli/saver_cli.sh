#!/usr/bin/env bash
# The Linux saver's texts: --help and --version, the two lines after a mistake
# in an option, and the manual page: clean under groff's and mandoc's checks and
# naming every option that --help names; and the range and default each text
# states for a setting are the ones the program keeps.
# usage: saver_cli.sh GLIMMERDASH MANUAL_PAGE GLIMMERDASH_RENDER
set -u
saver=$1
page=$2
render=$3
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
# No display: nothing here may need one, and a mode that did would end with one line and 1.
export DISPLAY=

usage=$("$saver" --help 2>err)
code=$?
[ "$code" = 0 ] || fail "--help exited $code"
[ -s err ] && fail "--help wrote on stderr: $(cat err)"
[[ "$usage" == "usage: glimmerdash "* ]] || fail "--help does not begin with the usage line: ${usage%%$'\n'*}"
for spelling in -h -help --h "/s --help" "--root --fps -h" "--help --window-id"; do
  # shellcheck disable=SC2086
  out=$("$saver" $spelling 2>/dev/null)
  code=$?
  [ "$code" = 0 ] && [ "$out" = "$usage" ] || fail "'$spelling' exited $code or printed another text"
done
"$saver" --help >/dev/full 2>err && fail "--help into a full disk ended with 0"
[ "$(cat err)" = "glimmerdash: cannot write the output: No space left on device" ] ||
  fail "--help into a full disk said: $(cat err)"

version=$("$saver" --version 2>err)
code=$?
[ "$code" = 0 ] && [ ! -s err ] || fail "--version exited $code, stderr: $(cat err)"
[[ "$version" =~ ^glimmerdash\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed \"$version\""
grep -q "^\.TH GLIMMERDASH 6 [^ ]* \"GlimmerDash ${version#glimmerdash }\"" "$page" ||
  fail "the manual page's title line does not name version ${version#glimmerdash }"

# A mistake in an option: its line, then the hint; nothing on stdout; exit code 1.
hint='Try "glimmerdash --help" for the options.'
while IFS='|' read -r arguments first; do
  # shellcheck disable=SC2086
  out=$("$saver" $arguments 2>err)
  code=$?
  expected=$(printf 'glimmerdash: %s\n%s' "$first" "$hint")
  [ "$code" = 1 ] && [ -z "$out" ] && [ "$(cat err)" = "$expected" ] ||
    fail "'$arguments': exit code $code, stderr: $(cat err)"
done <<'CASES'
--window-id|--window-id needs a window id
-window-id 0|"0" is no window id (decimal or 0x hex)
--window-id 0x|"0x" is no window id (decimal or 0x hex)
--root --start-time|--start-time needs a number
--draw-mode one|"one" is no number for --draw-mode
--root /s|"/s" cannot be combined with xscreensaver's options
--bogus|"--bogus" is no option
-sync --speed 2|"--speed" is no option
-delay|-delay needs a number
-geometry 0x0|"0x0" is no geometry (WIDTHxHEIGHT+X+Y)
-delay 20000 /s|"/s" cannot be combined with xscreensaver's options
CASES

# The manual page: no warning from groff (all warnings on), mandoc's lint or man itself.
groff -ww -man -Tutf8 -z "$page" 2>err || fail "groff failed"
[ -s err ] && fail "groff warns: $(cat err)"
mandoc -T lint -W all "$page" >err 2>&1 || fail "mandoc lint: $(cat err)"
[ -s err ] && fail "mandoc lint: $(cat err)"
# Not hyphenated: groff 1.23 (Debian 13) breaks an option such as --wallpaper across two lines.
MANWIDTH=80 man --nh --warnings -l "$page" >rendered 2>err || fail "man -l failed: $(cat err)"
[ -s err ] && fail "man -l warns: $(cat err)"

# Every option and switch of --help has its entry in the manual page, which names no other option
# of two dashes (with one dash it also names other programs' options: xscreensaver-command's).
options() { grep -oE -- '(^|[^a-z-])--?[a-z][a-z-]*' | grep -oE -- '--?[a-z][a-z-]*' | sort -u; }
printf '%s\n' "$usage" | options >help_options
options <rendered | grep -E -- '^--|^-h$' >page_options
unknown=$(comm -13 help_options page_options)
[ -z "$unknown" ] || fail "the manual page names options that --help does not: $unknown"
entries=$(printf '%s\n' "$usage" | grep -oE '^  /[a-z]' | tr -d ' '; cat help_options)
for entry in $entries; do
  # An entry's head line may name several options, each with its value.
  grep -qE -- "^       ([-/][a-z:-]+( [A-Z])?, )*$entry( |,|$)" rendered || fail "the manual page has no entry for $entry"
done

# Each setting's least, most and default are the last three numbers of its line in --help and of its
# entry in the manual page. The renderer shows what the program keeps: a value one beyond either end
# draws the default's picture, the ends themselves their own.
drawn() {
  rm -rf frames
  "$render" --out frames --size 160x120 --frames 60 --every 60 --seed 5 "$@" >/dev/null 2>&1 ||
    fail "the renderer with $* exited $?"
  drawn=$(md5sum frames/frame-000060.png 2>/dev/null)
}
last_three() { grep -oE '[0-9]+' | tail -3 | paste -sd ' '; }
for option in draw-mode start-time frame-rate; do
  stated=$(printf '%s\n' "$usage" | grep -E -- "^  --$option " | last_three)
  # shellcheck disable=SC2086
  set -- $stated
  [ $# = 3 ] || { fail "--help states no range and default for --$option"; continue; }
  least=$1 most=$2 default=$3
  entry=$(awk -v head="^       --$option " '$0 ~ head { on = 1; next } on && /^       [^ ]/ { exit } on' rendered)
  [ "$(printf '%s\n' "$entry" | last_three)" = "$stated" ] ||
    fail "the manual page states $(printf '%s\n' "$entry" | last_three) for --$option, --help $stated"
  drawn --"$option" "$default"
  fallback=$drawn
  for beyond in $((least - 1)) $((most + 1)); do
    drawn --"$option" "$beyond"
    [ "$drawn" = "$fallback" ] ||
      fail "--$option $beyond, outside the stated $least to $most, is not replaced by the default $default"
  done
  for end in "$least" "$most"; do
    [ "$end" = "$default" ] && continue
    drawn --"$option" "$end"
    [ "$drawn" != "$fallback" ] || fail "--$option $end, inside the stated $least to $most, draws the default's picture"
  done
done

[ $failures -eq 0 ] && echo "saver_cli: all checks passed"
exit $((failures > 0))
