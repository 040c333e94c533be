/*
 * Shows the prompt on a subsurface with buffers and commits of its own. Each call to Show either
 * unmaps it or centres it, and then, if the view or the scale differs from what is on screen,
 * paints a picture, copies it into a free shared buffer and commits that. What was shown is
 * recorded only after the commit, so a pass that finds no free buffer leaves the change to be
 * noticed again.
 */
#include "platform/wayland/lock_prompt_surface.h"

#include <wayland-client.h>

#include "platform/lock/lock_prompt.h"

PromptSurface::PromptSurface(wl_compositor* compositor, wl_subcompositor* subcompositor, wl_shm* shm,
                             wl_surface* parent)
    : surface_(wl_compositor_create_surface(compositor)),
      subsurface_(wl_subcompositor_get_subsurface(subcompositor, surface_, parent)),
      buffers_(shm) {
  // Its own commits show it: the scene's pace does not hold up a key's dot.
  wl_subsurface_set_desync(subsurface_);
}

PromptSurface::~PromptSurface() {
  // The subsurface object goes before the surface it gives a role to.
  wl_subsurface_destroy(subsurface_);
  wl_surface_destroy(surface_);
}

void PromptSurface::Show(const PromptView& view, std::int32_t parentWidth, std::int32_t parentHeight,
                         std::int32_t scale) {
  if (view.state == PromptState::Hidden) {
    if (mapped_) {
      // Committing a null buffer unmaps the surface; with nothing mapped there is nothing to
      // commit.
      wl_surface_attach(surface_, nullptr, 0, 0);
      wl_surface_commit(surface_);
      mapped_ = false;
    }
    shown_ = view;
    return;
  }
  const std::int32_t dpi = 96 * scale;
  const std::int32_t width = lock_prompt::PixelWidth(dpi);
  const std::int32_t height = lock_prompt::PixelHeight(dpi);
  // The parent's size is in surface units and the prompt's in pixels, hence the division: at scale
  // 2, a prompt 600 pixels wide takes 300 units, and in a parent of 1000 starts at 350.
  const std::int32_t x = (parentWidth - width / scale) / 2;
  const std::int32_t y = (parentHeight - height / scale) / 2;
  const bool moved = x != x_ || y != y_;
  if (moved) {
    // Taken with the parent's next commit, which every frame of the scene is.
    wl_subsurface_set_position(subsurface_, x, y);
    x_ = x;
    y_ = y;
  }
  // Tested after the position, so a resized parent moves the prompt without a repaint.
  if (mapped_ && shown_ == view && shownScale_ == scale) return;

  const ShmBuffers::Free free = buffers_.Next(width, height);
  if (!free.pixels) return;  // both buffers still read: tried again on the next pass
  if (picture_.width != width || picture_.height != height) picture_ = PixelSurface(width, height);
  const DcHandle dc = canvas_.AttachSurface(picture_);
  lock_prompt::Paint(canvas_, dc, view, dpi);
  canvas_.DetachSurface(dc);
  CopyOpaque(free.pixels, width, height, picture_);
  // The buffer scale is pending state that the commit below applies together with the new buffer,
  // so the two change at once. It stays set on the surface, and is sent only when it differs.
  if (scale != committedScale_) {
    wl_surface_set_buffer_scale(surface_, scale);
    committedScale_ = scale;
  }
  wl_surface_attach(surface_, free.buffer, 0, 0);
  // Damage is given in surface units, not in buffer pixels.
  wl_surface_damage(surface_, 0, 0, width / scale, height / scale);
  wl_surface_commit(surface_);
  buffers_.Attached(free.buffer);
  shown_ = view;
  shownScale_ = scale;
  mapped_ = true;
}
