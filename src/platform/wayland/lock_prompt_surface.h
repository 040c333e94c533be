#pragma once
#include <cstdint>
#include <optional>

#include "platform/lock/lock_controller.h"
#include "platform/soft/canvas/soft_canvas.h"
#include "platform/soft/surface/pixel_surface.h"
#include "platform/wayland/shm_buffers.h"

struct wl_compositor;
struct wl_shm;
struct wl_subcompositor;
struct wl_subsurface;
struct wl_surface;

// The lock's prompt: a subsurface centred over the scene's lock surface,
// drawn with the software canvas whatever device draws the scene, and
// committed only when what it shows changes; unmapped while hidden.
class PromptSurface {
 public:
  PromptSurface(wl_compositor* compositor, wl_subcompositor* subcompositor, wl_shm* shm, wl_surface* parent);
  ~PromptSurface();
  PromptSurface(const PromptSurface&) = delete;
  PromptSurface& operator=(const PromptSurface&) = delete;

  // Over a parent of that size in surface units, whose buffers have that scale.
  void Show(const PromptView& view, std::int32_t parentWidth, std::int32_t parentHeight, std::int32_t scale);

 private:
  wl_surface* surface_;
  wl_subsurface* subsurface_;
  ShmBuffers buffers_;
  SoftCanvas canvas_;
  PixelSurface picture_;
  std::optional<PromptView> shown_;
  std::int32_t shownScale_ = 0;
  std::int32_t committedScale_ = 1;
  std::int32_t x_ = -1;
  std::int32_t y_ = -1;
  bool mapped_ = false;
};
