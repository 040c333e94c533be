/*
 * Keeps posted messages, input, a pending quit code and timers apart and merges them only when a
 * message is asked for. Take handles the posted messages and the quit code itself and leaves the
 * rest to Find, which also answers filtered lookups. Timer messages are not stored: Find makes one
 * from a due timer, using the tick its caller passes in.
 */
#include "platform/linux_windows/message_queue.h"

#include <algorithm>

#include "platform/messages.h"

namespace {

bool Matches(const Message& message, WindowHandle window, std::uint32_t first, std::uint32_t last) {
  if (window != kNoWindow && message.window != window) return false;
  if (first == 0 && last == 0) return true;
  return message.message >= first && message.message <= last;
}

}  // namespace

void MessageQueue::Post(const Message& message) { posted_.push_back(message); }

void MessageQueue::PostInput(const Message& message) { input_.push_back(message); }

void MessageQueue::PostQuit(std::int32_t exitCode) { quitCode_ = exitCode; }

void MessageQueue::SetTimer(WindowHandle window, std::uint32_t id, std::uint32_t periodMs, std::uint32_t now) {
  timers_[TimerKey{window, id}] = Timer{periodMs, now, std::nullopt, pausedWindows_.contains(window)};
}

void MessageQueue::KillTimer(WindowHandle window, std::uint32_t id) { timers_.erase(TimerKey{window, id}); }

void MessageQueue::HoldTimerUntil(WindowHandle window, std::uint32_t id, std::uint32_t tick) {
  // A timer that is not set is ignored, so a hold must follow SetTimer, which would clear it
  // anyway.
  const auto found = timers_.find(TimerKey{window, id});
  if (found != timers_.end()) found->second.heldUntil = tick;
}

void MessageQueue::PauseTimers(WindowHandle window, bool paused) {
  if (paused) {
    pausedWindows_.insert(window);
  } else {
    pausedWindows_.erase(window);
  }
  for (auto& [key, timer] : timers_) {
    if (key.window == window) timer.paused = paused;
  }
}

void MessageQueue::DropWindow(WindowHandle window) {
  const auto ofWindow = [window](const Message& message) { return message.window == window; };
  std::erase_if(posted_, ofWindow);
  std::erase_if(input_, ofWindow);
  std::erase_if(timers_, [window](const auto& entry) { return entry.first.window == window; });
  // Without this, a later window given the same handle would have its timers start paused.
  pausedWindows_.erase(window);
}

bool MessageQueue::HasTimer(WindowHandle window, std::uint32_t id) const {
  return timers_.contains(TimerKey{window, id});
}

std::uint32_t MessageQueue::MsUntilDue(const Timer& timer, std::uint32_t now) {
  // Unsigned differences: correct across the wrap of the tick count.
  const std::uint32_t elapsed = now - timer.lastFired;
  // Period 100, last fired at 0xFFFFFFF0, now 0x20: 48 ms have elapsed, so 52 remain. A hold until
  // 0x70 is 80 ms away and raises the wait to 80.
  std::uint32_t wait = elapsed >= timer.periodMs ? 0u : timer.periodMs - elapsed;
  if (timer.heldUntil) {
    // A hold up to half the range behind is one that has passed.
    const std::uint32_t held = *timer.heldUntil - now;
    if (held <= 0x7FFFFFFFu) wait = std::max(wait, held);
  }
  return wait;
}

bool MessageQueue::IsDue(const Timer& timer, std::uint32_t now) { return !timer.paused && MsUntilDue(timer, now) == 0; }

std::optional<Message> MessageQueue::TakeFrom(std::deque<Message>& queue, WindowHandle window, std::uint32_t first,
                                              std::uint32_t last, bool remove) {
  const auto found = std::find_if(queue.begin(), queue.end(), [&](const Message& message) {
    return Matches(message, window, first, last);
  });
  if (found == queue.end()) return std::nullopt;
  // Copied before the erase, which destroys the element.
  const Message message = *found;
  if (remove) queue.erase(found);
  return message;
}

std::optional<Message> MessageQueue::Take(std::uint32_t now) {
  // Messages posted after PostQuit still come out before the quit message.
  if (!posted_.empty()) {
    const Message message = posted_.front();
    posted_.pop_front();
    return message;
  }
  if (quitCode_) {
    // Going through 32 bits keeps a negative code from being sign-extended in a wider wParam: -1
    // becomes 0xFFFFFFFF.
    const Message quit{kNoWindow, msg::kQuit, static_cast<std::uintptr_t>(static_cast<std::uint32_t>(*quitCode_)), 0};
    quitCode_.reset();
    return quit;
  }
  return Find(kNoWindow, 0, 0, true, now);
}

std::optional<Message> MessageQueue::Find(WindowHandle window, std::uint32_t first, std::uint32_t last, bool remove,
                                          std::uint32_t now) {
  if (auto message = TakeFrom(posted_, window, first, last, remove)) return message;
  if (auto message = TakeFrom(input_, window, first, last, remove)) return message;
  // Timers are tried in key order, by window and then id, not by how long they have been due.
  for (auto& [key, timer] : timers_) {
    const Message tick{key.window, msg::kTimer, key.id, 0};
    if (!IsDue(timer, now) || !Matches(tick, window, first, last)) continue;
    if (remove) {
      // The next period runs from delivery, not from when the timer fell due: with period 100,
      // last fired at 0 and taken at 350, it is next due at 450. A lookup that does not remove
      // leaves the timer due.
      timer.lastFired = now;
      timer.heldUntil.reset();
    }
    return tick;
  }
  return std::nullopt;
}

std::optional<std::uint32_t> MessageQueue::MsUntilNextTimer(std::uint32_t now) const {
  std::optional<std::uint32_t> soonest;
  for (const auto& [key, timer] : timers_) {
    // An overdue paused timer would give a wait of 0 while Find skips it, and the message loop
    // would spin.
    if (timer.paused) continue;
    const std::uint32_t wait = MsUntilDue(timer, now);
    if (!soonest || wait < *soonest) soonest = wait;
  }
  return soonest;
}
