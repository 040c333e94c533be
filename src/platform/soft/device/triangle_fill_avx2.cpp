// The eight-lane build of the span filler, compiled for AVX2 and used only
// where the processor has it. Triangles with a grey texture filtered
// bilinearly (the floor) have lanes of their own; every other vectorised
// state goes through the lanes shared with the four-lane build.
#include <immintrin.h>

#include <initializer_list>

#include "platform/soft/device/triangle_fill_lanes.inc"

namespace {

// The floor lanes' operations on eight 32-bit lanes.
struct Lanes256 {
  using Ints = __m256i;
  using Floats = __m256;
  using LaneMask = int;  // a bit a lane
  static constexpr int kLanes = 8;
  static constexpr LaneMask kAllLanes = 0xFF;

  static Ints Zero() { return _mm256_setzero_si256(); }
  static Ints Splat8(std::int8_t v) { return _mm256_set1_epi8(v); }
  static Ints Splat16(std::int16_t v) { return _mm256_set1_epi16(v); }
  static Ints Splat32(std::int32_t v) { return _mm256_set1_epi32(v); }
  static Ints Splat64(std::int64_t v) { return _mm256_set1_epi64x(v); }
  static Floats SplatF(float v) { return _mm256_set1_ps(v); }
  static Ints LaneNumbers() { return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7); }
  // A byte shuffle's pattern, the same in every 128-bit block.
  template <typename... B>
  static Ints Pattern(B... bytes) {
    // Takes exactly sixteen bytes, one block's worth; the block is repeated because ShuffleBytes
    // looks up within each 128-bit block separately.
    return _mm256_broadcastsi128_si256(_mm_setr_epi8(static_cast<char>(bytes)...));
  }
  // Emits no instruction, but the compiler must assume that v was rewritten here, so it cannot
  // fold a constant it knew v to hold into later operations.
  static void KeepInMemory(Ints& v) { __asm__("" : "+x"(v)); }
  static Ints AsInts(Floats v) { return _mm256_castps_si256(v); }
  static Floats AsFloats(Ints v) { return _mm256_castsi256_ps(v); }

