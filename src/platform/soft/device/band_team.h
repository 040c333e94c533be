#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

// Threads that share out the bands of one frame. Each band goes to exactly
// one thread, whichever is free next, and is drawn there as it would be
// alone, so the picture does not depend on how many there are. A helper that
// gets no processor in time finds the bands taken and is not waited for.
// Between frames the helpers spin a little, then sleep until the next one;
// told that a frame has begun (Ready), they spin until its bands come, for a
// few milliseconds at most, so that none is still waking up when they do.
class BandTeam {
 public:
  // `thread` numbers the thread drawing it: 0 for the caller, then its helpers.
  using BandFunction = void (*)(void* context, std::int32_t band, int thread);

  // `threads` counts the caller: 1 gives no helper at all.
  explicit BandTeam(int threads);
  ~BandTeam();
  BandTeam(const BandTeam&) = delete;
  BandTeam& operator=(const BandTeam&) = delete;

  int Threads() const { return static_cast<int>(helpers_.size()) + 1; }

  // Wakes the helpers for a ForBands soon to come.
  void Ready();
  // Calls draw(context, band, thread) for every band from 0 to count − 1, spread over
  // the team, and returns when all are done.
  void ForBands(std::int32_t count, BandFunction draw, void* context);

 private:
  void Help(int thread);
  // Whether it drew any band.
  bool DrawBands(int thread);

  std::vector<std::thread> helpers_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::atomic<std::uint64_t> generation_{0};
  // The band count in the high half, the next band to take in the low half:
  // a band is taken by raising it from exactly the value seen.
  std::atomic<std::uint64_t> bands_{0};
  // Threads between looking for a band and finishing it.
  std::atomic<int> busy_{0};
  std::atomic<bool> stopping_{false};
  // The frame in hand; written before the bands are.
  BandFunction draw_ = nullptr;
  void* context_ = nullptr;
};
