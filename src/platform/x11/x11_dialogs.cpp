// The modal dialogs of the X11 window system: a fixed-size top-level window
// with its own message loop.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/dialog_fit.h"
#include "platform/messages.h"
#include "platform/x11/randr_monitors.h"
#include "platform/x11/true_color_visual.h"
#include "platform/x11/window_events.h"
#include "platform/x11/x11_window_system.h"
#include "platform/x11/x_error_trap.h"

std::intptr_t X11WindowSystem::DialogBoxParam(ModuleHandle, std::uint32_t templateId, WindowHandle parent,
                                              DialogProcedure& procedure) {
  const auto frame = DialogFrameOf(templateId, dpi_);
  if (!frame) return -1;
  // On the primary monitor, which the window manager places it on: drawn at
  // a lower dpi where it would not fit there (the window manager's own frame
  // is not known before it is shown).
  const WindowRect area = PrimaryMonitorOfSeveral(display_).value_or(ScreenRect());
  const DialogFit size =
      FitDialog(frame->width, frame->height, dpi_, 0, 0, area.right - area.left, area.bottom - area.top);

  XSetWindowAttributes attributes{};
  attributes.event_mask = kSaverEvents;
  const Window window = CreateWindowIn(display_, *visual_, DefaultRootWindow(display_), 0, 0, Extent(size.width),
                                       Extent(size.height), CWEventMask, attributes);
  SetNames(window, kDialogClass, frame->caption);
  WatchCloseBox(window);
  // A modal frame: the window manager offers no resizing.
  XSizeHints hints{};
  hints.flags = PPosition | PMinSize | PMaxSize;
  hints.min_width = hints.max_width = size.width;
  hints.min_height = hints.max_height = size.height;
  XSetWMNormalHints(display_, window, &hints);
  if (parent != kNoWindow) {
    XErrorTrap trap(display_);  // the owner may be gone by now
    XSetTransientForHint(display_, window, parent);
  }

  auto state = std::make_unique<X11Window>();
  DescribeDialog(*state, procedure, parent, frame->caption, size.width, size.height);
  state->dpi = size.dpi;
  Add(window, std::move(state));

  const std::intptr_t result = modals_.Run(*this, window, [this, window] {
    XMapRaised(display_, window);
    SetForegroundWindow(window);
  });
  DestroyWindow(window);
  return result;
}

std::int32_t X11WindowSystem::DpiForWindow(WindowHandle window) {
  const X11Window* state = Find(window);
  return state && state->dpi != 0 ? state->dpi : dpi_;
}

void X11WindowSystem::EndDialog(WindowHandle dialog, std::intptr_t result) {
  if (!modals_.End(dialog, result)) return;
  XUnmapWindow(display_, dialog);
}
