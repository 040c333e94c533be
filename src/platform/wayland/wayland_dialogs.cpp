// The dialog manager and message boxes of the Wayland window system: a
// modal dialog is an xdg_toplevel of the template's size with its own
// message loop, a message box a line on stderr.
#include <wayland-client.h>

#include "platform/dpi_scale.h"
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
  AskPreferredScale(*native);
  native->scale = WholeScale(dpi) / kLayoutDpi;
  // A buffer is whole surface units: the client area grows to the pixels of
  // the fewest units that hold it (at 192 dpi the panel's 333 rows become 334).
  const std::int32_t units[] = {UnitsHolding(frame->width, native->scale), UnitsHolding(frame->height, native->scale)};
  const auto width = static_cast<std::int32_t>(PixelsAtScale(units[0], native->scale));
  const auto height = static_cast<std::int32_t>(PixelsAtScale(units[1], native->scale));
  MakeToplevel(*native, frame->caption);
  // A modal frame: the compositor offers no resizing.
  xdg_toplevel_set_min_size(native->toplevel, units[0], units[1]);
  xdg_toplevel_set_max_size(native->toplevel, units[0], units[1]);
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
