#pragma once
#include <cstdint>

#include "platform/canvas.h"
#include "platform/settings_storage.h"
#include "platform/window_system.h"
#include "settings/panel_layout.h"

// The settings panel's dialog procedure: a dialog without controls whose
// sliders and buttons it draws and hit-tests itself. The settings it edits are
// the process's own; SET saves them.
class SettingsPanel final : public DialogProcedure {
 public:
  SettingsPanel(Settings& settings, SettingsStorage& storage, WindowSystem& windows, Canvas& canvas);

  std::intptr_t HandleDialogMessage(WindowHandle dialog, std::uint32_t message, std::uintptr_t wParam,
                                    std::intptr_t lParam) override;

  const PanelState& State() const { return panel_; }

 private:
  // The whole panel through `dc`, a context of the dialog's client area.
  void Paint(WindowHandle dialog, DcHandle dc);
  // A change of value or highlight, outside any paint request.
  void Repaint(WindowHandle dialog);
  // Ends the dialog for SET or Cancel with the press's key-state word.
  void Close(WindowHandle dialog, std::uintptr_t keyState);

  Settings& settings_;
  SettingsStorage& storage_;
  WindowSystem& windows_;
  Canvas& canvas_;
  PanelState panel_;
};
