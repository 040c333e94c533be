// GoogleTest first: Xlib defines None and Bool as macros.
#include <gtest/gtest.h>

#include "platform/linux_windows/frame_rate_line.h"
#include "platform/x11/surface_presenter.h"

namespace {

TEST(PackPixel, PlacesEachChannelUnderItsMask) {
  struct Case {
    const char* visual;
    std::uint32_t rgb;
    unsigned long red, green, blue;
    unsigned long pixel;
  };
  // A mask narrower than eight bits keeps the high bits: in r5g6b5, 0xF0, 0x80 and 0x0F become
  // 0x1E, 0x20 and 0x01, packed as 0xF401. A wider one leaves the added low bits zero, so 0xFF
  // becomes 0x3FC in ten bits.
  const Case cases[] = {
      {"x8r8g8b8", 0x00123456, 0xFF0000, 0x00FF00, 0x0000FF, 0x123456},
      {"x8b8g8r8", 0x00123456, 0x0000FF, 0x00FF00, 0xFF0000, 0x563412},
      {"r5g6b5 white", 0x00FFFFFF, 0xF800, 0x07E0, 0x001F, 0xFFFF},
      {"r5g6b5 keeps the top bits", 0x00F0800F, 0xF800, 0x07E0, 0x001F, 0xF401},
      {"r10g10b10 widens", 0x00FF0080, 0x3FF00000, 0x000FFC00, 0x000003FF, 0x3FC00200},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PackPixel(c.rgb, c.red, c.green, c.blue), c.pixel) << c.visual;
  }
}

TEST(FrameRateText, RatesOverTheMeasuredSpan) {
  EXPECT_EQ(FrameRateText(30, 1000), "FPS: 30.0");
  // 31 frames in 1033 ms is about 30.01 per second; assuming a full second would print 31.0.
  EXPECT_EQ(FrameRateText(31, 1033), "FPS: 30.0");
  EXPECT_EQ(FrameRateText(10, 1010), "FPS: 9.9");
  EXPECT_EQ(FrameRateText(0, 0), "FPS: 0.0");
}

}  // namespace
