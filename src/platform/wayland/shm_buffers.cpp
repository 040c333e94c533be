/*
 * Hands out shared-memory pixels for a surface's next frame, either to copy a picture into or for
 * the picture to draw in directly. Next or LendTo picks a slot, which stays Free until the caller
 * reports the commit through Attached; OnRelease then frees it, or destroys its buffer if the size
 * has changed since. BufferSlots keeps only states and ShmBuffers the memory under the same index,
 * so both must change together. A lent picture draws in a slot's memory, so Destroy gives it its
 * own pixels back before unmapping.
 */
#include "platform/wayland/shm_buffers.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>


std::optional<int> BufferSlots::Choose() const {
  // Free slots come before absent ones, so another buffer is made only while the existing ones are
  // busy: Busy, Absent, Free gives 2, not 1.
  for (int slot = 0; slot < kCount; ++slot) {
    if (slots_[slot] == Slot::Free) return slot;
  }
  for (int slot = 0; slot < kCount; ++slot) {
    if (slots_[slot] == Slot::Absent) return slot;
  }
  return std::nullopt;
}

bool BufferSlots::Released(int slot) {
  const bool stale = slots_[slot] == Slot::BusyStale;
  slots_[slot] = stale ? Slot::Absent : Slot::Free;
  return stale;
}

std::array<bool, BufferSlots::kCount> BufferSlots::Resize() {
  std::array<bool, kCount> destroyNow{};
  for (int slot = 0; slot < kCount; ++slot) {
    if (slots_[slot] == Slot::Free) {
      slots_[slot] = Slot::Absent;
      destroyNow[slot] = true;
    } else if (slots_[slot] == Slot::Busy) {
      // The compositor may still read it, so its memory stays mapped until Released turns the slot
      // Absent. Choose passes it over meanwhile.
      slots_[slot] = Slot::BusyStale;
    }
  }
  return destroyNow;
}

void CopyOpaque(std::uint32_t* destination, std::int32_t width, std::int32_t height, const PixelSurface& source) {
  const std::int32_t rows = std::min(height, source.height);
  const std::int32_t columns = std::min(width, source.width);
  for (std::int32_t y = 0; y < height; ++y) {
    std::uint32_t* row = destination + static_cast<std::size_t>(y) * width;
    std::int32_t x = 0;
    if (y < rows) {
      const std::uint32_t* from = source.Row(y);
      for (; x < columns; ++x) row[x] = from[x] | kOpaqueBits;
    }
    // Blackens what is right of a narrow source and, as x is still 0 there, whole rows below a
    // short one.
    std::fill(row + x, row + width, kOpaqueBits);
  }
}

void CopyOpaqueAtScale(std::uint32_t* destination, std::int32_t width, std::int32_t height, const PixelSurface& source,
                       std::int32_t sourceScale, std::int32_t bufferScale) {
  const auto from = [&](std::int32_t position) {
    // Multiplied in 64 bits, then rounded down: from scale 3 to 2, positions 0, 1, 2, 3 read 0, 1,
    // 3, 4.
    return static_cast<std::int32_t>(static_cast<std::int64_t>(position) * sourceScale / bufferScale);
  };
  for (std::int32_t y = 0; y < height; ++y) {
    std::uint32_t* row = destination + static_cast<std::size_t>(y) * width;
    const std::int32_t sourceY = from(y);
    if (sourceY >= source.height) {
      std::fill(row, row + width, kOpaqueBits);
      continue;
    }
    const std::uint32_t* sourceRow = source.Row(sourceY);
    for (std::int32_t x = 0; x < width; ++x) {
      const std::int32_t sourceX = from(x);
      row[x] = sourceX < source.width ? sourceRow[sourceX] | kOpaqueBits : kOpaqueBits;
    }
  }
}

bool FitsInShmPool(std::int64_t width, std::int64_t height) {
  constexpr std::int64_t kPoolLimit = 0x7FFFFFFF;
  // Dividing the limit avoids overflow, and the earlier tests keep the divisor above zero. A width
  // of 16384 takes 65536 bytes a row, so the height may be at most 32767.
  return width > 0 && height > 0 && width <= kPoolLimit / 4 && height <= kPoolLimit / (width * 4);
}

bool CompositorsShow(std::int64_t width, std::int64_t height) {
  constexpr std::int64_t kLargestSide = 16384;
  return FitsInShmPool(width, height) && width <= kLargestSide && height <= kLargestSide;
}

std::int32_t ScaleThatFits(std::int32_t width, std::int32_t height, std::int32_t scale) {
  // 6000 × 3000 at scale 3 would be 18000 wide, over the side limit, so the answer is 2, at 12000
  // × 6000.
  for (std::int32_t fitting = scale; fitting > 1; --fitting) {
    if (CompositorsShow(static_cast<std::int64_t>(width) * fitting, static_cast<std::int64_t>(height) * fitting)) {
      return fitting;
    }
  }
  return FitsInShmPool(width, height) ? 1 : 0;
}

