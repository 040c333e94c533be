#include "platform/posix/signal_cleanup.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

enum SlotState : int { kFree, kClaimed, kArmed };

// Read by the signal handler, so nothing in it is ever allocated or resized.
struct Slot {
  std::atomic<int> state{kFree};
  RemovedOnSignal::Kind kind = RemovedOnSignal::Kind::kFile;
  unsigned long order = 0;
  char path[PATH_MAX] = {};
};

std::array<Slot, 16> slots;
std::atomic<unsigned long> nextOrder{1};

void RemoveLeftovers() {
  for (Slot& slot : slots) {
    if (slot.state.load() == kArmed && slot.kind == RemovedOnSignal::Kind::kFile) ::unlink(slot.path);
  }
  // Folders latest first, so that a nested folder goes before the one holding it.
  unsigned long below = ~0ul;
  for (;;) {
    Slot* latest = nullptr;
    for (Slot& slot : slots) {
      if (slot.state.load() == kArmed && slot.kind == RemovedOnSignal::Kind::kEmptyFolder && slot.order < below &&
          (latest == nullptr || slot.order > latest->order)) {
        latest = &slot;
      }
    }
    if (latest == nullptr) break;
    ::rmdir(latest->path);
    below = latest->order;
  }
}

void OnTerminationSignal(int signal) {
  const int savedErrno = errno;
  RemoveLeftovers();
  errno = savedErrno;
  // The handler was reset on entry: once it returns, the signal is delivered
  // again and ends the process with its usual status.
  ::raise(signal);
}

}  // namespace

void RemoveLeftoversOnTerminationSignals() {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int other : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, other);
    ::sigaction(signal, &action, nullptr);
  }
}

RemovedOnSignal::RemovedOnSignal(const std::filesystem::path& path, Kind kind) {
  const std::string& text = path.native();
  if (text.size() >= PATH_MAX) return;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    int expected = kFree;
    if (!slots[i].state.compare_exchange_strong(expected, kClaimed)) continue;
    std::memcpy(slots[i].path, text.c_str(), text.size() + 1);
    slots[i].kind = kind;
    slots[i].order = nextOrder++;
    slots[i].state.store(kArmed);
    slot_ = static_cast<int>(i);
    return;
  }
}

RemovedOnSignal::~RemovedOnSignal() {
  if (slot_ >= 0) slots[static_cast<std::size_t>(slot_)].state.store(kFree);
}
