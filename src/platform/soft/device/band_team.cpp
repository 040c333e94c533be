#include "platform/soft/device/band_team.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// A short wait (well under a millisecond) before a helper goes to sleep: a
// frame's parts follow each other closely, frames are tens of milliseconds apart.
constexpr int kSpins = 20000;
// After Ready: the frame's simulation and recording on the caller's thread,
// about a millisecond, come before its parts.
constexpr int kSpinsBeforeParts = 100000;

void Pause() {
#if defined(__SSE2__)
  _mm_pause();
#else
  std::this_thread::yield();
#endif
}

}  // namespace

BandTeam::BandTeam(int threads) {
  for (int index = 1; index < threads; ++index) helpers_.emplace_back([this, index] { Help(index); });
}

BandTeam::~BandTeam() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_.store(true, std::memory_order_relaxed);
    generation_.fetch_add(1, std::memory_order_release);
  }
  wake_.notify_all();
  for (std::thread& helper : helpers_) helper.join();
}

bool BandTeam::DoParts(int thread) {
  bool did = false;
  for (;;) {
    busy_.fetch_add(1);
    std::uint64_t parts = parts_.load();
    bool taken = false;
    while ((parts & 0xFFFFFFFFu) < (parts >> 32)) {
      if (parts_.compare_exchange_weak(parts, parts + 1)) {
        taken = true;
        break;
      }
    }
    // A taken part belongs to the frame in hand, which cannot end before busy_ falls.
    if (taken) work_(context_, static_cast<std::int32_t>(parts & 0xFFFFFFFFu), thread);
    busy_.fetch_sub(1);
    if (!taken) return did;
    did = true;
  }
}

void BandTeam::Ready() {
  if (helpers_.empty()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    generation_.fetch_add(1, std::memory_order_release);  // with no part to take
  }
  wake_.notify_all();
}

void BandTeam::ForEachPart(std::int32_t count, PartFunction work, void* context) {
  if (helpers_.empty()) {
    for (std::int32_t part = 0; part < count; ++part) work(context, part, 0);
    return;
  }
  work_ = work;
  context_ = context;
  parts_.store(static_cast<std::uint64_t>(count) << 32);
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    generation_.fetch_add(1, std::memory_order_release);
  }
  wake_.notify_all();
  DoParts(0);
  // Only helpers in the middle of a part are waited for.
  for (int spins = 0; busy_.load() != 0; ++spins) {
    if (spins < kSpins) {
      Pause();
    } else {
      std::this_thread::yield();
    }
  }
}

void BandTeam::Help(int thread) {
  std::uint64_t seen = 0;
  int budget = kSpins;
  for (;;) {
    int spins = 0;
    while (generation_.load(std::memory_order_acquire) == seen && ++spins < budget) Pause();
    if (generation_.load(std::memory_order_acquire) == seen) {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return generation_.load(std::memory_order_acquire) != seen; });
    }
    seen = generation_.load(std::memory_order_acquire);
    if (stopping_.load(std::memory_order_relaxed)) return;
    budget = DoParts(thread) ? kSpins : kSpinsBeforeParts;
  }
}
