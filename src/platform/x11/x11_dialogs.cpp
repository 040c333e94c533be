// The modal dialogs of the X11 window system: a fixed-size top-level window
// with its own message loop.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/messages.h"
#include "platform/x11/true_color_visual.h"
#include "platform/x11/window_events.h"
#include "platform/x11/x11_window_system.h"
#include "platform/x11/x_error_trap.h"

std::intptr_t X11WindowSystem::DialogBoxParam(ModuleHandle, std::uint32_t templateId, WindowHandle parent,
                                              DialogProcedure& procedure) {
  const auto size = DialogFrameOf(templateId, dpi_);
  if (!size) return -1;

  XSetWindowAttributes attributes{};
  attributes.event_mask = kSaverEvents;
  const Window window = CreateWindowIn(display_, *visual_, DefaultRootWindow(display_), 0, 0, Extent(size->width),
                                       Extent(size->height), CWEventMask, attributes);
  SetNames(window, kDialogClass, size->caption);
  WatchCloseBox(window);
  // A modal frame: the window manager offers no resizing.
  XSizeHints hints{};
  hints.flags = PPosition | PMinSize | PMaxSize;
  hints.min_width = hints.max_width = size->width;
  hints.min_height = hints.max_height = size->height;
  XSetWMNormalHints(display_, window, &hints);
  if (parent != kNoWindow) {
    XErrorTrap trap(display_);  // the owner may be gone by now
    XSetTransientForHint(display_, window, parent);
  }

  auto state = std::make_unique<X11Window>();
  DescribeDialog(*state, procedure, parent, size->caption, size->width, size->height);
  Add(window, std::move(state));

  const std::intptr_t result = modals_.Run(*this, window, [this, window] {
    XMapRaised(display_, window);
    SetForegroundWindow(window);
  });
  DestroyWindow(window);
  return result;
}

void X11WindowSystem::EndDialog(WindowHandle dialog, std::intptr_t result) {
  if (!modals_.End(dialog, result)) return;
  XUnmapWindow(display_, dialog);
}
