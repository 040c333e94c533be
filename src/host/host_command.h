#pragma once
#include <cstdint>

// What the first switch of the command line asks for.
enum class HostCommandKind : std::uint8_t {
  ShowPanelDetached,
  ShowPanel,
  ChangePassword,
  RunInWindow,
  RunFullScreen,
  Reject,
};

struct HostCommand {
  HostCommandKind kind = HostCommandKind::Reject;
  std::uint32_t windowNumber = 0;  // 0 when the switch takes none or gives no digits

  bool operator==(const HostCommand&) const = default;
};

// Reads the first switch of a NUL-terminated switch text; only its letter and
// the number right behind it count.
HostCommand ParseHostCommand(const char* switchText);

// Leading decimal digits, wrapping modulo 2^32; 0 without a leading digit.
std::uint32_t ParseWindowNumber(const char* text);
