# What a Windows user downloads (scripts/package-windows.sh): the zip's copy of
# the saver, and the installer that puts it into the system folder and takes it
# out again, leaving the user's chosen saver alone, and replaces an earlier
# version or another build of its own. Sourced by run_all.sh, which sets $packages.

uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
chosen_saver_key='HKCU\Control Panel\Desktop'
chosen_saver='C:\windows\system32\chosen-before.scr'

registry() { timeout 60 "$wine_loader" reg "$@" 2>>"$work/wine.log" | tr -d '\r'; }
chosen_saver_is_kept() { registry query "$chosen_saver_key" /v SCRNSAVE.EXE | grep -qF "$chosen_saver"; }
# The uninstall entries under <key> that are the saver's, as "name|version".
uninstall_entries() {  # <key>
  registry query "$1" /s | awk '
    /^HKEY/ { if (name != "") print name "|" version; name = ""; version = "" }
    $1 == "DisplayName" && $0 ~ /GlimmerDash/ { sub(/.*REG_SZ +/, ""); name = $0 }
    $1 == "DisplayVersion" { sub(/.*REG_SZ +/, ""); version = $0 }
    END { if (name != "") print name "|" version }'
}

# The product codes of those entries (their keys' names), one a line.
uninstall_entry_codes() {  # <key>
  registry query "$1" /s | awk '/^HKEY/ { key = $0; sub(/.*\\/, "", key) } $1 == "DisplayName" && $0 ~ /GlimmerDash/ { print key }'
}

# An installer of <version> made anew from this build's saver, as a CI rebuild makes one.
make_installer() {  # <version> <output .msi>
  "$here/../../../scripts/windows-installer.sh" x64 "$1" "$build_tree/GlimmerDash.scr" "$2" >"$work/wixl.log" 2>&1 ||
    fail "windows-installer.sh makes $(basename "$2") (see $work/wixl.log)"
}

# msiexec <switch> <msi> /qn; its exit status.
msiexec_quiet() {  # /i|/x <msi>
  local windows_msi
  windows_msi=$(wine_run 30 winepath -w "$2")
  timeout 120 "$wine_loader" msiexec "$1" "$windows_msi" /qn >>"$work/wine.log" 2>&1
}

# Installs <msi> quietly, expects exactly <saver> in the prefix's <folder> (and
# none in <other folder>) and one uninstall entry under <key>, then removes it.
install_and_remove() {  # <msi> <folder under drive_c> <saver to match> <uninstall key> <bits> [<other folder>]
  local msi=$1 folder=$WINEPREFIX/drive_c/$2 saver=$3 key=$4 bits=$5 other=${6:-} status entries
  local placed=$folder/GlimmerDash.scr
  msiexec_quiet /i "$msi"
  status=$?
  check "$bits: msiexec /i $(basename "$msi") /qn succeeds (got $status)" [ $status -eq 0 ]
  check "$bits: the installed $2/GlimmerDash.scr is the built one, byte for byte" cmp -s "$placed" "$saver"
  if [ -n "$other" ]; then
    check "$bits: and $other holds none" [ ! -e "$WINEPREFIX/drive_c/$other/GlimmerDash.scr" ]
  fi
  entries=$(uninstall_entries "$key")
  check "$bits: one uninstall entry with the project's version (got '$entries')" \
    [ "$entries" = "GlimmerDash screen saver ($bits)|$version" ]
  check "$bits: the chosen saver is left as it was after the install" chosen_saver_is_kept
  msiexec_quiet /x "$msi"
  status=$?
  check "$bits: msiexec /x /qn succeeds (got $status)" [ $status -eq 0 ]
  check "$bits: the saver is gone from $2" [ ! -e "$placed" ]
  entries=$(uninstall_entries "$key")
  check "$bits: its uninstall entry is gone (got '$entries')" [ -z "$entries" ]
  check "$bits: the chosen saver is left as it was after the removal" chosen_saver_is_kept
}

