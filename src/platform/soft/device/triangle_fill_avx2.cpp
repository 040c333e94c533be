// The eight-lane build of the span filler, compiled for AVX2 and used only
// where the processor has it. Triangles with a grey texture filtered
// bilinearly (the floor) have lanes of their own, written in intrinsics;
// every other vectorised state goes through the lanes shared with the
// four-lane build.
#include <immintrin.h>

#include <initializer_list>

#include "platform/soft/device/triangle_fill_lanes.inc"

namespace {

// x / 255 rounded, for x up to 255 · 255, as ((x + 128) · 257) >> 16: in
// 16-bit lanes an add and a high multiply, with no sum beyond 16 bits.
constexpr std::uint32_t MultipliedDivide255(std::uint32_t x) { return ((x + 128) * 257) >> 16; }
constexpr bool MultipliedDivisionIsExact() {
  for (std::uint32_t x = 0; x <= 255 * 255; ++x) {
    if (x + 128 > 0xFFFF || MultipliedDivide255(x) != Divide255(x)) return false;
  }
  return true;
}
static_assert(MultipliedDivisionIsExact());

// Eight pixels at a time of a triangle with a grey texture's quads, each
// lane by the reference's arithmetic in another order of operations that
// gives the same integers: the filter steps as byte products with their
// data biased by 128 (vpmaddubsw), the colour levels clamped in 16 bits, the
// blend in 16-bit lanes with x / 255 rounded as ((x + 128) · 257) >> 16.
template <bool kAdditive>
class GreyLanes {
 public:
  GreyLanes(const TriangleSetup& t, const TexelQuads& quads)
      : maskX_(_mm256_set1_epi32(t.state.texture->width - 1)),
        maskY_(_mm256_set1_epi32(t.state.texture->height - 1)),
        widthShift_(_mm_cvtsi32_si128(__builtin_ctz(static_cast<unsigned>(t.state.texture->width)))),
        t_(t),
        greys_(quads.texels.data()) {
    // GCC builds a constant vector from an integer register at every use
    // in the loop; opaque values are built once and read from memory.
    for (__m256i* v : {&k_.magnitude, &k_.range, &k_.centre, &k_.acrossSigns, &k_.flip, &k_.evenBytes, &k_.downSigns,
                       &k_.ones, &k_.downBias, &k_.limit, &k_.half, &k_.times257, &k_.opaque, &k_.colourBytes}) {
      __asm__("" : "+x"(*v));
    }
  }

  void FillRow(std::uint32_t* row, std::int32_t y, std::int32_t first, std::int32_t last) const {
    Row r = Start(y, first);
    // Each eight's texels are fetched before the eight before them are
    // blended, so that their loads wait beside that work; the last fetch
    // may be past the row's end, and is left.
    Texels texels = Fetch(r);
    std::int32_t x = first;
    for (; last - x >= 7; x += 8) {
      const __m256i colours[4] = {r.colours[0], r.colours[1], r.colours[2], r.colours[3]};
      Step(r);
      const Texels upcoming = Fetch(r);
      auto* at = reinterpret_cast<__m256i*>(row + x);
      _mm256_storeu_si256(at, Finish(texels, colours, x, y, _mm256_loadu_si256(at), 8));
      texels = upcoming;
    }
    if (x <= last) {
      // The row's last pixels: lanes beyond it read and write nothing.
      const int count = last - x + 1;
      const __m256i active = _mm256_cmpgt_epi32(_mm256_set1_epi32(count), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
      auto* at = reinterpret_cast<int*>(row + x);
      _mm256_maskstore_epi32(at, active, Finish(texels, r.colours, x, y, _mm256_maskload_epi32(at, active), count));
    }
  }

 private:
  struct Row {
    __m256 rhw, s, t, rhwPerX, sPerX, tPerX, dx;
    __m256i colours[4], steps[4];
  };

  // The planes of row y from pixel x on.
  Row Start(std::int32_t y, std::int32_t x) const {
    const std::int32_t dy = y - t_.minY;
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    Row r;
    r.rhw = _mm256_set1_ps(PlaneRow(t_.rhw, dy));
    r.s = _mm256_set1_ps(PlaneRow(t_.s, dy));
    r.t = _mm256_set1_ps(PlaneRow(t_.t, dy));
    r.rhwPerX = _mm256_set1_ps(t_.rhw.perX);
    r.sPerX = _mm256_set1_ps(t_.s.perX);
    r.tPerX = _mm256_set1_ps(t_.t.perX);
    // Colours step along the row in whole numbers, which add up exactly;
    // so do the lanes' distances from minX in floats.
    for (int c = 0; c < 4; ++c) {
      const FixedPlane& plane = t_.colour[c];
      const std::uint32_t start = PlaneRow(plane, dy) + plane.perX * static_cast<std::uint32_t>(x - t_.minX);
      r.colours[c] = _mm256_add_epi32(_mm256_set1_epi32(static_cast<std::int32_t>(start)),
                                      _mm256_mullo_epi32(_mm256_set1_epi32(static_cast<std::int32_t>(plane.perX)), lanes));
      r.steps[c] = _mm256_set1_epi32(static_cast<std::int32_t>(plane.perX * 8u));
    }
    r.dx = _mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32(x - t_.minX), lanes));
    return r;
  }

