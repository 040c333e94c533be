/*
 * Covers the path of a frame into shared memory: which buffer takes it, how its pixels are copied,
 * and how large a buffer may be. A slot is chosen, made if it is absent, and attached, after which
 * it stays busy until the compositor releases it. A resize leaves busy buffers alone and marks
 * them stale, so they go only on release. The copies write opaque pixels and fill with black
 * whatever the source lacks. The size checks lead to the largest scale at which a surface can
 * still be shown.
 */
#include "platform/wayland/shm_buffers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Slot = BufferSlots::Slot;

// With all three slots busy there is nothing to choose, and the caller has to do without a buffer
// until a release.
TEST(BufferSlots, AFrameGoesIntoAFreeBufferAndNoneWhileAllAreRead) {
  BufferSlots slots;
  ASSERT_EQ(slots.Choose(), 0);
  slots.Made(0);
  slots.Attached(0);
  // The compositor holds the first, then the first two: another is made each time.
  ASSERT_EQ(slots.Choose(), 1);
  slots.Made(1);
  slots.Attached(1);
  ASSERT_EQ(slots.Choose(), 2);
  slots.Made(2);
  slots.Attached(2);
  EXPECT_FALSE(slots.Choose().has_value());
  // False means that the buffer keeps its size and can be used again; true, as after a resize,
  // means that it has to be destroyed.
  EXPECT_FALSE(slots.Released(0));
  EXPECT_EQ(slots.Choose(), 0);
  EXPECT_EQ(slots.State(0), Slot::Free);
}

// Slot 1 would be available too, but making it would cost another buffer while slot 0 lies idle.
TEST(BufferSlots, AFreeBufferIsReusedBeforeAnotherIsMade) {
  BufferSlots slots;
  slots.Made(0);
  slots.Attached(0);
  EXPECT_FALSE(slots.Released(0));
  EXPECT_EQ(slots.Choose(), 0);
  EXPECT_EQ(slots.State(1), Slot::Absent);
}

// Slot 0 is attached, slot 1 is made but not attached, and slot 2 doesn't exist, so the resize
// meets one slot of each kind.
TEST(BufferSlots, ANewSizeDropsFreeBuffersAtOnceAndBusyOnesWhenReleased) {
  BufferSlots slots;
  slots.Made(0);
  slots.Attached(0);
  slots.Made(1);
  // One flag per slot, set where the caller has to destroy the buffer now. The busy slot isn't
  // flagged, because the compositor may still be reading it.
  const auto destroyNow = slots.Resize();
  EXPECT_FALSE(destroyNow[0]);
  EXPECT_TRUE(destroyNow[1]);
  EXPECT_FALSE(destroyNow[2]);
  EXPECT_EQ(slots.State(0), Slot::BusyStale);
  // The stale one is neither reused nor remade until the compositor lets it go.
  for (const int slot : {1, 2}) {
    EXPECT_EQ(slots.Choose(), slot);
    slots.Made(slot);
    slots.Attached(slot);
  }
  EXPECT_FALSE(slots.Choose().has_value());
  EXPECT_TRUE(slots.Released(0));
  EXPECT_EQ(slots.State(0), Slot::Absent);
  EXPECT_EQ(slots.Choose(), 0);
}

// The top byte becomes 0xFF whatever it held, and the picture stays at the top left without being
// stretched: in the 3 x 3 case the third column and the third row are black.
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
    // The filler is a value that no case expects, so a pixel the copy leaves out shows up.
    std::vector<std::uint32_t> destination(c.expected.size(), 0x12345678u);
    CopyOpaque(destination.data(), c.width, c.height, source);
    EXPECT_EQ(destination, c.expected) << c.name;
  }
}

// A pixel takes four bytes, and the total may be at most 0x7FFFFFFF. 536870911 pixels make
// 2147483644 bytes and fit; one more makes 2^31 and doesn't. For the two largest sides the byte
// count would overflow even 64 signed bits, so the check can't simply multiply everything out.
TEST(ShmPool, HoldsBuffersUpTo2GiBLessOne) {
  struct Case {
    const char* name;
    std::int64_t width;
    std::int64_t height;
    bool fits;
  };
  const Case cases[] = {
      {"a 1024 x 768 frame", 1024, 768, true},
      {"one row of the widest", 0x7FFFFFFF / 4, 1, true},
      {"one pixel wider", 0x7FFFFFFF / 4 + 1, 1, false},
      {"2 GiB exactly", 32768, 16384, false},
      {"2 GiB less one row of 32768", 32768, 16383, true},
      {"the panel at scale 100", 36000, 16600, false},
      // Each side fits a 32-bit integer, their product does not.
      {"a product past 64 bits of bytes", 0x7FFFFFFF, 0x7FFFFFFF, false},
      {"nothing", 0, 768, false},
      {"a negative side", -1024, 768, false},
  };
  for (const auto& c : cases) EXPECT_EQ(FitsInShmPool(c.width, c.height), c.fits) << c.name;
}

