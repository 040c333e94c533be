// A sprite's rows sixteen pixels at a time, compiled for AVX-512 (F, BW and
// VBMI) and used only where the processor has it, for textures of at most
// 64 texels a row and 64 colours (the glow has 33): a texel row is one
// register, read by byte permutes, and the additions four registers, read
// by two-table permutes, so that no pixel waits on a load from a table.
// GCC 12's AVX-512 intrinsics start their results from a self-initialised
// undefined value, which it then reports as (maybe) uninitialised (fixed in 13).
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 13
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
#include <immintrin.h>

#include <cstddef>

#include "platform/soft/device/sprite_fill.h"

void AddTexelRowsSixteenLanes(std::uint32_t* row, std::ptrdiff_t stride, const SixteenLaneTexture& texture,
                              const std::int32_t* texelRows, std::int32_t rowCount, const std::int32_t* columns,
                              const std::uint32_t* added, std::int32_t count) {
  // Nothing read beyond a texel row or the sprite's additions.
  const __mmask64 inRow = texture.width == 64 ? ~0ull : (1ull << texture.width) - 1;
  __m512i table[4];
  for (std::ptrdiff_t part = 0; part < 4; ++part) {
    const std::ptrdiff_t left = texture.colours - 16 * part;
    const std::ptrdiff_t entries = left < 0 ? 0 : left > 16 ? 16 : left;
    table[part] = _mm512_maskz_loadu_epi32(static_cast<__mmask16>((1u << entries) - 1), added + 16 * part);
  }
  const __m512i colourBytes = _mm512_set1_epi32(0x00FFFFFF);
  const __m512i upperHalf = _mm512_set1_epi32(32);
  const auto last = static_cast<__mmask16>((1u << (count % 16)) - 1);
  for (std::int32_t k = 0; k < rowCount; ++k, row += stride) {
    const __m512i texels = _mm512_maskz_loadu_epi8(
        inRow, texture.indices + static_cast<std::ptrdiff_t>(texelRows[k]) * texture.width);
    auto add = [&](__m512i columnLanes, __m512i destination) {
      // Texel bytes by their columns, then the additions by their texels:
      // an index's low five bits pick within a pair of registers, the sixth the pair.
      const __m512i texel = _mm512_cvtepu8_epi32(_mm512_castsi512_si128(
          _mm512_permutexvar_epi8(_mm512_castsi128_si512(_mm512_cvtepi32_epi8(columnLanes)), texels)));
      const __m512i low = _mm512_permutex2var_epi32(table[0], texel, table[1]);
      const __m512i high = _mm512_permutex2var_epi32(table[2], texel, table[3]);
      const __m512i sum = _mm512_mask_blend_epi32(_mm512_test_epi32_mask(texel, upperHalf), low, high);
      return _mm512_and_si512(_mm512_adds_epu8(destination, sum), colourBytes);
    };
    std::int32_t i = 0;
    for (; i + 16 <= count; i += 16) {
      _mm512_storeu_si512(row + i, add(_mm512_loadu_si512(columns + i), _mm512_loadu_si512(row + i)));
    }
    if (i < count) {
      _mm512_mask_storeu_epi32(
          row + i, last, add(_mm512_maskz_loadu_epi32(last, columns + i), _mm512_maskz_loadu_epi32(last, row + i)));
    }
  }
}
