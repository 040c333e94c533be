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

  # Links, in the prefix's drive C, where Wine shows a Unix link as a
  # Windows program sees one: SET writes the file the link leads to (made
  # if it is not there yet), and the link stays.
  local links="$WINEPREFIX/drive_c/glimmerdash-links" kind start expected_start
  for kind in to-a-file to-no-file-yet; do
    rm -rf "$links" "$user_file"
    mkdir -p "$links/dotfiles"
    if [ $kind = to-a-file ]; then
      expected_settings 1 50 2 >"$links/dotfiles/real.ini"
      start="1 49 2"
    else
      start="0 29 0"
    fi
    ln -s dotfiles/real.ini "$links/Y-GD.ini"
    if panel_start "$links" /c; then
      panel_click $starttime_left_cap_x $starttime_y
      panel_click $set_x $set_y
      panel_wait_end
      # shellcheck disable=SC2086
      expected_settings $start >"$work/expected-link-$kind.ini"
      check "a link $kind: SET writes the file it leads to" \
        same_bytes "$links/dotfiles/real.ini" "$work/expected-link-$kind.ini"
      check "and the link stays a link to it" [ "$(readlink "$links/Y-GD.ini")" = dotfiles/real.ini ]
      local entries
      entries=$(cd "$links" && find . | sort | tr '\n' ' ')
      check "and nothing else is left beside either (got: $entries)" \
        [ "$entries" = ". ./Y-GD.ini ./dotfiles ./dotfiles/real.ini " ]
      check "and no per-user file is made" [ ! -e "$user_file" ]
    else
      fail "the panel appears beside a link $kind"
      panel_wait_end
    fi
  done
  rm -rf "$links"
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

# What may stand in the current directory's file's place: where that file
# cannot be written (a folder, a FIFO, a link to a device, a read-only file),
# SET writes the per-user file and leaves the thing in the way as it was; a
# file with a second hard link is rewritten where it is, so that both names
# show the new settings.
test_settings_hostile() {
  say "== settings file places that cannot be written"
  local user_file kind dir expected
  user_file=$(user_settings_file)
  for kind in folder fifo device-link read-only; do
    rm -f "$user_file"
    dir="$work/hostile-$kind"
    rm -rf "$dir"
    mkdir -p "$dir"
    expected="0 31 0"
    case $kind in
      folder) mkdir "$dir/Y-GD.ini" ;;
      fifo) mkfifo "$dir/Y-GD.ini" ;;
      device-link)
        # A device node of our own where root may make one, so that nothing else is at stake.
        if mknod "$dir/null" c 1 3 2>/dev/null; then ln -s null "$dir/Y-GD.ini"; else ln -s /dev/null "$dir/Y-GD.ini"; fi ;;
      read-only)
        expected_settings 0 40 0 >"$dir/Y-GD.ini"
        chmod 444 "$dir/Y-GD.ini"
        expected="0 41 0" ;;
    esac
    ls -l "$dir" >"$work/hostile-$kind.before"
    if panel_start "$dir" /c; then
      panel_click $starttime_right_cap_x $starttime_y
      panel_click $set_x $set_y
      panel_wait_end
      # shellcheck disable=SC2086
      expected_settings $expected >"$work/expected-hostile-$kind.ini"
      check "a $kind in the current directory's file's place: SET writes the per-user file" \
        same_bytes "$user_file" "$work/expected-hostile-$kind.ini"
      ls -l "$dir" >"$work/hostile-$kind.after"
      check "and the $kind stays as it was" same_bytes "$work/hostile-$kind.before" "$work/hostile-$kind.after"
    else
      fail "the panel appears with a $kind in the settings file's place"
      panel_wait_end
    fi
  done

  rm -f "$user_file"
  dir="$work/hostile-hard-link"
  rm -rf "$dir"
  mkdir -p "$dir"
  expected_settings 0 40 0 >"$dir/Y-GD.ini"
  ln "$dir/Y-GD.ini" "$dir/other.ini"
  if panel_start "$dir" /c; then
    panel_click $starttime_right_cap_x $starttime_y
    panel_click $set_x $set_y
    panel_wait_end
    expected_settings 0 41 0 >"$work/expected-hard-link.ini"
    check "a file with a second hard link is rewritten where it is" \
      same_bytes "$dir/other.ini" "$work/expected-hard-link.ini"
    check "and both names are still the one file" [ "$dir/Y-GD.ini" -ef "$dir/other.ini" ]
    check "and no per-user file is made" [ ! -e "$user_file" ]
  else
    fail "the panel appears beside a hard-linked file"
    panel_wait_end
  fi
}
