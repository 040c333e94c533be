#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>

#include "platform/window_system.h"

// The thread's message queue with Win32's order of retrieval: posted
// messages first, then the quit message, then input from the window system,
// then timers that are due. A timer is due when its period has passed since
// it was set or last delivered; a late timer yields one message, not one per
// missed period. Ticks are 32-bit milliseconds and may wrap.
class MessageQueue {
 public:
  void Post(const Message& message);
  void PostInput(const Message& message);
  // The quit message comes once, carrying the last code posted.
  void PostQuit(std::int32_t exitCode);

  // Setting a running timer again restarts it with the new period.
  void SetTimer(WindowHandle window, std::uint32_t id, std::uint32_t periodMs, std::uint32_t now);
  void KillTimer(WindowHandle window, std::uint32_t id);
  // The timer's next message comes no sooner than `tick` (and its period);
  // the hold ends with that message or when the timer is set again.
  void HoldTimerUntil(WindowHandle window, std::uint32_t id, std::uint32_t tick);
  // A paused timer of the window is never due, nor waited for; resumed, it
  // is due as its period and hold say, at once when they passed meanwhile.
  void PauseTimers(WindowHandle window, bool paused);
  // Forgets every queued message and timer of a destroyed window.
  void DropWindow(WindowHandle window);
  bool HasTimer(WindowHandle window, std::uint32_t id) const;

  // The next message, or none when nothing is queued or due. The quit
  // message is msg::kQuit with its code in wParam.
  std::optional<Message> Take(std::uint32_t now);
  // The first message for `window` (any window when kNoWindow) whose number
  // lies in [first, last] (every number when both are 0), in retrieval
  // order; removed only when `remove`. The quit message never matches.
  std::optional<Message> Find(WindowHandle window, std::uint32_t first, std::uint32_t last, bool remove,
                              std::uint32_t now);
  // Milliseconds until the next timer is due (0 when one is), none without
  // timers that are not paused.
  std::optional<std::uint32_t> MsUntilNextTimer(std::uint32_t now) const;

 private:
  struct TimerKey {
    WindowHandle window;
    std::uint32_t id;
    auto operator<=>(const TimerKey&) const = default;
  };
  struct Timer {
    std::uint32_t periodMs;
    std::uint32_t lastFired;
    std::optional<std::uint32_t> heldUntil;
    bool paused = false;
  };
  // Milliseconds from `now` until the timer is due, 0 when it is.
  static std::uint32_t MsUntilDue(const Timer& timer, std::uint32_t now);
  static bool IsDue(const Timer& timer, std::uint32_t now);
  static std::optional<Message> TakeFrom(std::deque<Message>& queue, WindowHandle window, std::uint32_t first,
                                         std::uint32_t last, bool remove);

  std::deque<Message> posted_;
  std::deque<Message> input_;
  std::optional<std::int32_t> quitCode_;
  std::map<TimerKey, Timer> timers_;
  std::set<WindowHandle> pausedWindows_;  // their timers set later start paused
};
