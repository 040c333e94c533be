#pragma once
#include <cstdint>

// How the device fills triangles: the reference loop alone, or fast span
// fillers and the sprite path, which give the same pixels.
enum class RasterPath : std::uint8_t { Reference, Fast };

// Which build of the fast paths' lanes: the widest the processor has
// (sixteen with AVX-512, eight with AVX2, else four), at most eight, or
// four (tests ask for the narrower ones on machines with more).
enum class FillWidth : std::uint8_t { Widest, Eight, Narrow };

// How the software device draws.
struct SoftDeviceOptions {
  RasterPath path = RasterPath::Fast;
  // On the fast path a frame's drawing is held until it is shown (or its
  // pixels are read) and then drawn band by band over this many threads, the
  // caller's included; one keeps all drawing on the caller's.
  int threads = 1;
  FillWidth fill = FillWidth::Widest;
};
