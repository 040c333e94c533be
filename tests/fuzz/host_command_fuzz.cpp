// Any bytes as the raw command line, as the platform hands it over: skipping
// the program's name stays inside the line, and the parsed switch is one of
// the modes with a window number only where the mode takes one.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "fakes/fake_clock.h"
#include "fakes/fake_window_system.h"
#include "host/host_command.h"
#include "host/switch_text.h"

namespace {

bool TakesWindowNumber(HostCommandKind kind) {
  return kind == HostCommandKind::ShowPanel || kind == HostCommandKind::ChangePassword ||
         kind == HostCommandKind::RunInWindow;
}

// The mode that the first byte behind the blanks and dashes selects.
HostCommandKind ExpectedKind(const char* text) {
  while (*text == ' ' || *text == '-' || *text == '/') ++text;
  switch (*text) {
    case '\0': return HostCommandKind::ShowPanelDetached;
    case 's': case 'S': return HostCommandKind::RunFullScreen;
    case 'p': case 'P': case 'l': case 'L': return HostCommandKind::RunInWindow;
    case 'c': case 'C': return HostCommandKind::ShowPanel;
    case 'a': case 'A': return HostCommandKind::ChangePassword;
    default: return HostCommandKind::Reject;
  }
}

}  // namespace

// The first byte chooses the code page (932 with its two-byte characters, or
// one byte per character); the rest, up to a NUL, is the command line.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // Exactly as long as the line, so that a read past its end is caught.
  const std::size_t length = size - 1;
  const std::unique_ptr<char[]> line(new char[length + 1]);
  std::memcpy(line.get(), data + 1, length);
  line[length] = '\0';
  const char* end = line.get() + std::strlen(line.get());

  FakeClock clock;
  FakeWindowSystem windows(clock);
  windows.codePage932 = (data[0] & 1) != 0;
  const char* switchText = FindSwitchText(line.get(), windows);
  if (switchText < line.get() || switchText > end) __builtin_trap();
  // Every blank behind the name is skipped.
  if (*switchText != '\0' && static_cast<unsigned char>(*switchText) <= ' ') __builtin_trap();

  const HostCommand command = ParseHostCommand(switchText);
  if (command.kind != ExpectedKind(switchText)) __builtin_trap();
  if (!TakesWindowNumber(command.kind) && command.windowNumber != 0) __builtin_trap();
  return 0;
}
