#include "settings/settings_panel.h"

#include "platform/dpi_scale.h"
#include "platform/messages.h"
#include "settings/panel_mouse.h"
#include "settings/panel_painting.h"
#include "settings/settings_file.h"

namespace {

constexpr std::intptr_t kTrue = 1;
constexpr std::intptr_t kFalse = 0;

// Client coordinates travel as two unsigned 16-bit halves, in pixels; the
// panel's rules take them at 96 dpi, as the panel is laid out.
struct Pointer {
  std::int32_t x;
  std::int32_t y;
};
Pointer PointerAt(std::intptr_t lParam, std::int32_t dpi) {
  const auto bits = static_cast<std::uintptr_t>(lParam);
  return {LayoutPixelAt(static_cast<std::int32_t>(bits & 0xFFFF), dpi),
          LayoutPixelAt(static_cast<std::int32_t>(bits >> 16 & 0xFFFF), dpi)};
}

}  // namespace

SettingsPanel::SettingsPanel(Settings& settings, SettingsStorage& storage, WindowSystem& windows, Canvas& canvas)
    : settings_(settings), storage_(storage), windows_(windows), canvas_(canvas) {}

std::intptr_t SettingsPanel::HandleDialogMessage(WindowHandle dialog, std::uint32_t message, std::uintptr_t wParam,
                                                 std::intptr_t lParam) {
  switch (message) {
    case msg::kInitDialog:
      LoadSettings(settings_, storage_);
      return kTrue;
    case msg::kCommand: {
      const std::uintptr_t command = wParam & 0xFFFF;
      if (command != msg::kIdOk && command != msg::kIdCancel) return kFalse;
      windows_.EndDialog(dialog, static_cast<std::intptr_t>(command));
      return kTrue;
    }
    case msg::kEraseBkgnd:
      // The paint covers the whole client area: an erase would only flash.
      return kTrue;
    case msg::kPaint: {
      // Drawn inside the request, so the request is answered by this picture:
      // drawn through GetDC instead, the default handling's BeginPaint would
      // erase it again (Wine 10 does, and Windows may).
      const DcHandle dc = canvas_.BeginPaint(dialog);
      Paint(dialog, dc);
      canvas_.EndPaint(dialog, dc);
      return kFalse;
    }
    case msg::kMouseMove: {
      const Pointer at = PointerAt(lParam, windows_.DpiForWindow(dialog));
      if (MovePointer(panel_, settings_, at.x, at.y)) Repaint(dialog);
      return kFalse;
    }
    case msg::kLButtonDown: {
      const Pointer at = PointerAt(lParam, windows_.DpiForWindow(dialog));
      switch (PressButton(panel_, settings_, at.x, at.y)) {
        case PressOutcome::Nothing: break;
        case PressOutcome::Repaint: Repaint(dialog); break;
        case PressOutcome::Save:
          SaveSettings(settings_, storage_, windows_);
          Close(dialog, wParam);
          break;
        case PressOutcome::Cancel: Close(dialog, wParam); break;
      }
      return kFalse;
    }
    case msg::kDpiChanged:
      // The dialog manager resizes the dialog for the new dpi; the paint
      // that follows draws it whole at that dpi.
      windows_.InvalidateRect(dialog);
      return kFalse;
    case msg::kLButtonUp:
      ReleaseButton(panel_);
      return kFalse;
    default:
      return kFalse;
  }
}

void SettingsPanel::Paint(WindowHandle dialog, DcHandle dc) {
  WindowRect client{0, 0, 0, 0};
  if (!windows_.GetClientRect(dialog, client)) return;
  PaintPanel(canvas_, dc, client.right - client.left, client.bottom - client.top, windows_.DpiForWindow(dialog),
             panel_, settings_);
}

void SettingsPanel::Repaint(WindowHandle dialog) {
  const DcHandle dc = canvas_.GetDC(dialog);
  Paint(dialog, dc);
  canvas_.ReleaseDC(dialog, dc);
}

void SettingsPanel::Close(WindowHandle dialog, std::uintptr_t keyState) {
  windows_.EndDialog(dialog, static_cast<std::intptr_t>(keyState & 0xFFFF));
  windows_.PostQuitMessage(0);
}