// The limit is on each side, not on the area: 16385 x 100 is a small buffer and is still refused.
TEST(ShmPool, CompositorsShowBuffersUpTo16384EachWay) {
  struct Case {
    const char* name;
    std::int64_t width;
    std::int64_t height;
    bool shown;
  };
  const Case cases[] = {
      {"16384 square, 1 GiB", 16384, 16384, true},
      {"one column more", 16385, 100, false},
      {"one row more", 100, 16385, false},
      {"past the pool", 36000, 16600, false},
  };
  for (const auto& c : cases) EXPECT_EQ(CompositorsShow(c.width, c.height), c.shown) << c.name;
}

// The result doesn't exceed the requested scale. For 360 units, 45 gives 16200 pixels and 46 gives
// 16560, past 16384, so 45 is chosen. Scale 1 is the fallback when only the pool can hold the
// surface, and 0 says that even the pool can't: 40000 x 14000 x 4 is over 2 GiB.
TEST(ShmPool, ALargeSurfaceGetsTheLargestScaleThatIsShown) {
  struct Case {
    const char* name;
    std::int32_t width;
    std::int32_t height;
    std::int32_t scale;
    std::int32_t fitting;
  };
  const Case cases[] = {
      {"shown at its own scale", 512, 384, 2, 2},
      {"the panel at scale 100: 16200 x 7470", 360, 166, 100, 45},
      {"scale 1 when no larger one is shown", 20000, 13000, 3, 1},
      {"scale 1 when it is shown", 8000, 6000, 1, 1},
      // A pool still holds it, though some compositors may not show it.
      {"scale 1 past 16384 but within the pool", 20000, 20000, 1, 1},
      {"not even scale 1 in a pool", 40000, 14000, 1, 0},
  };
  for (const auto& c : cases) {
    const std::int32_t fitting = ScaleThatFits(c.width, c.height, c.scale);
    EXPECT_EQ(fitting, c.fitting) << c.name;
    // Scale 1 is left out because it may be returned for a surface beyond 16384. The sides are
    // widened before they are multiplied so that the product can't overflow 32 bits.
    if (fitting > 1) {
      EXPECT_TRUE(CompositorsShow(std::int64_t{c.width} * fitting, std::int64_t{c.height} * fitting)) << c.name;
    }
    // If the scale was lowered, the next one up must fail, which proves that the result is the
    // largest.
    if (fitting > 0 && fitting < c.scale) {
      EXPECT_FALSE(CompositorsShow(std::int64_t{c.width} * (fitting + 1), std::int64_t{c.height} * (fitting + 1)))
          << c.name;
    }
  }
}

// Source column and row are the buffer's times 3 over the buffer scale, rounded down. At scale 2
// the columns 0, 1, 2, 3 read 0, 1, 3, 4, and at scale 1 they read 0 and 3.
TEST(CopyOpaqueAtScale, TakesEachBufferPixelFromTheSourcePixelAtItsTopLeft) {
  // A 2 x 2-unit picture at scale 3: 6 x 6 pixels, each its own colour.
  PixelSurface source(6, 6);
  for (std::int32_t y = 0; y < 6; ++y) {
    // The last two hex digits are the row and the column, so 0x43 in an expected value is row 4,
    // column 3.
    for (std::int32_t x = 0; x < 6; ++x) source.Row(y)[x] = static_cast<std::uint32_t>(y * 16 + x);
  }
  struct Case {
    const char* name;
    std::int32_t bufferScale;
    std::vector<std::uint32_t> expected;
  };
  const Case cases[] = {
      {"scale 1", 1, {0xFF000000, 0xFF000003, 0xFF000030, 0xFF000033}},
      {"scale 2", 2,
       {0xFF000000, 0xFF000001, 0xFF000003, 0xFF000004, 0xFF000010, 0xFF000011, 0xFF000013, 0xFF000014,
        0xFF000030, 0xFF000031, 0xFF000033, 0xFF000034, 0xFF000040, 0xFF000041, 0xFF000043, 0xFF000044}},
  };
  for (const auto& c : cases) {
    const std::int32_t side = 2 * c.bufferScale;
    std::vector<std::uint32_t> destination(c.expected.size(), 0x12345678u);
    CopyOpaqueAtScale(destination.data(), side, side, source, 3, c.bufferScale);
    EXPECT_EQ(destination, c.expected) << c.name;
  }
}

// Each buffer pixel steps two source pixels. The second one would read column 2 of a source two
// wide, so it is black, and the lower row would read row 2 of a source one high.
TEST(CopyOpaqueAtScale, BlackensWhatTheSourceDoesNotCover) {
  PixelSurface source(2, 1);
  source.Row(0)[0] = 0x00ABCDEF;
  source.Row(0)[1] = 0x00123456;
  std::vector<std::uint32_t> destination(4, 0u);
  CopyOpaqueAtScale(destination.data(), 2, 2, source, 2, 1);
  EXPECT_EQ(destination, (std::vector<std::uint32_t>{0xFFABCDEF, 0xFF000000, 0xFF000000, 0xFF000000}));
}

// A default surface has no pixels to read, yet all six destination pixels still have to be
// written.
TEST(CopyOpaque, AnEmptySourceGivesBlack) {
  std::vector<std::uint32_t> destination(6, 0u);
  CopyOpaque(destination.data(), 3, 2, PixelSurface());
  EXPECT_EQ(destination, std::vector<std::uint32_t>(6, 0xFF000000u));
}

}  // namespace
