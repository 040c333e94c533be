# No 3D device: with Wine's Direct3D switched off, DirectDraw starts and the
# HAL device cannot be made. Sourced by run_all.sh.

d3d_key='HKCU\Software\Wine\Direct3D'

test_device_failure() {
  say "== /s without a 3D device"
  wine_run 30 reg add "$d3d_key" /v renderer /t REG_SZ /d no3d /f >/dev/null
  timeout 30 wineserver -w
  saver_start
  local title="Y-SkyPetals2" text=""
  wait_for 20 eval 'text=$(wine_run 20 "$probe" message-text "$title")'
  say "  message box \"$title\": $text"
  check "the message box shows \"どうやら3Dデバイスが存在しないようですよ\"" \
    [ "$text" = "どうやら3Dデバイスが存在しないようですよ" ]
  sleep 1
  screenshot "$work/no-3d-device.png"
  # The logo of a first frame would lie in the top right corner.
  local corner
  corner=$("$magick_convert" "$work/no-3d-device.png" -crop 256x128+768+0 -colorspace gray -format '%[fx:mean]' info:)
  check "no frame is drawn (top right corner's brightness $corner)" awk -v m="$corner" 'BEGIN { exit !(m < 0.01) }'
  check "the box stays until it is closed" saver_alive
  xdotool mousemove 512 384 sleep 0.2 key Return
  saver_wait_end 5
  check "closing the box ends the saver with 1, a failure (got $saver_status)" [ "$saver_status" = "1" ]
  wine_run 30 reg delete "$d3d_key" /v renderer /f >/dev/null
  timeout 30 wineserver -w
}
