/*
 * Copies bytes or pixels in 64-byte blocks with SSE2 streaming stores, once ordinary stores have
 * brought the destination to a 16-byte boundary. The pixel form also ORs bits into each pixel, and
 * hands over to the byte form when there are none to set. Short copies, the tail after the last
 * block and builds without SSE2 take the ordinary path at the end of each function.
 */
#include "platform/soft/surface/streaming_copy.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void StreamingCopy(void* destination, const void* source, std::size_t bytes) {
  auto* to = static_cast<unsigned char*>(destination);
  const auto* from = static_cast<const unsigned char*>(source);
#if defined(__SSE2__)
  // Streaming stores need 16-byte aligned addresses: the first bytes up to one go the ordinary way.
  const std::size_t head = (16 - reinterpret_cast<std::uintptr_t>(to) % 16) % 16;
  // Leaves room for the head and at least one block, so taking the head off cannot wrap the
  // unsigned count. A destination 4 bytes past a boundary has a head of 12 and streams from 77
  // bytes up.
  if (bytes > head + 64) {
    std::memcpy(to, from, head);
    to += head;
    from += head;
    bytes -= head;
    for (; bytes >= 64; bytes -= 64, to += 64, from += 64) {
      // Only the destination was aligned; the source may still be at any offset, hence the
      // unaligned loads.
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16));
      const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 32));
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 48));
      _mm_stream_si128(reinterpret_cast<__m128i*>(to), a);
      _mm_stream_si128(reinterpret_cast<__m128i*>(to + 16), b);
      _mm_stream_si128(reinterpret_cast<__m128i*>(to + 32), c);
      _mm_stream_si128(reinterpret_cast<__m128i*>(to + 48), d);
    }
    _mm_sfence();  // the streamed stores are seen before what follows
  }
#endif
  std::memcpy(to, from, bytes);
}

void StreamingCopyPixels(std::uint32_t* destination, const std::uint32_t* source, std::size_t count,
                         std::uint32_t bits) {
  if (bits == 0) {
    StreamingCopy(destination, source, count * sizeof(std::uint32_t));
    return;
  }
#if defined(__SSE2__)
  // The head in pixels: 8 bytes past a boundary leaves 8 to go, which is 2 pixels. An address that
  // is no multiple of 4 never reaches a boundary in whole pixels, so the plain loop takes that
  // copy.
  const std::size_t head = (16 - reinterpret_cast<std::uintptr_t>(destination) % 16) % 16 / sizeof(std::uint32_t);
  if (reinterpret_cast<std::uintptr_t>(destination) % sizeof(std::uint32_t) == 0 && count > head + 16) {
    for (std::size_t i = 0; i < head; ++i) destination[i] = source[i] | bits;
    destination += head;
    source += head;
    count -= head;
    const __m128i set = _mm_set1_epi32(static_cast<int>(bits));
    for (; count >= 16; count -= 16, destination += 16, source += 16) {
      const auto* from = reinterpret_cast<const __m128i*>(source);
      auto* to = reinterpret_cast<__m128i*>(destination);
      const __m128i a = _mm_or_si128(_mm_loadu_si128(from), set);
      const __m128i b = _mm_or_si128(_mm_loadu_si128(from + 1), set);
      const __m128i c = _mm_or_si128(_mm_loadu_si128(from + 2), set);
      const __m128i d = _mm_or_si128(_mm_loadu_si128(from + 3), set);
      _mm_stream_si128(to, a);
      _mm_stream_si128(to + 1, b);
      _mm_stream_si128(to + 2, c);
      _mm_stream_si128(to + 3, d);
    }
    _mm_sfence();
  }
#endif
  // The up to 15 pixels left after the blocks, or the whole copy when nothing was streamed.
  for (std::size_t i = 0; i < count; ++i) destination[i] = source[i] | bits;
}
