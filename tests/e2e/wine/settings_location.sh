# Where SET keeps "Y-GD.ini" when the current directory cannot be written, as
# the system folder cannot for a standard user of a current Windows. Here the
# unwritable directory is one of sysfs, which not even root may write.
# Sourced by run_all.sh after panel.sh.

user_settings_file() {
  local user
  user=$(ls "$WINEPREFIX/drive_c/users" | grep -vx Public | head -1)
  printf '%s\n' "$WINEPREFIX/drive_c/users/$user/AppData/Roaming/GlimmerDash/Y-GD.ini"
}

starttime_right_cap_x=246

test_settings_location() {
  say "== settings file location"
  local cwd
  cwd=$(cd "$work" && wine_run 20 "$probe" cwd)
  say "  a program that Wine starts from a shell runs in that shell's directory: $cwd"
  local user_file readonly_dir=/sys/fs
  user_file=$(user_settings_file)
  rm -f "$user_file"
  if touch "$readonly_dir/.glimmerdash-probe" 2>/dev/null; then
    rm -f "$readonly_dir/.glimmerdash-probe"
    fail "$readonly_dir is writable here; no unwritable directory to test with"
    return
  fi

  if panel_start "$readonly_dir" /c; then
    panel_click $starttime_right_cap_x $starttime_y
    panel_click $set_x $set_y
    panel_wait_end
    expected_settings 0 31 0 >"$work/expected-user.ini"
    check "SET from an unwritable directory writes the per-user file (${user_file#$WINEPREFIX/})" \
      same_bytes "$user_file" "$work/expected-user.ini"
  else
    fail "the panel appears in an unwritable directory"
    panel_wait_end
  fi

  if panel_start "$readonly_dir" /c; then
    panel_click $starttime_right_cap_x $starttime_y
    panel_click $set_x $set_y
    panel_wait_end
    expected_settings 0 32 0 >"$work/expected-user-again.ini"
    check "the next start reads the per-user file back (StartTime 31, one press more: 32)" \
      same_bytes "$user_file" "$work/expected-user-again.ini"
  else
    fail "the panel appears again in an unwritable directory"
    panel_wait_end
  fi

  rm -f "$user_file"
  local dir="$work/settings-here"
  mkdir -p "$dir"
  expected_settings 1 50 2 >"$dir/Y-GD.ini"
  if panel_start "$dir" /c; then
    panel_click $starttime_left_cap_x $starttime_y
    panel_click $set_x $set_y
    panel_wait_end
    expected_settings 1 49 2 >"$work/expected-here.ini"
    check "a file in a writable current directory is read and written there" \
      same_bytes "$dir/Y-GD.ini" "$work/expected-here.ini"
    check "and no per-user file is made" [ ! -e "$user_file" ]
  else
    fail "the panel appears beside an existing file"
    panel_wait_end
  fi
}

# Neither place writable: SET reports it in its message box, whose Japanese
# text must read correctly whatever the system's code page.
test_settings_unwritable() {
  say "== settings file that cannot be written anywhere"
  local user_file user_folder readonly_dir=/sys/fs
  user_file=$(user_settings_file)
  user_folder=$(dirname "$user_file")
  rm -rf "$user_folder"
  : >"$user_folder"  # a file where the folder would be
  if panel_start "$readonly_dir" /c; then
    panel_click $set_x $set_y
    local title="Yuzo_pak's - SkyPetals Version2.0" text=""
    wait_for 10 eval 'text=$(wine_run 20 "$probe" message-text "$title")'
    screenshot "$work/settings-unwritable.png"
    say "  message box \"$title\": $text"
    check "the message box shows \"設定が書き込めなかったです(/_;)\"" [ "$text" = "設定が書き込めなかったです(/_;)" ]
    xdotool mousemove 512 384 sleep 0.2 key Return
    panel_wait_end
    check "the panel closes after the box (got $panel_status)" [ "$panel_status" != running ]
  else
    fail "the panel appears in an unwritable directory"
    panel_wait_end
  fi
  rm -f "$user_folder"
}
