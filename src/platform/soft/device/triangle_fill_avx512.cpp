// The floor's lanes sixteen at a time, compiled for AVX-512 (F and BW) and
// used only where the processor has it: the grey texture's quads by one
// gather, a row's last pixels in mask registers.
// GCC 12's AVX-512 intrinsics start their results from a self-initialised
// undefined value, which it then reports as (maybe) uninitialised (fixed in 13).
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 13
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
#include <immintrin.h>

#include <initializer_list>

#include "platform/soft/device/triangle_fill.h"

namespace {

// The floor lanes' operations on sixteen 32-bit lanes.
struct Lanes512 {
  using Ints = __m512i;
  using Floats = __m512;
  using LaneMask = __mmask16;
  static constexpr int kLanes = 16;
  static constexpr LaneMask kAllLanes = 0xFFFF;

  static Ints Zero() { return _mm512_setzero_si512(); }
  static Ints Splat8(std::int8_t v) { return _mm512_set1_epi8(v); }
  static Ints Splat16(std::int16_t v) { return _mm512_set1_epi16(v); }
  static Ints Splat32(std::int32_t v) { return _mm512_set1_epi32(v); }
  static Ints Splat64(std::int64_t v) { return _mm512_set1_epi64(v); }
  static Floats SplatF(float v) { return _mm512_set1_ps(v); }
  static Ints LaneNumbers() { return _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15); }
  // A byte shuffle's pattern, the same in every 128-bit block.
  template <typename... B>
  static Ints Pattern(B... bytes) {
    return _mm512_broadcast_i32x4(_mm_setr_epi8(static_cast<char>(bytes)...));
  }
  static void KeepInMemory(Ints& v) { __asm__("" : "+v"(v)); }
  static Ints AsInts(Floats v) { return _mm512_castps_si512(v); }
  static Floats AsFloats(Ints v) { return _mm512_castsi512_ps(v); }

  static Ints Load(const std::uint32_t* at) { return _mm512_loadu_si512(at); }
  static void Store(std::uint32_t* at, Ints v) { _mm512_storeu_si512(at, v); }
  static LaneMask FirstLanes(int count) { return static_cast<LaneMask>((1u << count) - 1); }
  static Ints LoadLanes(const std::uint32_t* at, LaneMask mask) { return _mm512_maskz_loadu_epi32(mask, at); }
  static void StoreLanes(std::uint32_t* at, LaneMask mask, Ints v) { _mm512_mask_storeu_epi32(at, mask, v); }
  static Ints Gather(const std::uint32_t* base, Ints index) { return _mm512_i32gather_epi32(index, base, 4); }

  static Floats AddF(Floats a, Floats b) { return _mm512_add_ps(a, b); }
  static Floats MulF(Floats a, Floats b) { return _mm512_mul_ps(a, b); }
  static Floats DivF(Floats a, Floats b) { return _mm512_div_ps(a, b); }
  static Floats ToFloats(Ints v) { return _mm512_cvtepi32_ps(v); }
  // One conversion rounding down: the same integers as a floor and a truncation.
  static Ints FloorToInts(Floats v) { return _mm512_cvt_roundps_epi32(v, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC); }
  // Whether both positions' magnitudes are below `range` in the lanes of `mask`.
  static bool WithinRange(Floats s, Floats t, Floats magnitude, Floats range, LaneMask mask) {
    auto masked = [magnitude](Floats v) { return AsFloats(_mm512_and_si512(AsInts(v), AsInts(magnitude))); };
    const __mmask16 in =
        _mm512_mask_cmp_ps_mask(_mm512_cmp_ps_mask(masked(s), range, _CMP_LT_OQ), masked(t), range, _CMP_LT_OQ);
    return (in & mask) == mask;
  }

  static Ints Add32(Ints a, Ints b) { return _mm512_add_epi32(a, b); }
  static Ints Sub32(Ints a, Ints b) { return _mm512_sub_epi32(a, b); }
  static Ints Mullo32(Ints a, Ints b) { return _mm512_mullo_epi32(a, b); }
  static Ints Srai32(Ints a, unsigned bits) { return _mm512_srai_epi32(a, bits); }
  static Ints Sll32(Ints a, __m128i bits) { return _mm512_sll_epi32(a, bits); }
  static Ints And(Ints a, Ints b) { return _mm512_and_si512(a, b); }
  static Ints Or(Ints a, Ints b) { return _mm512_or_si512(a, b); }
  static Ints Xor(Ints a, Ints b) { return _mm512_xor_si512(a, b); }
  static Ints Add16(Ints a, Ints b) { return _mm512_add_epi16(a, b); }
  static Ints Mullo16(Ints a, Ints b) { return _mm512_mullo_epi16(a, b); }
  static Ints MulhiU16(Ints a, Ints b) { return _mm512_mulhi_epu16(a, b); }
  static Ints MinU16(Ints a, Ints b) { return _mm512_min_epu16(a, b); }
  static Ints AvgU16(Ints a, Ints b) { return _mm512_avg_epu16(a, b); }
  static Ints AddsU8(Ints a, Ints b) { return _mm512_adds_epu8(a, b); }
  static Ints ShuffleBytes(Ints a, Ints pattern) { return _mm512_shuffle_epi8(a, pattern); }
  static Ints MaddUbs(Ints a, Ints b) { return _mm512_maddubs_epi16(a, b); }
  static Ints Madd16(Ints a, Ints b) { return _mm512_madd_epi16(a, b); }
  static Ints PackUs32(Ints a, Ints b) { return _mm512_packus_epi32(a, b); }
  static Ints PackUs16(Ints a, Ints b) { return _mm512_packus_epi16(a, b); }
  static Ints UnpackLo8(Ints a, Ints b) { return _mm512_unpacklo_epi8(a, b); }
  static Ints UnpackHi8(Ints a, Ints b) { return _mm512_unpackhi_epi8(a, b); }
  static Ints UnpackLo16(Ints a, Ints b) { return _mm512_unpacklo_epi16(a, b); }
  static Ints UnpackHi16(Ints a, Ints b) { return _mm512_unpackhi_epi16(a, b); }
  static Ints UnpackLo32(Ints a, Ints b) { return _mm512_unpacklo_epi32(a, b); }
  static Ints UnpackHi32(Ints a, Ints b) { return _mm512_unpackhi_epi32(a, b); }
};

}  // namespace

#include "platform/soft/device/grey_lanes.inc"

void FillGreySixteenLanes(PixelSurface& target, const TriangleSetup& triangle, std::int32_t top, std::int32_t bottom,
                          const TexelQuads& quads) {
  FillGrey<Lanes512>(target, triangle, top, bottom, quads);
}
