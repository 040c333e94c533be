# The README's sway recipes on Debian's own /etc/sway/config, which starts
# swaybg with its blue picture: the wallpaper's lines at the top of the
# config keep swaybg out, and swayidle's resume command ends the saver it
# started while the wallpaper beside it runs on. Sourced by run_all.sh.

# What the README tells a user to put at the top of a copy of /etc/sway/config.
recipe_lines=(
  'swaybg_command -'
  'exec glimmerdash --wallpaper'
  "exec swayidle timeout 6 'glimmerdash /s' resume 'pkill -xf \"glimmerdash /s\"'"
)

# The fraction of the picture in swaybg's blue (blue over red by a fifth or more).
# ImageMagick 7 prints a line of its own before the figure: the last line is it.
blue_fraction() {  # <file.png>
  "$magick_convert" "$1" -fx 'b - r > 0.2 ? 1 : 0' -colorspace Gray -format '%[fx:mean]\n' info: | tail -n 1
}
# The scene, not swaybg's picture: under 2 % blue (the runners are of every colour).
scene_not_swaybg() {  # <file.png>
  screenshot "$1" HEADLESS-1 && awk -v f="$(blue_fraction "$1")" 'BEGIN { exit !(f < 0.02) }'
}
# swaybar's top rows (its #323232) show unless the saver's overlay covers them.
bar_shown() {  # <file.png>
  screenshot "$1" HEADLESS-1 && [ "$(pixels_of_colour "$1" "#323232")" -ge 5000 ]
}
bar_covered() { ! bar_shown "$@"; }
bar_and_scene_shown() { wait_for 3 bar_shown "$1" && scene_not_swaybg "$1"; }
# Two pictures a second apart, both of the wallpaper under the bar, that differ
# by more than the bar's clock. The pointer moves first: swayidle's 6 s then
# start again, which screenshots on a loaded machine outlasted, its saver
# covering the bar before the second picture.
wallpaper_animated() {
  as_user swaymsg seat - cursor move 1 0 >/dev/null
  bar_shown "$run/a.png" && sleep 1 && bar_shown "$run/b.png" &&
    [ "$(changed_pixels "$run/a.png" "$run/b.png")" -gt 20000 ]
}
saver_gone() { [ "$(processes_running 'glimmerdash /s')" = 0 ]; }

# This run's processes whose command line is exactly <command line>: those
# with its runtime folder. (sway starts what its config runs through a double
# fork, so they are not the compositor's descendants.)
processes_running() {  # <command line>
  local pid count=0
  for pid in $(pgrep -x glimmerdash); do
    [ "$(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline")" = "$1 " ] || continue
    tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qxF "XDG_RUNTIME_DIR=$runtime" && count=$((count + 1))
  done
  echo "$count"
}

test_sway_recipes() {
  say "== the README's sway lines at the top of Debian's /etc/sway/config"
  [ -f /etc/sway/config ] || { fail "no /etc/sway/config (sway's package)"; return; }
  new_runtime
  local config=$run/debian-sway.config
  { printf '%s\n' "${recipe_lines[@]}"; cat /etc/sway/config; } >"$config"
  sway_isolation=()
  # In a PID namespace of its own, where root can make one: the resume
  # command's pkill then reaches this run's saver alone, not another run's
  # under the same user.
  if [ "$(id -u)" = 0 ] && unshare --pid --fork --kill-child --mount-proc true 2>/dev/null; then
    sway_isolation=(unshare --pid --fork --kill-child --mount-proc)
  fi
  sway_launch "$config" 1 "$run/bin:/usr/bin:/bin"
  # Within swayidle's 6 s: the wallpaper alone, under swaybar.
  local shot=$run/recipe.png
  if wait_for 4 bar_and_scene_shown "$shot"; then
    pass "sway recipe: the scene shows under the bar where swaybg's picture would (blue $(blue_fraction "$shot"))"
  else
    fail "sway recipe: swaybg's picture shows (blue $(blue_fraction "$shot"))"
  fi
  keep_shot "$shot" sway-recipe-wallpaper
  check "sway recipe: the wallpaper is animated" wallpaper_animated
  if wait_for 20 bar_covered "$run/idle-saver.png"; then
    pass "sway recipe: swayidle's saver covers the output, bar included"
    keep_shot "$run/idle-saver.png" sway-recipe-idle-saver
    check "sway recipe: one full-screen saver and one wallpaper run" \
      [ "$(processes_running 'glimmerdash /s')/$(processes_running 'glimmerdash --wallpaper')" = 1/1 ]
    # Within the next 6 s of idle time, before swayidle starts the saver again.
    as_user swaymsg seat - cursor move 20 20 >/dev/null
    check "sway recipe: pointer motion runs the resume command, which ends the saver" wait_for 3 saver_gone
    check "sway recipe: the wallpaper runs on after the resume" \
      [ "$(processes_running 'glimmerdash --wallpaper')" = 1 ]
    check "sway recipe: the bar and the scene show again, not swaybg's picture" bar_and_scene_shown "$shot"
    keep_shot "$shot" sway-recipe-after-resume
    check "sway recipe: the wallpaper is animated after the resume" wallpaper_animated
  else
    fail "sway recipe: no saver from swayidle within 20 s"
  fi
  # unshare ignores SIGTERM while it waits; SIGKILL takes its namespace down.
  [ ${#sway_isolation[@]} -eq 0 ] || kill -KILL "$compositor_pid" 2>/dev/null
  compositor_stop
  sway_isolation=()
}
