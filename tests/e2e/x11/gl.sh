# Sourced by run_all.sh: the OpenGL device through GLX on the server's llvmpipe.
start_saver --device gl /s
if wait_until 'windows_named "Screen Saver"' 10; then
  sleep 1
  expect_animated_picture root "--device gl /s"
  xdotool key space
  await_exit 5
  [ "$code" = 0 ] && pass "--device gl /s: a key press ends it with 0" || fail "--device gl /s: exit code $code"
else
  fail "--device gl /s: no window titled \"Screen Saver\""
  stop_saver
fi

start_parent 320 240
start_saver --device gl /p "$parent_id"
if wait_until 'xwininfo -children -id "$parent_id" | grep -q "\"Preview\""' 10; then
  sleep 1
  expect_animated_picture "$parent_id" "--device gl /p"
  kill "$parent_pid"
  await_exit 5
  [ "$code" = 0 ] && pass "--device gl /p: ends with 0 when its parent is destroyed" || fail "--device gl /p: exit code $code"
else
  fail "--device gl /p: no child window titled \"Preview\""
  stop_saver
  kill "$parent_pid"
fi

start_parent 520 420
start_saver --device gl --window-id "$parent_id" --fps
sleep 2
if running; then
  expect_animated_picture "$parent_id" "--device gl --window-id"
  white=$(convert "$work/b.png" -crop 120x30+0+0 -fill black +opaque white -format '%[fx:mean*w*h]' info:)
  awk -v n="$white" 'BEGIN { exit !(n > 20) }' && pass "--device gl --fps: frame-rate line shown" ||
    fail "--device gl --fps: no frame-rate line"
  kill "$parent_pid"
  await_exit 5
  [ "$code" = 0 ] && pass "--device gl --window-id: ends with 0 when the window is destroyed" ||
    fail "--device gl --window-id: exit code $code"
else
  fail "--device gl --window-id: ended at once: $(cat "$work/saver.log")"
  kill "$parent_pid"
fi

start_saver --device gl --root
sleep 2
if running; then
  expect_animated_picture root "--device gl --root"
  stop_saver
else
  fail "--device gl --root: ended at once: $(cat "$work/saver.log")"
fi

# No GL to be had: a Gallium driver that does not exist, or no context of the version asked for.
# (An empty LIBGL_DRIVERS_PATH does not make Debian 13's Mesa fail.)
for failing in "GALLIUM_DRIVER=bogus" "MESA_GL_VERSION_OVERRIDE=3.0"; do
  # auto: one line, then the software device draws.
  export "${failing?}"
  start_saver --device auto --root
  unset "${failing%%=*}"
  sleep 2
  if grep -q "^glimmerdash: no OpenGL (.*); drawing in software$" "$work/saver.log"; then
    pass "--device auto, $failing: one line says it draws in software"
  else
    fail "--device auto, $failing: no line about drawing in software"
  fi
  expect_animated_picture root "--device auto, $failing"
  stop_saver
  # gl: the no-3D-device message, no frame, the exit code of a saver that cannot draw.
  output=$(cd "$work" && env "$failing" timeout 10 "$saver" --device gl --root 2>&1)
  code=$?
  if [ "$code" = 1 ] && printf '%s\n' "$output" | grep -qx "Y-SkyPetals2: どうやら3Dデバイスが存在しないようですよ"; then
    pass "--device gl, $failing: the no-3D-device message and exit code 1"
  else
    fail "--device gl, $failing: exit code $code, output: $output"
  fi
done