  static Ints Load(const std::uint32_t* at) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)); }
  static void Store(std::uint32_t* at, Ints v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), v); }
  // A count of 3 gives 0x07 and a count of 8 gives 0xFF; the set bits always start at lane 0.
  static LaneMask FirstLanes(int count) { return (1 << count) - 1; }
  static Ints Lanes(LaneMask mask) {
    // Only the number of set bits counts, so the mask must be an unbroken run from lane 0, as
    // FirstLanes makes it. 0x07 has three bits, and 3 is greater than lane numbers 0, 1 and 2,
    // which become all ones; 0x05 would wrongly select lanes 0 and 1.
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(__builtin_popcount(static_cast<unsigned>(mask))), LaneNumbers());
  }
  static Ints LoadLanes(const std::uint32_t* at, LaneMask mask) {
    // Unselected lanes come out zero and their memory is not read, so a span may end at the edge
    // of a buffer.
    return _mm256_maskload_epi32(reinterpret_cast<const int*>(at), Lanes(mask));
  }
  static void StoreLanes(std::uint32_t* at, LaneMask mask, Ints v) {
    _mm256_maskstore_epi32(reinterpret_cast<int*>(at), Lanes(mask), v);
  }
  static Ints Gather(const std::uint32_t* base, Ints index) {
    // The scale of 4 makes each index count 32-bit words, not bytes.
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(base), index, 4);
  }

  static Floats AddF(Floats a, Floats b) { return _mm256_add_ps(a, b); }
  static Floats MulF(Floats a, Floats b) { return _mm256_mul_ps(a, b); }
  static Floats DivF(Floats a, Floats b) { return _mm256_div_ps(a, b); }
  static Floats ToFloats(Ints v) { return _mm256_cvtepi32_ps(v); }
  // The conversion alone truncates towards zero, so the floor has to come first for negative
  // positions: -0.25 must give -1, not 0.
  static Ints FloorToInts(Floats v) { return _mm256_cvttps_epi32(_mm256_floor_ps(v)); }
  // Whether both positions' magnitudes are below `range` in the lanes of `mask`.
  static bool WithinRange(Floats s, Floats t, Floats magnitude, Floats range, LaneMask mask) {
    // `magnitude` is a bit mask that strips the signs. The comparisons are ordered, so a NaN
    // position counts as out of range.
    const __m256 in = _mm256_and_ps(_mm256_cmp_ps(_mm256_and_ps(s, magnitude), range, _CMP_LT_OQ),
                                    _mm256_cmp_ps(_mm256_and_ps(t, magnitude), range, _CMP_LT_OQ));
    // Lanes outside `mask` may hold anything: with mask 0x07, a failure in lane 5 does not matter.
    return (_mm256_movemask_ps(in) & mask) == mask;
  }

  static Ints Add32(Ints a, Ints b) { return _mm256_add_epi32(a, b); }
  static Ints Sub32(Ints a, Ints b) { return _mm256_sub_epi32(a, b); }
  static Ints Mullo32(Ints a, Ints b) { return _mm256_mullo_epi32(a, b); }
  // Copies of the sign bit are shifted in, so -3 shifted by 1 gives -2.
  static Ints Srai32(Ints a, int bits) { return _mm256_srai_epi32(a, bits); }
  // One count, from the low 64 bits of `bits`, serves every lane; a count above 31 gives zero.
  static Ints Sll32(Ints a, __m128i bits) { return _mm256_sll_epi32(a, bits); }
  static Ints And(Ints a, Ints b) { return _mm256_and_si256(a, b); }
  static Ints Or(Ints a, Ints b) { return _mm256_or_si256(a, b); }
  static Ints Xor(Ints a, Ints b) { return _mm256_xor_si256(a, b); }
  static Ints Add16(Ints a, Ints b) { return _mm256_add_epi16(a, b); }
  static Ints Mullo16(Ints a, Ints b) { return _mm256_mullo_epi16(a, b); }
  // Keeps the upper half of each 32-bit product, which is a multiply and a shift right by 16:
  // 0x8000 times 6 gives 3.
  static Ints MulhiU16(Ints a, Ints b) { return _mm256_mulhi_epu16(a, b); }
  static Ints MinU16(Ints a, Ints b) { return _mm256_min_epu16(a, b); }
  // Rounds halves up: 1 and 2 average to 2.
  static Ints AvgU16(Ints a, Ints b) { return _mm256_avg_epu16(a, b); }
  static Ints AddsU8(Ints a, Ints b) { return _mm256_adds_epu8(a, b); }
  static Ints ShuffleBytes(Ints a, Ints pattern) { return _mm256_shuffle_epi8(a, pattern); }
  // The operands are not interchangeable: a's bytes are unsigned and b's signed. Neighbouring
  // products are summed with signed saturation, so two of 255 times 127 give 32767, not 64770.
  static Ints MaddUbs(Ints a, Ints b) { return _mm256_maddubs_epi16(a, b); }
  static Ints Madd16(Ints a, Ints b) { return _mm256_madd_epi16(a, b); }
  // Packs within each 128-bit block, so the result holds a's low four, b's low four, a's high
  // four, then b's high four. Inputs are read as signed, and negative ones become 0.
  static Ints PackUs32(Ints a, Ints b) { return _mm256_packus_epi32(a, b); }
  static Ints PackUs16(Ints a, Ints b) { return _mm256_packus_epi16(a, b); }
  // Takes bytes 0 to 7 and 16 to 23, the low half of each block, so PackUs16 on matching low and
  // high halves restores the original order.
  static Ints UnpackLo8(Ints a, Ints b) { return _mm256_unpacklo_epi8(a, b); }
  static Ints UnpackHi8(Ints a, Ints b) { return _mm256_unpackhi_epi8(a, b); }
  static Ints UnpackLo16(Ints a, Ints b) { return _mm256_unpacklo_epi16(a, b); }
  static Ints UnpackHi16(Ints a, Ints b) { return _mm256_unpackhi_epi16(a, b); }
  static Ints UnpackLo32(Ints a, Ints b) { return _mm256_unpacklo_epi32(a, b); }
  static Ints UnpackHi32(Ints a, Ints b) { return _mm256_unpackhi_epi32(a, b); }
};

}  // namespace

#include "platform/soft/device/grey_lanes.inc"

void FillEightLanes(PixelSurface& target, const TriangleSetup& triangle, std::int32_t top, std::int32_t bottom,
                    const TexelQuads* quads) {
  // Grey quads hold one word a texel and serve bilinear filtering only, so both are tested again
  // here for callers that do not come through FillTriangle.
  if (quads != nullptr && quads->grey && triangle.bilinear) {
    FillGrey<Lanes256>(target, triangle, top, bottom, *quads);
    return;
  }
  FillInLanes<8>(target, triangle, top, bottom, quads);
}
