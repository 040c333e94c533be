# What cannot work under Wayland alone, and a compositor that goes away:
# one line on stderr and exit code 1, never a hang. Sourced by run_all.sh.

# Runs the saver to its end in the compositor's session without DISPLAY;
# its exit code in $code and its stderr in $message.
saver_alone() {  # <arguments...>
  message=$(cd "$run/home" && "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$run/home" LANG=C.UTF-8 \
    XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$WAYLAND_DISPLAY" timeout 10 "$saver" "$@" 2>&1 >/dev/null)
  code=$?
}

one_line_and_1() { [ "$code" = 1 ] && [ "$(printf '%s\n' "$message" | grep -c .)" = 1 ]; }

test_x11_only_modes() {
  say "== modes that draw into another program's window, under Wayland alone"
  sway_start 800x600
  mkdir -p "$run/home"
  local arguments
  # -display names an X display: the saver runs there or nowhere, not on the compositor.
  for arguments in "/p 12345" "--root" "--window-id 12345" "--window-system x11 /s" "-display :1999 --window"; do
    # shellcheck disable=SC2086
    saver_alone $arguments
    check "$arguments under Wayland alone: one line and exit code 1 (exit code $code: $message)" one_line_and_1
  done
  # The compositor must not show anything of them either.
  local shot=$run/alone.png
  screenshot "$shot" HEADLESS-1
  check "those modes left the output as it was" shows_background_only "$shot"
  compositor_stop
}

test_no_compositor() {
  say "== --window-system wayland with no compositor"
  new_runtime
  mkdir -p "$run/home"
  local choice
  for choice in "--window-system wayland /s" "--window-system auto /s" "/s"; do
    # shellcheck disable=SC2086
    WAYLAND_DISPLAY=wayland-9 saver_alone $choice
    check "$choice, WAYLAND_DISPLAY naming no compositor: one line and exit code 1 ($code: $message)" one_line_and_1
  done
}

test_compositor_dies() {
  say "== the compositor killed while the saver draws"
  sway_start 1024x768
  start_saver /s
  if ! first_cover "$run/first.png" HEADLESS-1; then
    fail "compositor killed: the saver never covered the output"
    compositor_stop
    return
  fi
  sleep 0.5
  # sway's own process (its pid is in its socket's name), not the runuser before it.
  local sway_pid=${SWAYSOCK##*.$(id -u "$test_user").}
  sway_pid=${sway_pid%.sock}
  kill -KILL "$sway_pid"
  await_exit 5
  local lines
  lines=$(grep -c . "$saver_log")
  check "compositor killed: the saver ends with 1 (exit code $code)" [ "$code" = 1 ]
  check "compositor killed: one line on stderr ($(head -c 200 "$saver_log"))" [ "$lines" = 1 ]
  compositor_stop
}