  static void Step(Row& r) {
    r.dx = _mm256_add_ps(r.dx, _mm256_set1_ps(8.0f));
    for (int c = 0; c < 4; ++c) r.colours[c] = _mm256_add_epi32(r.colours[c], r.steps[c]);
  }

  // The texels under the row's next eight pixels.
  struct Texels {
    __m256i qs, qt;  // positions, half a texel back: texel centres lie half a texel in
    __m256i four;    // greys: upper left, upper right, lower left, lower right
    bool inRange;    // else not fetched
  };
  Texels Fetch(const Row& r) const {
    const __m256 w = _mm256_div_ps(_mm256_set1_ps(1.0f), _mm256_add_ps(r.rhw, _mm256_mul_ps(r.rhwPerX, r.dx)));
    const __m256 s = _mm256_mul_ps(_mm256_add_ps(r.s, _mm256_mul_ps(r.sPerX, r.dx)), w);
    const __m256 t = _mm256_mul_ps(_mm256_add_ps(r.t, _mm256_mul_ps(r.tPerX, r.dx)), w);
    const __m256 magnitude = _mm256_castsi256_ps(k_.magnitude);
    const __m256 range = _mm256_castsi256_ps(k_.range);
    const __m256 inRange = _mm256_and_ps(_mm256_cmp_ps(_mm256_and_ps(s, magnitude), range, _CMP_LT_OQ),
                                         _mm256_cmp_ps(_mm256_and_ps(t, magnitude), range, _CMP_LT_OQ));
    Texels texels;
    texels.inRange = _mm256_movemask_ps(inRange) == 0xFF;
    if (__builtin_expect(!texels.inRange, 0)) {
      texels.qs = texels.qt = texels.four = _mm256_setzero_si256();
      return texels;
    }
    texels.qs = _mm256_sub_epi32(_mm256_cvttps_epi32(_mm256_floor_ps(s)), k_.centre);
    texels.qt = _mm256_sub_epi32(_mm256_cvttps_epi32(_mm256_floor_ps(t)), k_.centre);
    const __m256i x0 = _mm256_and_si256(_mm256_srai_epi32(texels.qs, kSubpixelBits), maskX_);
    const __m256i y0 =
        _mm256_sll_epi32(_mm256_and_si256(_mm256_srai_epi32(texels.qt, kSubpixelBits), maskY_), widthShift_);
    texels.four = Quads(_mm256_or_si256(y0, x0));
    return texels;
  }

