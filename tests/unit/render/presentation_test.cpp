/*
 * Checks how a finished frame reaches the window: a client area at least 400 high gets a device
 * blit over its whole rectangle, a lower one a GDI copy of the back buffer. Each case builds fresh
 * fakes, so the logs hold a single present and show that the other path stayed idle.
 */
#include <gtest/gtest.h>

#include "fakes/fake_graphics_device.h"
#include "fakes/fake_window_system.h"
#include "fakes/recording_canvas.h"
#include "render/presentation.h"

namespace {

constexpr WindowHandle kSaver = 0x4321;

TEST(PresentFrame, BlitsFromHeight400AndCopiesWithGdiBelow) {
  struct Case {
    std::int32_t clientHeight;
    bool blit;
  };
  for (const Case c : {Case{400, true}, Case{1080, true}, Case{399, false}, Case{150, false}}) {
    FakeClock clock;
    FakeWindowSystem windows(clock);
    FakeWindow window;
    window.clientRect = {0, 0, 640, c.clientHeight};
    windows.AddWindow(kSaver, window);
    FakeGraphicsDevice device;
    RecordingCanvas canvas;
    PresentFrame(device, windows, canvas, kSaver, {152, 112});
    if (c.blit) {
      EXPECT_EQ(device.calls, (std::vector<std::string>{"BlitToPrimary 0,0,640," + std::to_string(c.clientHeight)}));
      EXPECT_TRUE(canvas.calls.empty());
    } else {
      EXPECT_EQ(device.calls, (std::vector<std::string>{"GetSurfaceDC BackBuffer", "ReleaseSurfaceDC BackBuffer"}));
      const std::string backBuffer = RecordingCanvas::Handle(0xD000 + static_cast<DcHandle>(DeviceSurface::BackBuffer));
      // The GDI copy keeps the scene's own 152 × 112 size, whatever the client size, and gives
      // back both DCs it took.
      ASSERT_EQ(canvas.calls.size(), 3u);
      EXPECT_EQ(canvas.calls[0], "GetDC " + std::to_string(kSaver) + " -> #256");
      EXPECT_EQ(canvas.calls[1], "StretchBlt #256 0,0 152x112 " + backBuffer + " 0,0 152x112");
      EXPECT_EQ(canvas.calls[2], "ReleaseDC " + std::to_string(kSaver) + " #256");
    }
  }
}

}  // namespace
