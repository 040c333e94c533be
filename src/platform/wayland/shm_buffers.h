#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "platform/soft/surface/pixel_surface.h"

struct wl_buffer;
struct wl_shm;

// Which of a surface's three buffers the next frame may go into: those the
// compositor may still be reading (until their wl_buffer.release) are not.
// A compositor can hold two, the one shown and the one just committed (sway
// does, often enough that with two, frames that found neither free and were
// copied later took 9 % of the saver's time at 4K). A buffer of an old size
// is not reused: it goes once released.
class BufferSlots {
 public:
  enum class Slot : std::uint8_t { Absent, Free, Busy, BusyStale };
  static constexpr int kCount = 3;

  // A slot whose buffer has the current size and is free, else one to make
  // a buffer in; none when all are busy.
  std::optional<int> Choose() const;
  // What Choose's slot holds now: made (Free) or taken for a frame (Busy).
  void Made(int slot) { slots_[slot] = Slot::Free; }
  void Attached(int slot) { slots_[slot] = Slot::Busy; }
  // The compositor is done with the slot's buffer: true when the buffer is
  // stale and is to be destroyed.
  bool Released(int slot);
  // The size changes: free buffers are to be destroyed now (returned as true
  // in the array), busy ones once released.
  std::array<bool, kCount> Resize();
  Slot State(int slot) const { return slots_[slot]; }

 private:
  std::array<Slot, kCount> slots_{Slot::Absent, Slot::Absent, Slot::Absent};
};

// XRGB8888's unused byte, set in every pixel of our buffers.
inline constexpr std::uint32_t kOpaqueBits = 0xFF000000u;

// Copies `source` into `width` × `height` pixels of XRGB8888 whose unused
// byte is 0xFF; what the source does not cover is black.
void CopyOpaque(std::uint32_t* destination, std::int32_t width, std::int32_t height, const PixelSurface& source);
// The same for a source drawn at `sourceScale` into a buffer at the smaller
// `bufferScale`: each buffer pixel takes the source pixel at its top left.
void CopyOpaqueAtScale(std::uint32_t* destination, std::int32_t width, std::int32_t height, const PixelSurface& source,
                       std::int32_t sourceScale, std::int32_t bufferScale);

// Whether a buffer of XRGB8888 pixels fits in a wl_shm pool, whose size the
// protocol carries as a signed 32-bit count of bytes (2 GiB less one).
bool FitsInShmPool(std::int64_t width, std::int64_t height);
// Whether compositors show such a buffer: it fits in a pool, and neither
// side is over 16384, the largest texture that GL renderers (wlroots' on
// Mesa and most GPUs) take and past which sway's software renderer shows nothing.
bool CompositorsShow(std::int64_t width, std::int64_t height);
// The largest buffer scale from `scale` down to 2 at which a surface of
// `width` × `height` units has buffers compositors show, else 1 where its
// buffers fit in a pool at that scale; 0 when not even they do.
std::int32_t ScaleThatFits(std::int32_t width, std::int32_t height, std::int32_t scale);

// A wl_surface's wl_shm buffers in XRGB8888, each in memory of its own.
class ShmBuffers {
 public:
  explicit ShmBuffers(wl_shm* shm) : shm_(shm) {}
  ~ShmBuffers();
  ShmBuffers(const ShmBuffers&) = delete;
  ShmBuffers& operator=(const ShmBuffers&) = delete;

  // A free buffer of this size with its pixels, made when needed; nullptr
  // pixels when all buffers are busy, no memory could be had or the size
  // does not fit in a pool.
  struct Free {
    wl_buffer* buffer = nullptr;
    std::uint32_t* pixels = nullptr;
  };
  Free Next(std::int32_t width, std::int32_t height);
  // The buffer Next gave is attached to the surface.
  void Attached(wl_buffer* buffer);

  // Lends `picture` a free buffer of its size to draw its next whole
  // picture in (the one it draws in already, if free); false when none can
  // be had. It gets pixels of its own back before that buffer goes.
  bool LendTo(PixelSurface& picture);
  // The free buffer `picture` draws in, if it does.
  Free HeldBy(const PixelSurface& picture) const;
  // Gives `picture` pixels of its own if it draws in a buffer the compositor
  // may be reading, which is not to be written until released.
  void ReclaimIfBusy(PixelSurface& picture);

 private:
  struct Memory {
    wl_buffer* buffer = nullptr;
    void* pixels = nullptr;
    std::size_t bytes = 0;
  };
  static void OnRelease(void* data, wl_buffer* buffer);
  bool Make(int slot, std::int32_t width, std::int32_t height);
  void Destroy(int slot);
  int SlotOf(wl_buffer* buffer) const;

  wl_shm* shm_;
  BufferSlots slots_;
  PixelSurface* lent_ = nullptr;  // the picture last lent a buffer
  std::array<Memory, BufferSlots::kCount> memory_{};
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
};
