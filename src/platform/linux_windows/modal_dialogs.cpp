/*
 * Nested dialogs form a chain through the stack frames of Run: innermost_ points at the current
 * frame's Modal, and End writes the result that ends that frame's loop.
 */
#include "platform/linux_windows/modal_dialogs.h"

#include "platform/linux_windows/window_classes.h"
#include "platform/messages.h"
#include "platform/soft/canvas/text.h"

std::optional<DialogFrame> DialogFrameOf(std::uint32_t templateId, std::int32_t dpi) {
  const auto dialogTemplate = FindDialogTemplate(templateId);
  if (!dialogTemplate) return std::nullopt;
  const PixelSize size =
      ClientPixels(*dialogTemplate, MeasureDialogBaseUnits(FontLibrary::System(), *dialogTemplate, dpi));
  return DialogFrame{dialogTemplate->caption, size.width, size.height};
}

std::intptr_t ModalDialogs::Run(WindowSystem& windows, WindowHandle dialog, const std::function<void()>& show) {
  Modal modal{dialog, std::nullopt};
  Modal* outer = innermost_;
  innermost_ = &modal;
  windows.SendMessage(dialog, msg::kInitDialog, 0, 0);
  if (!modal.result && windows.IsWindow(dialog)) show();
  // The loop watches modal.result by reference, so it returns at once if the dialog already ended
  // during initialisation.
  RunDialogLoop(windows, dialog, modal.result);
  innermost_ = outer;
  return modal.result.value_or(0);
}

bool ModalDialogs::End(WindowHandle dialog, std::intptr_t result) {
  // The first result stands: a later Destroyed for the same window cannot replace it with -1.
  if (!innermost_ || innermost_->window != dialog || innermost_->result) return false;
  innermost_->result = result;
  return true;
}
