/*
 * Turns the switch text into a mode and an optional window number. The first character that is not
 * a blank, '-' or '/' decides, so "/p 1234" gives RunInWindow with 1234.
 */
#include "host/host_command.h"

namespace {

const char* SkipSpaces(const char* text) {
  while (*text == ' ') ++text;
  return text;
}

}  // namespace

HostCommand ParseHostCommand(const char* switchText) {
  for (const char* position = switchText;; ++position) {
    switch (static_cast<unsigned char>(*position)) {
      // Nothing but separators, or an empty text, opens the panel without a parent.
      case 0:
        return {HostCommandKind::ShowPanelDetached, 0};
      case ' ':
      case '-':
      case '/':
        continue;
      case 'S':
      case 's':
        return {HostCommandKind::RunFullScreen, 0};
      case 'P':
      case 'p':
      case 'L':
      case 'l':
        return {HostCommandKind::RunInWindow, ParseWindowNumber(SkipSpaces(position + 1))};
      case 'C':
      case 'c':
        // The panel's number must follow the ':' at once.
        return {HostCommandKind::ShowPanel, position[1] == ':' ? ParseWindowNumber(position + 2) : 0u};
      case 'A':
      case 'a':
        return {HostCommandKind::ChangePassword, ParseWindowNumber(SkipSpaces(position + 1))};
      default:
        return {HostCommandKind::Reject, 0};
    }
  }
}

std::uint32_t ParseWindowNumber(const char* text) {
  std::uint32_t value = 0;
  // For "42x" the value goes 4, then 42, and stops at the x.
  for (; *text >= '0' && *text <= '9'; ++text) value = value * 10u + static_cast<std::uint32_t>(*text - '0');
  return value;
}
