# The resources that Windows and Explorer read from GlimmerDash.scr, through
# scr_resources.py (pefile). Sourced by run_all.sh.

test_resources() {
  say "== the .scr's manifest, version information, name and icon"
  local version out
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_tree/CMakeCache.txt")
  # Debian's Python, which python3-pefile is installed for (another python3
  # may come first on PATH).
  out=$(/usr/bin/python3 "$here/scr_resources.py" "$scr" "$version" 2>&1)
  local status=$?
  say "$out"
  failures=$((failures + $(grep -c 'FAIL:' <<<"$out")))
  # A reader that stops before its checks (a broken file) fails too.
  if [ $status -ne 0 ] && ! grep -q 'FAIL:' <<<"$out"; then fail "the resources could not be read"; fi
}
