/*
 * Provides the window-class table, the numbering of named messages, and the behaviour that dialogs
 * get without asking. The two dialog functions meet in the Cancel command: RunDialogLoop sends it
 * for Esc and DialogDefault for an unhandled close, so a dialog procedure can treat both in one
 * place.
 */
#include "platform/linux_windows/window_classes.h"

#include <cstdio>

#include "platform/linux_windows/win32_input.h"
#include "platform/messages.h"

namespace {
constexpr std::uint32_t kFirstRegisteredMessage = 0xC000;
constexpr std::int32_t kIdOk = 1;
}  // namespace

bool WindowClasses::Register(const WindowClass& windowClass) {
  if (classes_.contains(windowClass.className)) return false;
  const auto& entry = classes_.emplace(std::string(windowClass.className), windowClass).first;
  // className is pointed at the map's own key, which std::map never moves, so it does not depend
  // on the caller's buffer.
  entry->second.className = entry->first;
  return true;
}

const WindowClass* WindowClasses::Find(std::string_view className) const {
  const auto found = classes_.find(className);
  return found == classes_.end() ? nullptr : &found->second;
}

std::uint32_t WindowClasses::RegisterMessage(std::string_view name) {
  const auto found = messages_.find(name);
  if (found != messages_.end()) return found->second;
  // Names are not removed, so the map's size gives the next free number: the third name gets
  // 0xC002.
  const auto number = kFirstRegisteredMessage + static_cast<std::uint32_t>(messages_.size());
  messages_.emplace(std::string(name), number);
  return number;
}

const char* NextUtf8Character(const char* position) {
  if (*position == '\0') return position;
  // The terminating NUL is not a continuation byte, so the loop below cannot run past it.
  ++position;
  // A character ends before the next byte that is not a continuation byte.
  while ((static_cast<unsigned char>(*position) & 0xC0u) == 0x80u) ++position;
  return position;
}

std::int32_t MessageBoxOnStderr(std::string_view text, std::string_view title) {
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(title.size()), title.data(), static_cast<int>(text.size()),
               text.data());
  return kIdOk;
}

void RunDialogLoop(WindowSystem& windows, WindowHandle dialog, const std::optional<std::intptr_t>& result) {
  while (!result) {
    Message message;
    if (!windows.GetMessage(message)) {
      // GetMessage has already consumed the quit message, so it is posted again with its exit code
      // for the enclosing loop.
      windows.PostQuitMessage(static_cast<std::int32_t>(message.wParam));
      return;
    }
    if (message.window == dialog && message.message == msg::kKeyDown &&
        (message.wParam == vk::kReturn || message.wParam == vk::kEscape)) {
      windows.SendMessage(dialog, msg::kCommand, message.wParam == vk::kReturn ? msg::kIdOk : msg::kIdCancel, 0);
      continue;
    }
    windows.TranslateMessage(message);
    windows.DispatchMessage(message);
  }
}

std::intptr_t DialogDefault(WindowSystem& windows, WindowHandle dialog, std::uint32_t message, std::intptr_t handled) {
  // The procedure may have destroyed the dialog while handling the close, hence the IsWindow test.
  if (!handled && message == msg::kClose && windows.IsWindow(dialog)) {
    return windows.SendMessage(dialog, msg::kCommand, msg::kIdCancel, 0);
  }
  return handled;
}
