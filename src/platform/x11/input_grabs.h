#pragma once
#include <cstdint>
#include <optional>

#include "platform/clock.h"
#include "platform/window_handle.h"

struct _XDisplay;

// The keyboard and pointer grabs of the full-screen window. While another
// program holds them (an open menu, a drag) they are tried again; a window
// that has had neither for a while can be reached by no key and no click.
class InputGrabs {
 public:
  InputGrabs(_XDisplay* display, Clock& clock) : display_(display), clock_(clock) {}

  // The full-screen window has been shown.
  void Start(WindowHandle window);
  // Tries the missing grabs when due. True once, when the window has had
  // neither for too long: it must lose the activation, as if another
  // program had taken it. `windowExists` false forgets the window.
  bool Keep(bool windowExists);
  WindowHandle Window() const { return window_; }
  // How long the message loop may wait before the next try (none: no limit).
  std::optional<std::uint32_t> LimitWait(std::optional<std::uint32_t> timeoutMs) const;

 private:
  bool Pending() const { return window_ != kNoWindow && !(keyboard_ && pointer_) && !givenUp_; }

  _XDisplay* display_;
  Clock& clock_;
  WindowHandle window_ = kNoWindow;
  bool keyboard_ = false;
  bool pointer_ = false;
  std::uint32_t shownTick_ = 0;
  std::uint32_t nextTryTick_ = 0;
  bool givenUp_ = false;
};
