#include "platform/soft/surface/streaming_copy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Every alignment of the destination, lengths around the 64-byte blocks and
// the aligned head; the bytes either side of the copy stay as they were.
TEST(StreamingCopy, CopiesExactlyTheBytesAtEveryAlignment) {
  std::vector<std::uint8_t> source(600);
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i * 7 + 1);
  for (const std::size_t length : {0u, 1u, 15u, 16u, 63u, 64u, 65u, 79u, 80u, 81u, 143u, 144u, 145u, 513u}) {
    for (std::size_t offset = 0; offset < 16; ++offset) {
      for (std::size_t from = 0; from < 3; ++from) {
        std::vector<std::uint8_t> destination(source.size() + 32, 0xEE);
        StreamingCopy(destination.data() + offset, source.data() + from, length);
        for (std::size_t i = 0; i < destination.size(); ++i) {
          const bool copied = i >= offset && i < offset + length;
          ASSERT_EQ(destination[i], copied ? source[i - offset + from] : 0xEE)
              << "byte " << i << " of a copy of " << length << " to offset " << offset << " from " << from;
        }
      }
    }
  }
}

// The same for pixels, with the bits set in each pixel copied and none
// outside; no bits is a plain copy.
TEST(StreamingCopy, CopiesPixelsSettingTheBitsAtEveryAlignment) {
  std::vector<std::uint32_t> source(300);
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint32_t>(i * 0x010203u + 1);
  for (const std::uint32_t bits : {0u, 0xFF000000u}) {
    for (const std::size_t count : {0u, 1u, 3u, 4u, 16u, 17u, 19u, 20u, 21u, 35u, 36u, 37u, 129u}) {
      for (std::size_t offset = 0; offset < 4; ++offset) {
        std::vector<std::uint32_t> destination(source.size() + 8, 0xEEEEEEEEu);
        StreamingCopyPixels(destination.data() + offset, source.data() + 1, count, bits);
        for (std::size_t i = 0; i < destination.size(); ++i) {
          const bool copied = i >= offset && i < offset + count;
          ASSERT_EQ(destination[i], copied ? source[i - offset + 1] | bits : 0xEEEEEEEEu)
              << "pixel " << i << " of " << count << " to offset " << offset << " with bits " << bits;
        }
      }
    }
  }
}

}  // namespace