ShmBuffers::~ShmBuffers() {
  for (int slot = 0; slot < BufferSlots::kCount; ++slot) Destroy(slot);
}

ShmBuffers::Free ShmBuffers::Next(std::int32_t width, std::int32_t height) {
  // Done before choosing, since Choose takes any Free slot to have the current size.
  if (width != width_ || height != height_) {
    const auto destroyNow = slots_.Resize();
    for (int slot = 0; slot < BufferSlots::kCount; ++slot) {
      if (destroyNow[slot]) Destroy(slot);
    }
    width_ = width;
    height_ = height;
  }
  const auto slot = slots_.Choose();
  if (!slot) return {};
  if (slots_.State(*slot) == BufferSlots::Slot::Absent) {
    // On failure the slot stays Absent, so a later call tries again.
    if (!Make(*slot, width, height)) return {};
    slots_.Made(*slot);
  }
  return {memory_[*slot].buffer, static_cast<std::uint32_t*>(memory_[*slot].pixels)};
}

void ShmBuffers::Attached(wl_buffer* buffer) {
  if (const int slot = SlotOf(buffer); slot >= 0) slots_.Attached(slot);
}

bool ShmBuffers::LendTo(PixelSurface& picture) {
  if (HeldBy(picture).pixels) return true;
  const Free free = Next(picture.width, picture.height);
  if (!free.pixels) return false;
  picture.DrawIn(free.pixels);
  // A plain pointer that Destroy follows later, so the picture must outlive these buffers.
  lent_ = &picture;
  return true;
}

ShmBuffers::Free ShmBuffers::HeldBy(const PixelSurface& picture) const {
  if (&picture != lent_ || picture.width != width_ || picture.height != height_) return {};
  for (int slot = 0; slot < BufferSlots::kCount; ++slot) {
    if (slots_.State(slot) == BufferSlots::Slot::Free && picture.DrawsIn(memory_[slot].pixels)) {
      return {memory_[slot].buffer, static_cast<std::uint32_t*>(memory_[slot].pixels)};
    }
  }
  return {};
}

void ShmBuffers::ReclaimIfBusy(PixelSurface& picture) {
  if (&picture != lent_) return;
  for (int slot = 0; slot < BufferSlots::kCount; ++slot) {
    if (slots_.State(slot) != BufferSlots::Slot::Free && picture.DrawsIn(memory_[slot].pixels)) picture.Reclaim();
  }
}

int ShmBuffers::SlotOf(wl_buffer* buffer) const {
  for (int slot = 0; slot < BufferSlots::kCount; ++slot) {
    // Absent slots hold a null buffer, so without the second test a null argument would match one.
    if (memory_[slot].buffer == buffer && buffer != nullptr) return slot;
  }
  return -1;
}

void ShmBuffers::OnRelease(void* data, wl_buffer* buffer) {
  auto* self = static_cast<ShmBuffers*>(data);
  const int slot = self->SlotOf(buffer);
  if (slot >= 0 && self->slots_.Released(slot)) self->Destroy(slot);
}

bool ShmBuffers::Make(int slot, std::int32_t width, std::int32_t height) {
  // Static because libwayland keeps the pointer to the listener, not a copy.
  static const wl_buffer_listener kListener{&ShmBuffers::OnRelease};
  if (!FitsInShmPool(width, height)) return false;
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  const std::size_t bytes = stride * static_cast<std::size_t>(height);
  const int fd = memfd_create("glimmerdash-frame", MFD_CLOEXEC);
  if (fd < 0) return false;
  void* pixels = MAP_FAILED;
  // A new memfd is empty: unless it is given its size first, touching the mapped pixels would
  // raise SIGBUS.
  if (ftruncate(fd, static_cast<off_t>(bytes)) == 0) {
    pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  }
  if (pixels == MAP_FAILED) {
    close(fd);
    return false;
  }
  wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, static_cast<std::int32_t>(bytes));
  wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width, height, static_cast<std::int32_t>(stride),
                                                WL_SHM_FORMAT_XRGB8888);
  // The buffer keeps the pool's memory alive in the compositor, and our mapping outlasts the
  // descriptor, so neither handle is needed further.
  wl_shm_pool_destroy(pool);
  close(fd);
  wl_buffer_add_listener(buffer, &kListener, this);
  memory_[slot] = Memory{buffer, pixels, bytes};
  return true;
}

void ShmBuffers::Destroy(int slot) {
  Memory& memory = memory_[slot];
  // Must come before munmap, or the picture would go on drawing in unmapped memory.
  if (lent_ && memory.pixels && lent_->DrawsIn(memory.pixels)) lent_->Reclaim();
  if (memory.buffer) wl_buffer_destroy(memory.buffer);
  if (memory.pixels) munmap(memory.pixels, memory.bytes);
  // Emptied so that SlotOf no longer finds the buffer and a second Destroy does nothing.
  memory = Memory{};
}
