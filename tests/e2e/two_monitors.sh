# Two monitors on a private Xorg server with the dummy video driver: one
# device with two RandR outputs, DUMMY0 (the primary, 1024 x 768) and DUMMY1
# (800 x 600) beside it. Xvfb has a single output, so only this server can
# show a program several monitors. Xorg needs root here (CI is root).
# Source it, then:
#   two_monitors_start <work folder>   sets DISPLAY and xorg_pid, or returns 1
#   two_monitors_arrange right-of|left-of   puts DUMMY1 on that side of DUMMY0,
#       and sets primary_x and second_x, where each starts on the X screen;
#       off leaves DUMMY0 alone
#   two_monitors_check_pictures <first.png> <second.png> <what>
#       screenshots of the screen a second apart: the scene on the primary
#       monitor, the other one black (calls the caller's pass and fail)
#   monitors_check_pictures <first.png> <second.png> <what> <primary> <other>...
#       the same for any arrangement, each monitor as WxH+X+Y
#   two_monitors_stop

two_monitors_primary=1024x768
two_monitors_second=800x600
two_monitors_width=1824
two_monitors_height=768

# Why this machine cannot run the server, or nothing when it can.
two_monitors_unavailable() {
  if [ "$(id -u)" != 0 ]; then
    echo "Xorg runs only as root here"
  elif ! command -v Xorg >/dev/null || ! command -v xrandr >/dev/null; then
    echo "Xorg or xrandr is not installed (scripts/packages-test.txt)"
  elif ! ls /usr/lib/xorg/modules/drivers/dummy_drv.so >/dev/null 2>&1; then
    echo "Xorg's dummy video driver is not installed (scripts/packages-test.txt)"
  fi
}

two_monitors_start() {  # <work folder>
  local folder
  folder=$(mkdir -p "$1" && cd "$1" && pwd)
  # Xorg takes a configuration file by an absolute path only when run as root.
  cat >"$folder/xorg-dummy.conf" <<EOF
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 65536
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0 - 1000.0
  VertRefresh 5.0 - 200.0
  Modeline "1024x768" 65.00 1024 1048 1184 1344 768 771 777 806 -hsync -vsync
  Modeline "800x600" 40.00 800 840 968 1056 600 601 605 628 +hsync +vsync
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes "1024x768"
    Virtual 2048 768
  EndSubSection
EndSection
EOF
  local displayfile="$folder/xorg-display"
  rm -f "$displayfile"
  # Its own log file: the default one under /var/log is shared by every server.
  env -u LD_LIBRARY_PATH -u LIBGL_DRIVERS_PATH \
    Xorg -displayfd 8 -config "$folder/xorg-dummy.conf" -logfile "$folder/xorg.log" -noreset -nolisten tcp \
    -novtswitch -sharevts 8>"$displayfile" >"$folder/xorg-output.log" 2>&1 &
  xorg_pid=$!
  local tries=0
  while [ ! -s "$displayfile" ] && [ $tries -lt 100 ] && kill -0 "$xorg_pid" 2>/dev/null; do
    sleep 0.1
    tries=$((tries + 1))
  done
  if [ ! -s "$displayfile" ]; then
    two_monitors_stop
    return 1
  fi
  export DISPLAY=":$(cat "$displayfile")"
  xrandr --addmode DUMMY1 "$two_monitors_second" 2>/dev/null
  two_monitors_arrange right-of
}

two_monitors_arrange() {  # right-of|left-of, or off: the primary alone
  if [ "$1" = off ]; then
    xrandr --output DUMMY0 --primary --mode "$two_monitors_primary" --output DUMMY1 --off || return 1
    primary_x=0 second_x=""
    [ "$(xrandr --listmonitors | grep -c '^ [0-9]:')" = 1 ]
    return
  fi
  xrandr --output DUMMY0 --primary --mode "$two_monitors_primary" \
    --output DUMMY1 --mode "$two_monitors_second" "--$1" DUMMY0 || return 1
  if [ "$1" = right-of ]; then
    primary_x=0 second_x=1024
  else
    primary_x=800 second_x=0
  fi
  # The server's own account, for the log and as the proof of the arrangement.
  [ "$(xrandr --listmonitors | grep -c '^ [0-9]:')" = 2 ]
}

