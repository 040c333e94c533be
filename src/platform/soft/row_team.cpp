/*
 * Splits a fill by giving each thread every n-th row, the caller taking share 0. ForRows stores
 * the fill, raises the generation to release the helpers, draws its own share and spins until the
 * pending count is zero. All fills use the same fields, so only one ForRows may run at a time.
 */
#include "platform/soft/row_team.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// A short wait (well under a millisecond) before a helper goes to sleep:
// fills of one frame follow each other closely, frames are tens of
// milliseconds apart.
constexpr int kSpins = 20000;

void Pause() {
#if defined(__SSE2__)
  _mm_pause();
#else
  std::this_thread::yield();
#endif
}

}  // namespace

RowTeam::RowTeam(int threads) {
  for (int index = 1; index < threads; ++index) helpers_.emplace_back([this, index] { Help(index); });
}

RowTeam::~RowTeam() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_.store(true, std::memory_order_relaxed);
    generation_.fetch_add(1, std::memory_order_release);
  }
  wake_.notify_all();
  for (std::thread& helper : helpers_) helper.join();
}

void RowTeam::DrawShare(int index) {
  const std::int64_t stride = Threads();
  // With three threads and rows 10 to 17, index 1 draws 11, 14 and 17.
  for (std::int64_t row = first_ + index; row <= last_; row += stride) draw_(context_, row);
}

void RowTeam::ForRows(std::int64_t first, std::int64_t last, RowFunction draw, void* context) {
  if (helpers_.empty()) {
    for (std::int64_t row = first; row <= last; ++row) draw(context, row);
    return;
  }
  first_ = first;
  last_ = last;
  draw_ = draw;
  context_ = context;
  pending_.store(static_cast<int>(helpers_.size()), std::memory_order_relaxed);
  {
    // Under the mutex, the raise cannot fall between a helper's test and its sleep, which would
    // lose the wake-up.
    const std::lock_guard<std::mutex> lock(mutex_);
    generation_.fetch_add(1, std::memory_order_release);
  }
  wake_.notify_all();
  DrawShare(0);
  while (pending_.load(std::memory_order_acquire) != 0) Pause();
}

void RowTeam::Help(int index) {
  // Matches the initial generation, so a fill raised before this thread starts is still noticed.
  std::uint64_t seen = 0;
  for (;;) {
    int spins = 0;
    while (generation_.load(std::memory_order_acquire) == seen && ++spins < kSpins) Pause();
    if (generation_.load(std::memory_order_acquire) == seen) {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return generation_.load(std::memory_order_acquire) != seen; });
    }
    seen = generation_.load(std::memory_order_acquire);
    if (stopping_.load(std::memory_order_relaxed)) return;
    DrawShare(index);
    // The release half makes this share's pixels visible to the caller once it reads zero.
    pending_.fetch_sub(1, std::memory_order_acq_rel);
  }
}
