#include "platform/posix/signal_cleanup.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

// The handler walks a list that only ever grows at its head: an entry, once
// linked, is never freed or unlinked, only marked free for the next path to
// take. So the list holds as many paths as are held at once, and the handler,
// on whichever thread it runs, never meets memory that is being given back
// or a link that is being rewritten.
struct SignalCleanupEntry {
  enum State : int { kFree, kClaimed, kArmed };

  std::atomic<int> state{kClaimed};
  RemovedOnSignal::Kind kind = RemovedOnSignal::Kind::kFile;
  unsigned long order = 0;
  char path[PATH_MAX] = {};
  SignalCleanupEntry* next = nullptr;
};

namespace {

using Entry = SignalCleanupEntry;

std::atomic<Entry*> head{nullptr};

std::atomic<unsigned long> nextOrder{1};

void RemoveLeftovers() {
  Entry* const first = head.load();
  for (Entry* entry = first; entry != nullptr; entry = entry->next) {
    if (entry->state.load() == Entry::kArmed && entry->kind == RemovedOnSignal::Kind::kFile) ::unlink(entry->path);
  }
  // Folders latest first, so that a nested folder goes before the one holding it.
  unsigned long below = ~0ul;
  for (;;) {
    Entry* latest = nullptr;
    for (Entry* entry = first; entry != nullptr; entry = entry->next) {
      if (entry->state.load() == Entry::kArmed && entry->kind == RemovedOnSignal::Kind::kEmptyFolder &&
          entry->order < below && (latest == nullptr || entry->order > latest->order)) {
        latest = entry;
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

// The signals whose default action ends the process (SIGKILL aside, which
// cannot be caught, and SIGXFSZ, which is ignored).
bool EndsTheProcess(int signal) {
  switch (signal) {
    case SIGHUP: case SIGINT: case SIGQUIT: case SIGILL: case SIGTRAP: case SIGABRT: case SIGBUS: case SIGFPE:
    case SIGUSR1: case SIGSEGV: case SIGUSR2: case SIGPIPE: case SIGALRM: case SIGTERM: case SIGXCPU:
    case SIGVTALRM: case SIGPROF: case SIGSYS:
#ifdef SIGSTKFLT
    case SIGSTKFLT:
#endif
#ifdef SIGPOLL
    case SIGPOLL:
#endif
#ifdef SIGPWR
    case SIGPWR:
#endif
      return true;
    default: return signal >= SIGRTMIN && signal <= SIGRTMAX;
  }
}

}  // namespace

void RemoveLeftoversOnTerminationSignals() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, nullptr);
  for (int signal = 1; signal < NSIG; ++signal) {
    if (!EndsTheProcess(signal)) continue;
    struct sigaction old {};
    if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    action.sa_flags = SA_RESETHAND;
    sigfillset(&action.sa_mask);  // no second cleanup inside the first
    ::sigaction(signal, &action, nullptr);
  }
}

RemovedOnSignal::RemovedOnSignal(const std::filesystem::path& path, Kind kind) {
  const std::string& text = path.native();
  if (text.size() >= PATH_MAX) return;
  Entry* entry = nullptr;
  for (Entry* at = head.load(); at != nullptr && entry == nullptr; at = at->next) {
    int expected = Entry::kFree;
    if (at->state.compare_exchange_strong(expected, Entry::kClaimed)) entry = at;
  }
  if (entry == nullptr) {
    entry = new Entry;  // claimed from the start; linked for good
    entry->next = head.load();
    while (!head.compare_exchange_weak(entry->next, entry)) {
    }
  }
  std::memcpy(entry->path, text.c_str(), text.size() + 1);
  entry->kind = kind;
  entry->order = nextOrder++;
  entry->state.store(Entry::kArmed);
  entry_ = entry;
}

RemovedOnSignal::~RemovedOnSignal() {
  if (entry_ != nullptr) entry_->state.store(Entry::kFree);
}
