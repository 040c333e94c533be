// The outputs as the compositor announces and removes them, the scale
// each surface takes from the outputs it is on, and the black covers of
// the outputs a full-screen window is not on.
#include <wayland-client.h>

#include <algorithm>

#include "fractional-scale-client.h"
#include "platform/dpi_scale.h"
#include "platform/wayland/native_surface.h"
#include "platform/wayland/wayland_listeners.h"
#include "platform/wayland/wayland_window_system.h"

void WaylandWindowSystem::OutputAdded(std::uint32_t name, std::uint32_t version) {
  auto* output = static_cast<wl_output*>(wl_registry_bind(registry_, name, &wl_output_interface, std::min(version, 2u)));
  AskPlace(outputs_.Add(name, output));
  wl_output_add_listener(output, &WaylandListeners::kOutput, this);
  CoverOutputs();
}

void WaylandWindowSystem::AskPlace(OutputList::Output& output) {
  if (!outputPlaces_ || output.place) return;
  output.place = zxdg_output_manager_v1_get_xdg_output(outputPlaces_, output.proxy);
  zxdg_output_v1_add_listener(output.place, &WaylandListeners::kOutputPlace, this);
}

void WaylandWindowSystem::GlobalRemoved(std::uint32_t name) {
  if (seat_ && name == seatName_) {
    SeatRemoved();
    return;
  }
  if (auto cover = covers_.find(name); cover != covers_.end()) {
    DestroySurface(cover->second);
    covers_.erase(cover);
  }
  if (auto gone = outputs_.Remove(name)) {
    for (auto& [handle, state] : windows_) {
      NativeSurface* native = Of(*state).native.get();
      if (!native) continue;
      std::erase(native->entered, gone->proxy);
      // Some compositors (sway 1.10) close no layer surface whose output goes.
      const bool scene = handle == fullScreenWindow_ && native->layer && native->coveredOutput == 0;
      if (scene && native->output == gone->proxy) SceneOutputGone(*native);
      if (native->output == gone->proxy) native->output = nullptr;
      FollowScale(*native);
    }
    if (gone->place) zxdg_output_v1_destroy(gone->place);
    wl_output_destroy(gone->proxy);
  }
  // A layer surface moves with its closed event; a toplevel is moved here.
  if (!layerShell_) CoverOutputs();
  MoveSceneToMainOutput();
}

void WaylandWindowSystem::OutputDescribed() {
  for (auto& [handle, state] : windows_) {
    if (NativeSurface* native = Of(*state).native.get()) FollowScale(*native);
  }
  MoveSceneToMainOutput();
}

void WaylandWindowSystem::SurfaceEntered(NativeSurface& native, wl_output* output) {
  if (!output || std::ranges::find(native.entered, output) != native.entered.end()) return;
  native.entered.push_back(output);
  FollowScale(native);
}

void WaylandWindowSystem::SurfaceLeft(NativeSurface& native, wl_output* output) {
  std::erase(native.entered, output);
  FollowScale(native);
}

// Scales.

std::int32_t WaylandWindowSystem::ScaleOfOutput(const OutputList::Output& output, bool fractions) const {
  // wl_surface.set_buffer_scale came with wl_surface 3.
  if (compositorVersion_ < 3) return kScaleUnit;
  const std::int32_t layout = ScaleOfLayoutSize(OutputList::PixelWidth(output), output.logicalWidth);
  return fractions && layout > 0 ? layout : WholeScale(std::max(output.scale, 1));
}

std::int32_t WaylandWindowSystem::MainOutputScale() const {
  const OutputList::Output* main = outputs_.Main();
  return main ? ScaleOfOutput(*main, OffersFractionalScales()) : kScaleUnit;
}

std::int32_t WaylandWindowSystem::ScaleFor(NativeSurface& native) {
  // Black gains nothing from more pixels, nor a wallpaper the compositor stretches.
  if (compositorVersion_ < 3 || native.coveredOutput != 0) return kScaleUnit;
  const WaylandWindow* state = Find(native.window);
  if (!state || state->kind == Kind::Dialog) return native.scale;
  const bool fractions = native.fractionalScale != nullptr;
  if (fractions && native.preferredScale > 0) return native.preferredScale;
  std::int32_t scale = 0;
  for (wl_output* output : native.entered) {
    if (const auto* known = outputs_.Find(output)) scale = std::max(scale, ScaleOfOutput(*known, fractions));
  }
  // Before the compositor says where it is: where it was put, else the main output.
  if (scale == 0) {
    const auto* placed = outputs_.Find(native.output);
    scale = placed ? ScaleOfOutput(*placed, fractions) : MainOutputScale();
  }
  return scale;
}