two_monitors_stop() {
  if [ -n "${xorg_pid:-}" ]; then
    kill "$xorg_pid" 2>/dev/null
    wait "$xorg_pid" 2>/dev/null
  fi
  xorg_pid=""
}

# Mean and largest brightness (0 to 1) of a part of an image.
two_monitors_region_mean() {  # <image> <geometry>
  "${magick_convert:-convert}" "$1" -crop "$2" +repage -colorspace gray -format '%[fx:mean]' info:
}
two_monitors_region_max() {  # <image> <geometry>
  "${magick_convert:-convert}" "$1" -crop "$2" +repage -colorspace gray -format '%[fx:maxima]' info:
}

# How sharply an image changes across an edge: the mean difference (0 to 1)
# between two strips on either side, each first averaged along the edge.
two_monitors_edge_contrast() {  # <image> <strip inside> <strip outside> <size each is averaged to>
  "${magick_convert:-convert}" "$1" -colorspace gray \( -clone 0 -crop "$2" +repage -scale "$4" \) \
    \( -clone 0 -crop "$3" +repage -scale "$4" \) -delete 0 -compose difference -composite -format '%[fx:mean]' info:
}

two_monitors_check_pictures() {  # <first.png> <second.png> <what>
  monitors_check_pictures "$1" "$2" "$3" "1024x768+$primary_x+0" "800x768+$second_x+0"
  # The logo is laid over the scene's top right corner, 256 x 128, for its
  # first seconds: at the primary monitor's own corner when the scene has that
  # monitor's size and is shown there unscaled. Its translucent box's left and
  # bottom edges are looked for, not its brightness, which a light passing
  # beside it can outshine.
  local x=$((primary_x + 768)) left bottom
  left=$(two_monitors_edge_contrast "$1" "16x128+$x+0" "16x128+$((x - 16))+0" '1x128!')
  bottom=$(two_monitors_edge_contrast "$1" "256x16+$x+112" "256x16+$x+128" '256x1!')
  echo "  $3: the logo box's edges: left $left, bottom $bottom"
  if awk -v l="$left" -v b="$bottom" 'BEGIN { exit !(l > 0.08 && b > 0.08) }'; then
    pass "$3: the logo lies in the primary monitor's top right corner"
  else
    fail "$3: no logo in the primary monitor's top right corner"
  fi
}

# The same for any arrangement, at any time: the primary monitor's geometry
# (WxH+X+Y), then each other monitor's, which must be black. The scene must
# reach the primary monitor's bottom right corner, where the floor always is.
monitors_check_pictures() {  # <first.png> <second.png> <what> <primary> [<other>...]
  local first=$1 second=$2 what=$3 primary=$4
  shift 4
  local size=${primary%%+*} left=${primary#*+}
  local width=${size%x*} height=${size#*x} top=${left#*+}
  left=${left%%+*}
  local mean changed corner
  mean=$(two_monitors_region_mean "$first" "$primary")
  "${magick_convert:-convert}" "$first" -crop "$primary" +repage "$first.primary.png"
  "${magick_convert:-convert}" "$second" -crop "$primary" +repage "$second.primary.png"
  changed=$(compare -metric AE "$first.primary.png" "$second.primary.png" null: 2>&1 | cut -d' ' -f1)
  corner=$(two_monitors_region_mean "$first" "64x64+$((left + width - 64))+$((top + height - 84))")
  echo "  $what: primary mean $mean, $changed pixels changed in a second, bottom right corner $corner"
  if awk -v m="$mean" 'BEGIN { exit !(m > 0.02) }'; then pass "$what: the primary monitor shows the scene"; else
    fail "$what: the primary monitor is black"
  fi
  if [ "${changed:-0}" -gt 1000 ]; then pass "$what: the scene animates there"; else
    fail "$what: the primary monitor's picture stands still"
  fi
  if awk -v c="$corner" 'BEGIN { exit !(c > 0.01) }'; then
    pass "$what: the scene reaches the primary monitor's bottom right corner"
  else
    fail "$what: the primary monitor's bottom right corner is black"
  fi
  local other brightest
  for other in "$@"; do
    brightest=$(two_monitors_region_max "$second" "$other")
    if [ "$brightest" = 0 ]; then pass "$what: the monitor at $other is black"; else
      fail "$what: the monitor at $other shows something (brightest $brightest)"
    fi
  done
}