# A later version's installer replaces the installed one; the earlier one is
# then refused. The later one is this build's, made again with the next version.
upgrade_and_downgrade() {
  local msi=$packages/GlimmerDash-$version-x64.msi later_msi=$work/GlimmerDash-later.msi later status entries
  later=$(awk -F. '{ print $1 "." $2 "." $3 + 1 }' <<<"$version")
  make_installer "$later" "$later_msi"
  msiexec_quiet /i "$msi"
  msiexec_quiet /i "$later_msi"
  status=$?
  entries=$(uninstall_entries "$uninstall_key")
  check "$later over $version: succeeds (got $status), and its entry is the only one (got '$entries')" \
    [ $status -eq 0 -a "$entries" = "GlimmerDash screen saver (64-bit)|$later" ]
  check "$later over $version: the saver is in place" cmp -s "$WINEPREFIX/drive_c/windows/system32/GlimmerDash.scr" "$scr"
  msiexec_quiet /i "$msi"
  status=$?
  entries=$(uninstall_entries "$uninstall_key")
  check "$version over $later: refused (got $status), $later's entry stays (got '$entries')" \
    [ $status -ne 0 -a "$entries" = "GlimmerDash screen saver (64-bit)|$later" ]
  msiexec_quiet /x "$later_msi"
  check "removing $later leaves no saver" [ ! -e "$WINEPREFIX/drive_c/windows/system32/GlimmerDash.scr" ]
  check "and no entry" [ -z "$(uninstall_entries "$uninstall_key")" ]
}

# Another build of the same version, with a product code of its own, replaces
# the installed one: one entry, the new build's.
same_version_rebuild() {
  local msi=$packages/GlimmerDash-$version-x64.msi rebuilt_msi=$work/GlimmerDash-rebuilt.msi status first second entries
  make_installer "$version" "$rebuilt_msi"
  msiexec_quiet /i "$msi"
  first=$(uninstall_entry_codes "$uninstall_key")
  msiexec_quiet /i "$rebuilt_msi"
  status=$?
  second=$(uninstall_entry_codes "$uninstall_key")
  entries=$(uninstall_entries "$uninstall_key")
  check "a rebuild of $version over $version: succeeds (got $status), one entry of $version (got '$entries')" \
    [ $status -eq 0 -a "$entries" = "GlimmerDash screen saver (64-bit)|$version" ]
  check "and that entry is the rebuild's alone, not the first build's ($first, then ${second//$'\n'/ })" \
    [ -n "$first" -a -n "$second" -a "$first" != "$second" -a "$second" = "${second%%$'\n'*}" ]
  check "a rebuild of $version over $version: the saver is in place" \
    cmp -s "$WINEPREFIX/drive_c/windows/system32/GlimmerDash.scr" "$scr"
  msiexec_quiet /x "$rebuilt_msi"
  check "removing the rebuild leaves no saver" [ ! -e "$WINEPREFIX/drive_c/windows/system32/GlimmerDash.scr" ]
  entries=$(uninstall_entries "$uninstall_key")
  check "and no entry (got '$entries')" [ -z "$entries" ]
  # Where the rebuild stood beside the first build, the first goes too.
  [ -z "$entries" ] || msiexec_quiet /x "$msi"
}

test_installer() {
  say "== the Windows downloads: the zip, the installer and its removal"
  local version arch=x64 bits=64-bit
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_tree/CMakeCache.txt")
  [ "${WINEARCH:-}" = win32 ] && arch=x86 bits=32-bit
  local zip=$packages/GlimmerDash-$version-windows.zip unpacked=$work/zip
  rm -rf "$unpacked"
  /usr/bin/python3 -m zipfile -e "$zip" "$unpacked"
  check "the zip's $bits/GlimmerDash.scr is the built one, byte for byte" cmp -s "$unpacked/$bits/GlimmerDash.scr" "$scr"
  local line
  for line in '64-bit\\GlimmerDash.scr .*for 64-bit Windows' '32-bit\\GlimmerDash.scr .*for 32-bit Windows'; do
    check "the zip's README.txt has '$line'" grep -q "$line" "$unpacked/README.txt"
  done

  registry add "$chosen_saver_key" /v SCRNSAVE.EXE /t REG_SZ /d "$chosen_saver" /f >/dev/null
  if [ $arch = x64 ]; then
    install_and_remove "$packages/GlimmerDash-$version-x64.msi" windows/system32 "$scr" "$uninstall_key" 64-bit \
      windows/syswow64
    # 64-bit Windows puts the 32-bit saver into SysWOW64, its entry into the 32-bit view.
    install_and_remove "$packages/GlimmerDash-$version-x86.msi" windows/syswow64 "$unpacked/32-bit/GlimmerDash.scr" \
      'HKLM\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall' 32-bit windows/system32
    upgrade_and_downgrade
    same_version_rebuild
  else
    # A 32-bit Windows's system folder is the 32-bit one.
    install_and_remove "$packages/GlimmerDash-$version-x86.msi" windows/system32 "$scr" "$uninstall_key" 32-bit
  fi
}
