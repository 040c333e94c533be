// The dialog manager and message boxes of the Wayland window system: a
// modal dialog is an xdg_toplevel of the template's size with its own
// message loop, a message box a line on stderr.
#include <wayland-client.h>

#include "platform/linux_windows/modal_dialogs.h"
#include "platform/linux_windows/window_classes.h"
#include "platform/wayland/native_surface.h"
#include "platform/wayland/wayland_window_system.h"
#include "xdg-shell-client.h"

std::intptr_t WaylandWindowSystem::DialogBoxParam(ModuleHandle, std::uint32_t templateId, WindowHandle parent,
                                                  DialogProcedure& procedure) {
  // Laid out at its owner's dpi, and drawn at that scale wherever it goes.
  const std::int32_t dpi = DpiForWindow(parent);
  const auto frame = DialogFrameOf(templateId, dpi);
  if (!frame) return -1;
  const WindowHandle window = NewHandle();
  auto native = MakeSurface(window);
  native->scale = dpi / 96;
  // A buffer is whole surface units: the client area grows to the next
  // multiple of the scale (at 192 dpi the panel's 333 rows become 334).
  const auto whole = [&](std::int32_t pixels) { return (pixels + native->scale - 1) / native->scale * native->scale; };
  const std::int32_t width = whole(frame->width);
  const std::int32_t height = whole(frame->height);
  MakeToplevel(*native, frame->caption);
  // A modal frame: the compositor offers no resizing.
  xdg_toplevel_set_min_size(native->toplevel, width / native->scale, height / native->scale);
  xdg_toplevel_set_max_size(native->toplevel, width / native->scale, height / native->scale);
  if (const WaylandWindow* owner = Find(parent); owner && owner->native && owner->native->toplevel) {
    xdg_toplevel_set_parent(native->toplevel, owner->native->toplevel);
  }
  NativeSurface& surface = *native;
  auto state = std::make_unique<WaylandWindow>();
  DescribeDialog(*state, procedure, parent, frame->caption, width, height);
  state->native = std::move(native);
  Add(window, std::move(state));
  const std::intptr_t result = modals_.Run(*this, window, [this, &surface] {
    wl_surface_commit(surface.surface);
    AwaitConfigure(surface);
  });
  DestroyWindow(window);
  return result;
}
