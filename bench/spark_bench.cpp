// The spark pass of a steady-state frame, and pixman compositing exactly its
// squares (same pixels, colours and alphas) the way a general-purpose library
// would: ADD of a solid colour through the glow as an a8 mask, nearest
// sampling, the mask either transformed per square or scaled beforehand.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "soft_rig.h"
#include "spark_squares.h"

namespace {

// One iteration blends every square once, so these totals are also per iteration; the summary
// table divides the time by "pixels" to get nanoseconds per pixel.
void CountSquares(benchmark::State& state, const std::vector<SparkSquare>& squares) {
  state.counters["pixels"] = static_cast<double>(BlendedPixels(squares));
  state.counters["sprites"] = static_cast<double>(squares.size());
}

void SparkPass(benchmark::State& state, BenchScene which, FrameSize size) {
  SoftRig rig(which, size);
  rig.Passes().ClearBackBuffer();
  for (auto _ : state) {
    rig.Passes().DrawSparks(1.0f);
    rig.BackBuffer();  // the device draws what the pass handed it
    benchmark::ClobberMemory();
  }
  // The squares are worked out after the loop, outside the timing, from the rig's own scene.
  CountSquares(state, SparkSquares(rig.GetScene(), size, 1.0f));
}

// The glow texture's grey values as an a8 image.
class GlowMask {
 public:
  GlowMask() : bits_(64 * 64) {
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        // Grey falls by 8 for each whole pixel of distance from (32, 32): 255 at the centre, 175
        // at distance 10, 7 at 31. From 32 on it is negative (255 - 256 = -1) and becomes 0;
        // without that the cast to a byte would wrap to 255.
        const int grey = 255 - 8 * static_cast<int>(std::sqrt((x - 32) * (x - 32) + (y - 32) * (y - 32)));
        bits_[static_cast<std::size_t>(y * 64 + x)] = static_cast<std::uint8_t>(grey < 0 ? 0 : grey);
      }
    }
    // Pixman works on bits_ in place, so the vector must not be resized and must outlive the
    // image. The stride of 64 is in bytes and has to be a multiple of four.
    image_ = pixman_image_create_bits(PIXMAN_a8, 64, 64, reinterpret_cast<std::uint32_t*>(bits_.data()), 64);
    pixman_image_set_filter(image_, PIXMAN_FILTER_NEAREST, nullptr, 0);
  }
  ~GlowMask() { pixman_image_unref(image_); }
  // A copy would release the same image twice.
  GlowMask(const GlowMask&) = delete;
  GlowMask& operator=(const GlowMask&) = delete;
  pixman_image_t* Image() const { return image_; }

 private:
  std::vector<std::uint8_t> bits_;
  pixman_image_t* image_;
};

// Maps the square's pixels, from the top-left pixel of its covered area, onto the 64 × 64 mask.
pixman_transform_t SquareToMask(const SparkSquare& square) {
  // The matrix takes destination pixels to mask pixels, so the scale is mask size over square
  // size. A 32-pixel square gives 2; if its covered area starts 3 pixels right of the square's
  // left edge, the offset is 3 * 2 = 6 mask pixels, which skips the uncovered part of the glow.
  const double scale = 64.0 / square.size;
  pixman_transform_t transform;
  pixman_transform_init_identity(&transform);
  transform.matrix[0][0] = pixman_double_to_fixed(scale);
  transform.matrix[1][1] = pixman_double_to_fixed(scale);
  transform.matrix[0][2] = pixman_double_to_fixed((square.pixels.left - static_cast<double>(square.left)) * scale);
  transform.matrix[1][2] = pixman_double_to_fixed((square.pixels.top - static_cast<double>(square.top)) * scale);
  return transform;
}

// The square's colour times its alpha, premultiplied as pixman wants a source.
pixman_image_t* SolidColour(std::uint32_t diffuse) {
  const std::uint32_t alpha = diffuse >> 24;
  // 65025 is 255 * 255, so full value and full alpha give 65535. The largest product, 65025 *
  // 65535 = 4,261,413,375, still fits in 32 unsigned bits.
  auto channel = [alpha](std::uint32_t value) { return static_cast<std::uint16_t>(value * alpha * 65535 / 65025); };
  const pixman_color_t colour{channel(diffuse >> 16 & 0xFF), channel(diffuse >> 8 & 0xFF), channel(diffuse & 0xFF),
                              static_cast<std::uint16_t>(alpha * 257)};
  return pixman_image_create_solid_fill(&colour);
}

