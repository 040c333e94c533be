#pragma once
#include <cstdint>
#include <vector>

#include "bench_sizes.h"
#include "platform/soft/device/sprite_fill.h"
#include "sim/scene.h"

// One square of a spark pass as the software device blends it: the pixels it
// covers, where its texture starts and how wide it is, its colour and alpha.
struct SparkSquare {
  PixelRect pixels;
  float left, top, size;  // the unclipped square, in pixels
  std::uint32_t diffuse;   // ARGB
};

// The squares the spark pass of this scene's frame draws, in drawing order.
std::vector<SparkSquare> SparkSquares(const Scene& scene, FrameSize size, float mirrorSign);

std::int64_t BlendedPixels(const std::vector<SparkSquare>& squares);
