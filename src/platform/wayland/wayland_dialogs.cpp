// The dialog manager and message boxes of the Wayland window system: a
// modal dialog is an xdg_toplevel of the template's size with its own
// message loop, a message box a line on stderr.
#include <wayland-client.h>

#include "platform/linux_windows/window_classes.h"
#include "platform/messages.h"
#include "platform/soft/canvas/dialog_templates.h"
#include "platform/soft/canvas/text.h"
#include "platform/wayland/shown_surface.h"
#include "platform/wayland/wayland_window_system.h"
#include "xdg-shell-client.h"

namespace {
constexpr std::string_view kDialogClass = "#32770";
}  // namespace

std::int32_t WaylandWindowSystem::MessageBox(WindowHandle, std::string_view text, std::string_view title,
                                             std::uint32_t) {
  return MessageBoxOnStderr(text, title);
}

std::intptr_t WaylandWindowSystem::DialogBoxParam(ModuleHandle, std::uint32_t templateId, WindowHandle parent,
                                                  DialogProcedure& procedure) {
  const auto dialogTemplate = FindDialogTemplate(templateId);
  if (!dialogTemplate) return -1;
  const PixelSize size =
      ClientPixels(*dialogTemplate, MeasureDialogBaseUnits(FontLibrary::System(), *dialogTemplate, DpiForWindow(parent)));

  const WindowHandle window = NewHandle();
  WindowState state;
  state.kind = Kind::Dialog;
  state.className = kDialogClass;
  state.title = dialogTemplate->caption;
  state.dialog = &procedure;
  state.parent = parent;
  state.width = size.width;
  state.height = size.height;
  state.createdWidth = size.width;
  state.createdHeight = size.height;
  state.shown = MakeShown(window);
  Shown& shown = *state.shown;
  MakeToplevel(shown, dialogTemplate->caption);
  // A modal frame: the compositor offers no resizing.
  xdg_toplevel_set_min_size(shown.toplevel, size.width, size.height);
  xdg_toplevel_set_max_size(shown.toplevel, size.width, size.height);
  if (const WindowState* owner = Find(parent); owner && owner->shown && owner->shown->toplevel) {
    xdg_toplevel_set_parent(shown.toplevel, owner->shown->toplevel);
  }
  windows_.emplace(window, std::move(state));

  ModalDialog modal{window, std::nullopt};
  ModalDialog* outer = modal_;
  modal_ = &modal;
  CallProcedure(window, msg::kInitDialog, 0, 0);
  if (!modal.result && Find(window)) {
    wl_surface_commit(shown.surface);
    AwaitConfigure(shown);
  }
  RunDialogLoop(*this, window, modal.result);
  modal_ = outer;
  DestroyWindow(window);
  return modal.result.value_or(0);
}

void WaylandWindowSystem::EndDialog(WindowHandle dialog, std::intptr_t result) {
  if (!modal_ || modal_->window != dialog || modal_->result) return;
  modal_->result = result;
}
