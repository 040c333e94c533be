#include "platform/soft/device/band_team.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// A short wait (well under a millisecond) before a helper goes to sleep: a
// frame's parts follow each other closely, frames are tens of milliseconds apart.
constexpr int kSpins = 20000;
// After Ready: the frame's simulation and set-up on the caller's thread, about
// a millisecond, come before its bands.
constexpr int kSpinsBeforeBands = 100000;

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

bool BandTeam::DrawBands(int thread) {
  bool drew = false;
  for (;;) {
    busy_.fetch_add(1);
    std::uint64_t bands = bands_.load();
    bool taken = false;
    while ((bands & 0xFFFFFFFFu) < (bands >> 32)) {
      if (bands_.compare_exchange_weak(bands, bands + 1)) {
        taken = true;
        break;
      }
    }
    // A taken band belongs to the frame in hand, which cannot end before busy_ falls.
    if (taken) draw_(context_, static_cast<std::int32_t>(bands & 0xFFFFFFFFu), thread);
    busy_.fetch_sub(1);
    if (!taken) return drew;
    drew = true;
  }
}

void BandTeam::Ready() {
  if (helpers_.empty()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    generation_.fetch_add(1, std::memory_order_release);  // with no band to take
  }
  wake_.notify_all();
}

void BandTeam::ForBands(std::int32_t count, BandFunction draw, void* context) {
  if (helpers_.empty()) {
    for (std::int32_t band = 0; band < count; ++band) draw(context, band, 0);
    return;
  }
  draw_ = draw;
  context_ = context;
  bands_.store(static_cast<std::uint64_t>(count) << 32);
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    generation_.fetch_add(1, std::memory_order_release);
  }
  wake_.notify_all();
  DrawBands(0);
  // Only helpers in the middle of a band are waited for.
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
    budget = DrawBands(thread) ? kSpins : kSpinsBeforeBands;
  }
}
