# The window system's fault guard and the password libraries' loading, through
# platform_probe.exe. Sourced by run_all.sh.

lacks() { ! grep -q "$1" <<<"$2"; }  # <pattern> <text>

test_fault_guard() {
  say "== the fault guard hands the fault to the platform first"
  local platform_probe="$build_tree/platform_probe.exe" out
  # The platform's answer "continue execution" (here from the filter installed
  # before the guard) resumes the program; the guard's handler does not run.
  out=$(wine_run 30 "$platform_probe" guard continue)
  check "continue: the filter before the guard is asked" grep -qx "filter before the guard asked" <<<"$out"
  check "continue: the guard's handler does not run" lacks "handler ran" "$out"
  check "continue: the program goes on (got: $(tr '\n' '|' <<<"$out"))" grep -qx "RunGuarded returned 7" <<<"$out"
  # "Execute handler": the guard's handler runs and the process ends.
  out=$(wine_run 30 "$platform_probe" guard execute)
  check "execute: the filter before the guard is asked" grep -qx "filter before the guard asked" <<<"$out"
  check "execute: the guard's handler runs" grep -qx "the guard's handler ran" <<<"$out"
  check "execute: the process ends there (got: $(tr '\n' '|' <<<"$out"))" lacks "went on\|returned" "$out"
}

test_password_libraries() {
  say "== PASSWORD.CPL and MPR.DLL come from the system folder only"
  local platform_probe="$build_tree/platform_probe.exe" folder="$work/planted" name out
  rm -rf "$folder"
  mkdir -p "$folder"
  for name in PASSWORD.CPL MPR.DLL; do cp "$build_tree/planted_library.dll" "$folder/$name"; done
  # Wine has no PASSWORD.CPL; its MPR.DLL is in the system folder.
  out=$(cd "$folder" && wine_run 30 "$platform_probe" load PASSWORD.CPL)
  check "PASSWORD.CPL beside the settings file is not loaded (got '$out')" [ "$out" = none ]
  out=$(cd "$folder" && wine_run 30 "$platform_probe" load MPR.DLL)
  check "MPR.DLL is the system folder's (got '$out')" grep -qix 'C:\\windows\\system32\\mpr.dll' <<<"$out"
  check "no planted library ran" [ ! -e "$folder/planted-library-ran" ]
}
