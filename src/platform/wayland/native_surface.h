#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/wayland/shm_buffers.h"
#include "platform/wayland/surface_scale.h"
#include "platform/wayland/wayland_window_system.h"

struct wp_fractional_scale_v1;
struct wp_viewport;
struct ext_session_lock_surface_v1;

// A wl_surface of the window system with its role (a layer surface, a lock
// surface or an xdg_toplevel) and its buffers; the data of its listeners.
struct WaylandWindowSystem::NativeSurface {
  WaylandWindowSystem* owner = nullptr;
  WindowHandle window = kNoWindow;
  std::uint32_t coveredOutput = 0;  // a black cover's output; 0 for a window's own surface
  wl_surface* surface = nullptr;
  wl_output* output = nullptr;      // the output a layer surface or a full-screen toplevel is made for
  std::vector<wl_output*> entered;  // the outputs it is on (wl_surface.enter and leave)
  std::int32_t scale = kScaleUnit;  // its buffers' pixels per surface unit each way, in 120ths
  std::int32_t committedScale = 1;  // the buffer scale last set on the surface
  zwlr_layer_surface_v1* layer = nullptr;
  ext_session_lock_surface_v1* lockSurface = nullptr;
  xdg_surface* xdg = nullptr;
  xdg_toplevel* toplevel = nullptr;
  zxdg_toplevel_decoration_v1* decoration = nullptr;
  // A wallpaper's cover's, stretched to its output; a window's, shown at its
  // size at the compositor's preferred scale (fractionalScale).
  wp_viewport* viewport = nullptr;
  wp_fractional_scale_v1* fractionalScale = nullptr;
  std::int32_t preferredScale = 0;  // in 120ths; 0 until the compositor says it
  wl_callback* scaleSettled = nullptr;  // a new preferred scale waits for the configure sent with it
  std::int32_t destinationWidth = 0;  // the viewport's destination last set (surface units)
  std::int32_t destinationHeight = 0;
  wl_callback* frame = nullptr;
  std::uint32_t committedAt = 0;  // the tick of the last commit
  std::unique_ptr<ShmBuffers> buffers;
  // Asked of xdg_toplevel.configure, applied at xdg_surface.configure.
  std::int32_t askedWidth = 0;
  std::int32_t askedHeight = 0;
  std::int32_t width = 0;  // the size configured (surface units), 0 before the first configure
  std::int32_t height = 0;
  bool configured = false;
  bool pending = false;  // a picture waits for the frame callback or a free buffer
  bool homeless = false;  // the scene's output has gone: it waits for another to move to
};
