#pragma once
#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

// An image in X8R8G8B8 (0x00RRGGBB), rows from the top. The software device's
// surfaces, the software canvas's bitmaps and the X11 windows' back stores are all one.
//
// Its pixels may move into memory lent to it (MoveInto), such as a shared
// image the X server reads, so that showing them copies nothing; `pixels` is
// then empty and Row is the way to them. A band (BandIn) has only some rows,
// in memory lent to it. A copy always has pixels of its own.
struct PixelSurface {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint32_t> pixels;  // its own, unless lent memory

  PixelSurface() = default;
  PixelSurface(std::int32_t w, std::int32_t h)
      : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0u) {}
  PixelSurface(const PixelSurface& other)
      : width(other.width),
        height(other.height),
        pixels(other.lent_ != nullptr ? std::vector<std::uint32_t>(other.lent_, other.lent_ + other.Size())
                                      : other.pixels),
        top_(other.top_) {}
  PixelSurface(PixelSurface&& other) noexcept
      : width(std::exchange(other.width, 0)),
        height(std::exchange(other.height, 0)),
        pixels(std::move(other.pixels)),
        lent_(std::exchange(other.lent_, nullptr)),
        top_(std::exchange(other.top_, 0)) {}
  PixelSurface& operator=(const PixelSurface& other) {
    if (this != &other) *this = PixelSurface(other);
    return *this;
  }
  PixelSurface& operator=(PixelSurface&& other) noexcept {
    width = std::exchange(other.width, 0);
    height = std::exchange(other.height, 0);
    pixels = std::move(other.pixels);
    other.pixels.clear();
    lent_ = std::exchange(other.lent_, nullptr);
    top_ = std::exchange(other.top_, 0);
    return *this;
  }

  // Rows [top, top + rows) of a surface `width` wide, in `memory` (room for
  // width × rows pixels, which stays while the band is drawn in).
  static PixelSurface BandIn(std::uint32_t* memory, std::int32_t width, std::int32_t top, std::int32_t rows) {
    PixelSurface band;
    band.width = width;
    band.height = rows;
    band.lent_ = memory;
    band.top_ = top;
    return band;
  }

  std::uint32_t* Row(std::int32_t y) { return Data() + static_cast<std::size_t>(y - top_) * width; }
  const std::uint32_t* Row(std::int32_t y) const { return Data() + static_cast<std::size_t>(y - top_) * width; }
  bool Empty() const { return width <= 0 || height <= 0; }

  bool Lent() const { return lent_ != nullptr; }
  // Whether its pixels are in `memory`.
  bool DrawsIn(const void* memory) const { return lent_ != nullptr && lent_ == memory; }
  // Moves the pixels into `memory`, room for width × height of them that
  // stays until Reclaim, and draws there from then on.
  void MoveInto(std::uint32_t* memory) {
    std::copy(Data(), Data() + Size(), memory);
    pixels = std::vector<std::uint32_t>();
    lent_ = memory;
  }
  // Draws in `memory` from now on, as MoveInto, for a picture that will
  // cover all of it: its pixels are not kept, and stay undefined until drawn.
  void DrawIn(std::uint32_t* memory) {
    pixels = std::vector<std::uint32_t>();
    lent_ = memory;
  }
  // Takes its pixels back into storage of its own before the lent memory
  // goes; with no memory for them it becomes an empty surface.
  void Reclaim() noexcept {
    if (lent_ == nullptr) return;
    try {
      pixels.assign(lent_, lent_ + Size());
    } catch (const std::bad_alloc&) {
      width = 0;
      height = 0;
    }
    lent_ = nullptr;
  }

 private:
  std::size_t Size() const { return static_cast<std::size_t>(width) * static_cast<std::size_t>(height); }
  std::uint32_t* Data() { return lent_ != nullptr ? lent_ : pixels.data(); }
  const std::uint32_t* Data() const { return lent_ != nullptr ? lent_ : pixels.data(); }

  std::uint32_t* lent_ = nullptr;
  std::int32_t top_ = 0;  // the first row's number
};
