#!/usr/bin/env bash
# The Linux saver on Wayland, end to end: headless sway (layer shell) and
# headless weston (no layer shell), run by a plain user in a fresh folder.
#   tests/e2e/wayland/run_all.sh <native build tree>
# GLIMMERDASH_WAYLAND_TESTS="name ..." runs only those tests.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
for part in parity fullscreen outputs_going outputs_churn hidpi fractional fallback idle panel gl wallpaper recipes window failures lock window_system unseen; do
  . "$here/$part.sh"
done

wayland_setup "${1:?usage: run_all.sh <native build tree>}"
only=${GLIMMERDASH_WAYLAND_TESTS:-two_outputs cursor_hidden_at_start main_output second_saver first_output_gone outputs_churn one_output hidpi scale_round_trip fractional_scale fractional_round_trip fractional_panel fallback fallback_every_output fallback_close_rules fallback_on_mutter kwin_every_output idle panel panel_hidpi panel_beyond_shm gl wallpaper wallpaper_without_layer_shell sway_recipes window window_hidpi x11_only_modes no_compositor compositor_dies lock lock_without_protocol lock_finished lock_under_swayidle lock_on_labwc window_system unseen_output_off unseen_wallpaper_covered}
for name in $only; do
  "test_$name"
done
if [ "$failures" -gt 0 ]; then
  say "$failures Wayland check(s) failed; screenshots in $shots_kept"
  exit 1
fi
say "all Wayland checks passed; screenshots in $shots_kept"
