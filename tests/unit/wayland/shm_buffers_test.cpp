#include "platform/wayland/shm_buffers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Slot = BufferPair::Slot;

TEST(BufferPair, AFrameGoesIntoAFreeBufferAndNoneWhileBothAreRead) {
  BufferPair pair;
  ASSERT_EQ(pair.Choose(), 0);
  pair.Made(0);
  pair.Attached(0);
  // The compositor holds the first: the second is made.
  ASSERT_EQ(pair.Choose(), 1);
  pair.Made(1);
  pair.Attached(1);
  EXPECT_FALSE(pair.Choose().has_value());
  EXPECT_FALSE(pair.Released(0));
  EXPECT_EQ(pair.Choose(), 0);
  EXPECT_EQ(pair.State(0), Slot::Free);
}

TEST(BufferPair, AFreeBufferIsReusedBeforeAnotherIsMade) {
  BufferPair pair;
  pair.Made(0);
  pair.Attached(0);
  EXPECT_FALSE(pair.Released(0));
  EXPECT_EQ(pair.Choose(), 0);
  EXPECT_EQ(pair.State(1), Slot::Absent);
}

TEST(BufferPair, ANewSizeDropsFreeBuffersAtOnceAndBusyOnesWhenReleased) {
  BufferPair pair;
  pair.Made(0);
  pair.Attached(0);
  pair.Made(1);
  const auto destroyNow = pair.Resize();
  EXPECT_FALSE(destroyNow[0]);
  EXPECT_TRUE(destroyNow[1]);
  EXPECT_EQ(pair.State(0), Slot::BusyStale);
  // The stale one is neither reused nor remade until the compositor lets it go.
  EXPECT_EQ(pair.Choose(), 1);
  pair.Made(1);
  pair.Attached(1);
  EXPECT_FALSE(pair.Choose().has_value());
  EXPECT_TRUE(pair.Released(0));
  EXPECT_EQ(pair.State(0), Slot::Absent);
  EXPECT_EQ(pair.Choose(), 0);
}

TEST(CopyOpaque, SetsTheUnusedByteAndBlackensWhatTheSourceDoesNotCover) {
  PixelSurface source(2, 2);
  source.Row(0)[0] = 0x00102030;
  source.Row(0)[1] = 0x00FFFFFF;
  source.Row(1)[0] = 0x00000000;
  source.Row(1)[1] = 0x00ABCDEF;
  struct Case {
    const char* name;
    std::int32_t width;
    std::int32_t height;
    std::vector<std::uint32_t> expected;
  };
  const Case cases[] = {
      {"same size", 2, 2, {0xFF102030, 0xFFFFFFFF, 0xFF000000, 0xFFABCDEF}},
      {"larger", 3, 3,
       {0xFF102030, 0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFFABCDEF, 0xFF000000, 0xFF000000, 0xFF000000,
        0xFF000000}},
      {"smaller", 1, 1, {0xFF102030}},
  };
  for (const auto& c : cases) {
    std::vector<std::uint32_t> destination(c.expected.size(), 0x12345678u);
    CopyOpaque(destination.data(), c.width, c.height, source);
    EXPECT_EQ(destination, c.expected) << c.name;
  }
}

TEST(CopyOpaque, AnEmptySourceGivesBlack) {
  std::vector<std::uint32_t> destination(6, 0u);
  CopyOpaque(destination.data(), 3, 2, PixelSurface());
  EXPECT_EQ(destination, std::vector<std::uint32_t>(6, 0xFF000000u));
}

}  // namespace