  // Pixels x to x + count - 1 of row y shaded over `destination`.
  __m256i Finish(const Texels& texels, const __m256i (&colours)[4], std::int32_t x, std::int32_t y,
                 __m256i destination, int count) const {
    if (__builtin_expect(texels.inRange, 1)) return Shade(texels, colours, destination);
    // A lane too far out to convert directly: every lane through the reference pixel.
    alignas(32) std::uint32_t pixels[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(pixels), destination);
    for (int lane = 0; lane < count; ++lane) pixels[lane] = ShadePixel(t_, x + lane, y, pixels[lane]);
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(pixels));
  }

  // MultipliedDivide255 in 16-bit lanes.
  __m256i MultipliedDivide255(__m256i x) const {
    return _mm256_mulhi_epu16(_mm256_add_epi16(x, k_.half), k_.times257);
  }

  // The four greys under each lane's texel position, one word each.
  __m256i Quads(__m256i texel) const {
    alignas(32) std::uint32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), texel);
    const std::uint32_t* g = greys_;
    __m128i low = _mm_cvtsi32_si128(static_cast<std::int32_t>(g[at[0]]));
    __m128i high = _mm_cvtsi32_si128(static_cast<std::int32_t>(g[at[4]]));
    low = _mm_insert_epi32(low, static_cast<std::int32_t>(g[at[1]]), 1);
    high = _mm_insert_epi32(high, static_cast<std::int32_t>(g[at[5]]), 1);
    low = _mm_insert_epi32(low, static_cast<std::int32_t>(g[at[2]]), 2);
    high = _mm_insert_epi32(high, static_cast<std::int32_t>(g[at[6]]), 2);
    low = _mm_insert_epi32(low, static_cast<std::int32_t>(g[at[3]]), 3);
    high = _mm_insert_epi32(high, static_cast<std::int32_t>(g[at[7]]), 3);
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
  }

  __m256i Shade(const Texels& texels, const __m256i (&colours)[4], __m256i destination) const {
    const __m256i qs = texels.qs;
    const __m256i qt = texels.qt;
    const __m256i four = texels.four;

    // Across: (a·(256 − f) + b·f + 128) >> 8 for both rows, as
    // (255 − f)·(a − 128) + f·(b − 128) + a, whose high byte is the result
    // with its top bit flipped.
    const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12,  //
                                            0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12);
    const __m256i acrossWeights = _mm256_xor_si256(_mm256_shuffle_epi8(qs, spread), k_.acrossSigns);
    const __m256i across = _mm256_add_epi16(
        _mm256_maddubs_epi16(acrossWeights, _mm256_xor_si256(four, k_.flip)),
        _mm256_and_si256(four, k_.evenBytes));
    // Down: the upper and lower results (biased) side by side, the upper
    // once more with weight 1, which the pair sum adds back.
    const __m256i pairs = _mm256_setr_epi8(1, 3, 1, -1, 5, 7, 5, -1, 9, 11, 9, -1, 13, 15, 13, -1,  //
                                           1, 3, 1, -1, 5, 7, 5, -1, 9, 11, 9, -1, 13, 15, 13, -1);
    const __m256i spreadTwo = _mm256_setr_epi8(0, 0, -1, -1, 4, 4, -1, -1, 8, 8, -1, -1, 12, 12, -1, -1,  //
                                               0, 0, -1, -1, 4, 4, -1, -1, 8, 8, -1, -1, 12, 12, -1, -1);
    const __m256i downWeights = _mm256_xor_si256(_mm256_shuffle_epi8(qt, spreadTwo), k_.downSigns);
    // 256·grey + 128 − ... : the grey is the second byte.
    const __m256i down = _mm256_add_epi32(
        _mm256_madd_epi16(_mm256_maddubs_epi16(downWeights, _mm256_shuffle_epi8(across, pairs)), k_.ones),
        k_.downBias);

    // Levels: (clamp(v, 0, 255 << 16) + 2^15) >> 16 = (clamp(v >> 15, 0, 510) + 1) >> 1, two channels a vector.
    const __m256i zero = _mm256_setzero_si256();
    auto levels = [&](__m256i a, __m256i b) {
      const __m256i packed = _mm256_packus_epi32(_mm256_srai_epi32(a, 15), _mm256_srai_epi32(b, 15));
      return _mm256_avg_epu16(_mm256_min_epu16(packed, k_.limit), zero);
    };
    const __m256i blueRed = levels(colours[2], colours[0]);
    const __m256i greenAlpha = levels(colours[1], colours[3]);
    const __m256i blueGreen = _mm256_unpacklo_epi16(blueRed, greenAlpha);
    const __m256i redAlpha = _mm256_unpackhi_epi16(blueRed, greenAlpha);
    // Blue, green, red and alpha of pixels 0, 1 (4, 5) and 2, 3 (6, 7), as
    // the destination's bytes unpack.
    const __m256i vertex[2] = {_mm256_unpacklo_epi32(blueGreen, redAlpha), _mm256_unpackhi_epi32(blueGreen, redAlpha)};
    const __m256i greys[2] = {
        _mm256_shuffle_epi8(down, _mm256_setr_epi8(1, -1, 1, -1, 1, -1, 1, -1, 5, -1, 5, -1, 5, -1, 5, -1,  //
                                                   1, -1, 1, -1, 1, -1, 1, -1, 5, -1, 5, -1, 5, -1, 5, -1)),
        _mm256_shuffle_epi8(down, _mm256_setr_epi8(9, -1, 9, -1, 9, -1, 9, -1, 13, -1, 13, -1, 13, -1, 13, -1,  //
                                                   9, -1, 9, -1, 9, -1, 9, -1, 13, -1, 13, -1, 13, -1, 13, -1))};
    // Each pixel's alpha for its three channels, none for the unused byte.
    const __m256i alphas = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, -1, -1, 14, 15, 14, 15, 14, 15, -1, -1,  //
                                            6, 7, 6, 7, 6, 7, -1, -1, 14, 15, 14, 15, 14, 15, -1, -1);
    __m256i blended[2];
    for (int half = 0; half < 2; ++half) {
      const __m256i source = MultipliedDivide255(_mm256_mullo_epi16(greys[half], vertex[half]));
      const __m256i alpha = _mm256_shuffle_epi8(vertex[half], alphas);
      const __m256i covered = _mm256_mullo_epi16(source, alpha);
      if constexpr (kAdditive) {
        blended[half] = MultipliedDivide255(covered);
      } else {
        const __m256i d = half == 0 ? _mm256_unpacklo_epi8(destination, zero) : _mm256_unpackhi_epi8(destination, zero);
        // At most 255 · 255: nothing to limit.
        const __m256i under = _mm256_mullo_epi16(d, _mm256_xor_si256(alpha, k_.opaque));
        blended[half] = MultipliedDivide255(_mm256_add_epi16(covered, under));
      }
    }
    const __m256i result = _mm256_packus_epi16(blended[0], blended[1]);
    if constexpr (kAdditive) {
      return _mm256_and_si256(_mm256_adds_epu8(destination, result), k_.colourBytes);
    }
    return result;
  }

  static constexpr std::int32_t Bytes(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
    return static_cast<std::int32_t>(b0 | b1 << 8 | b2 << 16 | static_cast<std::uint32_t>(b3) << 24);
  }
  // The lanes' constant vectors.
  struct Splats {
    __m256i magnitude, range, centre, acrossSigns, flip, evenBytes, downSigns, ones, downBias, limit, half, times257,
        opaque, colourBytes;
  };

  Splats k_ = {_mm256_set1_epi32(0x7FFFFFFF), _mm256_castps_si256(_mm256_set1_ps(kTexelRange)), _mm256_set1_epi32(128),
                _mm256_set1_epi32(Bytes(255, 0, 255, 0)), _mm256_set1_epi8(-128), _mm256_set1_epi32(0x00FF00FF),
                _mm256_set1_epi32(Bytes(255, 0, 1, 0)), _mm256_set1_epi16(1), _mm256_set1_epi32(32768 + 128),
                _mm256_set1_epi16(510), _mm256_set1_epi16(128), _mm256_set1_epi16(257),
                _mm256_set1_epi64x(0x000000FF00FF00FF), _mm256_set1_epi32(0x00FFFFFF)};
  __m256i maskX_, maskY_;
  __m128i widthShift_;
  const TriangleSetup& t_;
  const std::uint32_t* greys_;
};

template <bool kAdditive>
void FillGrey(PixelSurface& target, const TriangleSetup& t, std::int32_t top, std::int32_t bottom,
              const TexelQuads& quads) {
  const GreyLanes<kAdditive> shader(t, quads);
  FillSpans(target, t, top, bottom, shader);
}

}  // namespace

void FillEightLanes(PixelSurface& target, const TriangleSetup& triangle, std::int32_t top, std::int32_t bottom,
                    const TexelQuads* quads) {
  if (quads != nullptr && quads->grey && triangle.bilinear) {
    if (triangle.state.destinationBlend == d3d::kBlendOne) {
      FillGrey<true>(target, triangle, top, bottom, *quads);
    } else {
      FillGrey<false>(target, triangle, top, bottom, *quads);
    }
    return;
  }
  FillInLanes<8>(target, triangle, top, bottom, quads);
}