class PixmanFrame {
 public:
  explicit PixmanFrame(FrameSize size) : pixels_(size.Pixels(), 0u) {
    // The image borrows pixels_, so the vector has to outlive it; the stride is in bytes, four to
    // a pixel.
    image_ = pixman_image_create_bits(PIXMAN_x8r8g8b8, size.width, size.height, pixels_.data(), size.width * 4);
  }
  ~PixmanFrame() { pixman_image_unref(image_); }
  PixmanFrame(const PixmanFrame&) = delete;
  PixmanFrame& operator=(const PixmanFrame&) = delete;
  pixman_image_t* Image() const { return image_; }

 private:
  std::vector<std::uint32_t> pixels_;
  pixman_image_t* image_;
};

// Colours and matrices are prepared before the timing in the order of the squares, so one index
// joins all three. Setting the matrix stays in the timed loop, since a single mask image serves
// every square and holds one transform at a time.
void PixmanTransformed(benchmark::State& state, BenchScene which, FrameSize size) {
  const std::vector<SparkSquare> squares = SparkSquares(*SteadyScene(which, size.width, size.height), size, 1.0f);
  std::vector<pixman_image_t*> colours;
  std::vector<pixman_transform_t> transforms;
  for (const SparkSquare& square : squares) {
    colours.push_back(SolidColour(square.diffuse));
    transforms.push_back(SquareToMask(square));
  }
  const GlowMask mask;
  PixmanFrame frame(size);
  for (auto _ : state) {
    for (std::size_t i = 0; i < squares.size(); ++i) {
      const PixelRect& p = squares[i].pixels;
      pixman_image_set_transform(mask.Image(), &transforms[i]);
      // The mask origin stays at 0, 0 because the matrix already holds the offset into the glow.
      pixman_image_composite32(PIXMAN_OP_ADD, colours[i], mask.Image(), frame.Image(), 0, 0, 0, 0, p.left, p.top,
                               p.right - p.left, p.bottom - p.top);
    }
    benchmark::ClobberMemory();
  }
  for (pixman_image_t* colour : colours) pixman_image_unref(colour);
  CountSquares(state, squares);
}

// Masks scaled once to every covered size and offset that occurs, outside the timing.
void PixmanPrescaled(benchmark::State& state, BenchScene which, FrameSize size) {
  const std::vector<SparkSquare> squares = SparkSquares(*SteadyScene(which, size.width, size.height), size, 1.0f);
  const GlowMask glow;
  std::vector<pixman_image_t*> colours;
  std::vector<pixman_image_t*> masks;
  for (const SparkSquare& square : squares) {
    colours.push_back(SolidColour(square.diffuse));
    const PixelRect& p = square.pixels;
    // Given null bits, pixman allocates the pixels itself and frees them with the image. Each
    // square gets its own mask, so masks[i] belongs to squares[i].
    pixman_image_t* mask = pixman_image_create_bits(PIXMAN_a8, p.right - p.left, p.bottom - p.top, nullptr, 0);
    const pixman_transform_t transform = SquareToMask(square);
    pixman_image_set_transform(glow.Image(), &transform);
    // SRC overwrites the new mask with the sampled glow, which leaves an untransformed composite
    // for the timed loop.
    pixman_image_composite32(PIXMAN_OP_SRC, glow.Image(), nullptr, mask, 0, 0, 0, 0, 0, 0, p.right - p.left,
                             p.bottom - p.top);
    masks.push_back(mask);
  }
  PixmanFrame frame(size);
  for (auto _ : state) {
    for (std::size_t i = 0; i < squares.size(); ++i) {
      const PixelRect& p = squares[i].pixels;
      pixman_image_composite32(PIXMAN_OP_ADD, colours[i], masks[i], frame.Image(), 0, 0, 0, 0, p.left, p.top,
                               p.right - p.left, p.bottom - p.top);
    }
    benchmark::ClobberMemory();
  }
  for (pixman_image_t* colour : colours) pixman_image_unref(colour);
  for (pixman_image_t* mask : masks) pixman_image_unref(mask);
  CountSquares(state, squares);
}

// Runs during static initialisation, so the benchmarks are registered before main runs them. The
// names come from the helpers the summary table uses; a differing name would leave its cells as
// dashes.
[[maybe_unused]] const bool registered = [] {
  for (const BenchScene scene : kBenchScenes) {
    benchmark::RegisterBenchmark(SparkPassName(scene, kFullHd).c_str(), SparkPass, scene, kFullHd)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(PixmanSparksName(scene, kFullHd, PixmanMask::Transformed).c_str(),
                                 PixmanTransformed, scene, kFullHd)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(PixmanSparksName(scene, kFullHd, PixmanMask::Prescaled).c_str(), PixmanPrescaled,
                                 scene, kFullHd)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