void WaylandWindowSystem::AskPreferredScale(NativeSurface& native) {
  if (!OffersFractionalScales()) return;
  native.viewport = wp_viewporter_get_viewport(viewporter_, native.surface);
  native.fractionalScale = wp_fractional_scale_manager_v1_get_fractional_scale(fractionalScales_, native.surface);
  wp_fractional_scale_v1_add_listener(native.fractionalScale, &WaylandListeners::kFractionalScale, &native);
}

void WaylandWindowSystem::PreferredScaleChanged(NativeSurface& native, std::int32_t scale) {
  if (scale <= 0) return;
  native.preferredScale = scale;
  // sway says an output's new scale before the surface's new size: followed
  // at once, one frame would have the one without the other (2880 x 1620 on
  // 1920 x 1080 going to 1.5). It is followed with the configure that comes
  // with it, else once the compositor has answered what was sent before.
  if (!native.configured) {
    FollowScale(native);
  } else if (!native.scaleSettled) {
    native.scaleSettled = wl_display_sync(display_);
    wl_callback_add_listener(native.scaleSettled, &WaylandListeners::kScaleSettled, &native);
  }
}

void WaylandWindowSystem::ScaleSettled(NativeSurface& native) {
  native.scaleSettled = nullptr;
  FollowScale(native);
}

void WaylandWindowSystem::FollowScale(NativeSurface& native) {
  const std::int32_t scale = ScaleFor(native);
  if (scale == native.scale) return;
  native.scale = scale;
  WaylandWindow* state = Find(native.window);
  // Until its first configure its size is not known; that configure sizes it.
  if (native.configured && native.coveredOutput == 0 && state) FollowSize(native, *state, false);
}

std::int32_t WaylandWindowSystem::ScaleOf(WindowHandle window) {
  const WaylandWindow* state = Find(window);
  return state && state->native ? state->native->scale : kScaleUnit;
}

std::int32_t WaylandWindowSystem::BufferScaleOf(WindowHandle window) {
  const WaylandWindow* state = Find(window);
  if (!state || !state->native || state->native->fractionalScale) return 1;
  return std::max(state->native->scale / kScaleUnit, 1);
}

void WaylandWindowSystem::PrepareBuffers(WindowHandle window, std::int32_t scale) {
  WaylandWindow* state = Find(window);
  NativeSurface* native = state ? state->native.get() : nullptr;
  if (!native) return;
  SizeDestination(*native);
  if (scale == native->committedScale) return;
  wl_surface_set_buffer_scale(native->surface, scale);
  native->committedScale = scale;
}

void WaylandWindowSystem::SizeDestination(NativeSurface& native) {
  const bool changed = native.width != native.destinationWidth || native.height != native.destinationHeight;
  if (!native.fractionalScale || !changed || native.width <= 0 || native.height <= 0) return;
  wp_viewport_set_destination(native.viewport, native.width, native.height);
  native.destinationWidth = native.width;
  native.destinationHeight = native.height;
}

std::int32_t WaylandWindowSystem::DpiForWindow(WindowHandle window) {
  const WaylandWindow* state = Find(window);
  return ClampDpi(DpiAtScale(state && state->native ? state->native->scale : MainOutputScale()));
}

void WaylandWindowSystem::CoverOutputs() {
  if (fullScreenWindow_ == kNoWindow) return;
  WaylandWindow* scene = Find(fullScreenWindow_);
  NativeSurface* sceneSurface = scene ? scene->native.get() : nullptr;
  if (sceneSurface && sceneSurface->toplevel && !sceneSurface->output && !locked_) {
    // Left where the compositor put it, it would share an output with a cover.
    if (const OutputList::Output* main = outputs_.Main()) {
      if (auto cover = covers_.find(main->name); cover != covers_.end()) {
        DestroySurface(cover->second);
        covers_.erase(cover);
      }
      sceneSurface->output = main->proxy;
      xdg_toplevel_set_fullscreen(sceneSurface->toplevel, main->proxy);
    }
  }
  // Every output but the one the window's own surface was made for.
  const wl_output* sceneOutput = sceneSurface ? sceneSurface->output : nullptr;
  for (const auto& output : outputs_.All()) {
    if (output.proxy == sceneOutput || covers_.contains(output.name)) continue;
    auto cover = MakeSurface(fullScreenWindow_);
    cover->coveredOutput = output.name;
    if (wallpaper_ && viewporter_) cover->viewport = wp_viewporter_get_viewport(viewporter_, cover->surface);
    if (locked_) {
      MakeLockSurface(*cover, output);
    } else if (layerShell_) {
      MakeLayerSurface(*cover, output, false);
    } else {
      MakeCoverToplevel(*cover, output);
    }
    covers_.emplace(output.name, std::move(cover));
  }
}
