#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

// Threads that share out the parts of one frame's work: its set-up chunks,
// then its bands. Each part goes to exactly one thread, whichever is free
// next, and is done there as it would be alone, so the picture does not
// depend on how many there are. A helper that gets no processor in time finds
// the parts taken and is not waited for. Between frames the helpers spin a
// little, then sleep until the next one; told that a frame has begun (Ready),
// they spin until its parts come, for a few milliseconds at most, so that
// none is still waking up when they do.
class BandTeam {
 public:
  // `thread` numbers the thread doing it: 0 for the caller, then its helpers.
  using PartFunction = void (*)(void* context, std::int32_t part, int thread);

  // `threads` counts the caller: 1 gives no helper at all.
  explicit BandTeam(int threads);
  ~BandTeam();
  BandTeam(const BandTeam&) = delete;
  BandTeam& operator=(const BandTeam&) = delete;

  int Threads() const { return static_cast<int>(helpers_.size()) + 1; }

  // Wakes the helpers for a ForEachPart soon to come.
  void Ready();
  // Calls work(context, part, thread) for every part from 0 to count − 1,
  // spread over the team, and returns when all are done.
  void ForEachPart(std::int32_t count, PartFunction work, void* context);

 private:
  void Help(int thread);
  // Whether it did any part.
  bool DoParts(int thread);

  std::vector<std::thread> helpers_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::atomic<std::uint64_t> generation_{0};
  // The part count in the high half, the next part to take in the low half:
  // a part is taken by raising it from exactly the value seen.
  std::atomic<std::uint64_t> parts_{0};
  // Threads between looking for a part and finishing it.
  std::atomic<int> busy_{0};
  std::atomic<bool> stopping_{false};
  // The frame in hand; written before the bands are.
  PartFunction work_ = nullptr;
  void* context_ = nullptr;
};
