/*
 * Logs the dialog messages it gets and, on the init message, either throws FakeFault or ends the
 * dialog with the preset result.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "fakes/fake_window_system.h"
#include "platform/messages.h"
#include "platform/window_system.h"

// A panel that ends its dialog as soon as it starts, with `result`.
class EndingPanel : public DialogProcedure {
 public:
  explicit EndingPanel(WindowSystem& windows) : windows_(windows) {}
  std::intptr_t result = 7;
  bool faultOnStart = false;
  std::vector<std::uint32_t> messages;

  std::intptr_t HandleDialogMessage(WindowHandle dialog, std::uint32_t message, std::uintptr_t,
                                    std::intptr_t) override {
    // Recorded before the filter and the throw, so ignored messages and a faulting start still
    // appear in the list.
    messages.push_back(message);
    if (message != msg::kInitDialog) return 0;
    if (faultOnStart) throw FakeFault{};
    windows_.EndDialog(dialog, result);
    return 1;
  }

 private:
  WindowSystem& windows_;
};
