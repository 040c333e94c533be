# Switches that must end at once with -1. Sourced by run_all.sh.

test_switches() {
  say "== switches that end with -1"
  # /a is the password change of the Windows 95/98 family only; Wine reports the NT family.
  local switch code
  for switch in "/p 0" "/p" "/p:500" "/a 500" "/x"; do
    # shellcheck disable=SC2086
    code=$(cd "$work" && saver_exit_code 20 $switch)
    check "$switch ends with -1 (got '$code')" [ "$code" = "-1" ]
  done
}
