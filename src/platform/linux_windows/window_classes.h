#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/window_system.h"

// The window classes and registered messages of a process, as Win32 keeps them.
class WindowClasses {
 public:
  // False when the class name is taken.
  bool Register(const WindowClass& windowClass);
  // nullptr when no class has the name; its className stays valid.
  const WindowClass* Find(std::string_view className) const;
  // The same number for the same name, from 0xC000 up.
  std::uint32_t RegisterMessage(std::string_view name);

 private:
  std::map<std::string, WindowClass, std::less<>> classes_;
  std::map<std::string, std::uint32_t, std::less<>> messages_;
};

// CharNextA over UTF-8: the start of the next character (the end stays put).
const char* NextUtf8Character(const char* position);

// A message box on a system without them: one line on stderr; IDOK.
std::int32_t MessageBoxOnStderr(std::string_view text, std::string_view title);

// A modal dialog's loop until `result` is set: Enter and Esc are its OK and
// Cancel; the quit message ends the dialog and stays for the outer loop.
void RunDialogLoop(WindowSystem& windows, WindowHandle dialog, const std::optional<std::intptr_t>& result);

// The dialog manager's answer to what the dialog's procedure left: the close box is Cancel.
std::intptr_t DialogDefault(WindowSystem& windows, WindowHandle dialog, std::uint32_t message, std::intptr_t handled);
