#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/soft/canvas/dialog_templates.h"
#include "platform/window_system.h"

// The caption and client size of a dialog template at `dpi`; none for an unknown template.
struct DialogFrame {
  std::string_view caption;
  std::int32_t width = 0;
  std::int32_t height = 0;
};
std::optional<DialogFrame> DialogFrameOf(std::uint32_t templateId, std::int32_t dpi);

// The modal dialogs running now, innermost last, and their results.
class ModalDialogs {
 public:
  // WM_INITDIALOG, then `show` unless that ended the dialog, then its
  // message loop until EndDialog, the window's destruction or the quit
  // message; the dialog's result (-1 when destroyed without one, 0 at the
  // quit message). The caller destroys the window afterwards.
  std::intptr_t Run(WindowSystem& windows, WindowHandle dialog, const std::function<void()>& show);
  // EndDialog: false when `dialog` is not the innermost dialog or has its result already.
  bool End(WindowHandle dialog, std::intptr_t result);
  // A window was destroyed: the dialog it was ends with -1.
  void Destroyed(WindowHandle window) { End(window, -1); }

 private:
  struct Modal {
    WindowHandle window = kNoWindow;
    std::optional<std::intptr_t> result;
  };
  Modal* innermost_ = nullptr;
};
