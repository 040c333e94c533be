// Ten thousand repaints of the settings panel through its dialog procedure,
// with hovers, drags across every value and paint requests, hold no drawing
// object of the software canvas once each has finished.
#include <gtest/gtest.h>

#include <cstdint>

#include "fakes/fake_clock.h"
#include "fakes/fake_window_system.h"
#include "fakes/memory_settings_storage.h"
#include "platform/messages.h"
#include "platform/soft/canvas/soft_canvas.h"
#include "settings/settings_panel.h"

namespace {

constexpr WindowHandle kDialog = 0x2003;
constexpr int kRepaints = 10000;

std::intptr_t At(std::int32_t x, std::int32_t y) { return static_cast<std::intptr_t>(y) << 16 | x; }

// The dialog's pixels, counting the paints that reached them.
class DialogSurface final : public WindowSurfaces {
 public:
  PixelSurface* SurfaceOf(WindowHandle window) override { return window == kDialog ? &pixels : nullptr; }
  void SurfaceChanged(WindowHandle) override { ++changes; }
  PixelSurface pixels{291, 142};
  int changes = 0;
};

TEST(PanelRepaints, TenThousandLeaveTheLiveCanvasObjectsUnchanged) {
  FakeClock clock;
  FakeWindowSystem windows(clock);
  windows.AddWindow(kDialog, FakeWindow{.clientRect = {0, 0, 291, 142}});
  MemorySettingsStorage storage;
  DialogSurface surfaces;
  SoftCanvas canvas(&surfaces);
  Settings settings;
  SettingsPanel panel(settings, storage, windows, canvas);
  panel.HandleDialogMessage(kDialog, msg::kInitDialog, 0, 0);
  panel.HandleDialogMessage(kDialog, msg::kPaint, 0, 0);
  const std::size_t before = canvas.LiveObjectCount();

  int repaints = 1;
  for (int round = 0; repaints < kRepaints; ++round) {
    // Each slider in turn: press in its middle and drag across the stretch.
    const std::int32_t y = 52 + 20 * (round % 3);
    panel.HandleDialogMessage(kDialog, msg::kLButtonDown, 1, At(108, y));
    ++repaints;
    for (std::int32_t x = 109; x <= 242 && repaints < kRepaints; ++x, ++repaints) {
      panel.HandleDialogMessage(kDialog, msg::kMouseMove, 0, At(x, y));
    }
    panel.HandleDialogMessage(kDialog, msg::kLButtonUp, 0, At(242, y));
    // Hover over a button and away, and a paint request.
    panel.HandleDialogMessage(kDialog, msg::kMouseMove, 0, At(100, 120));
    panel.HandleDialogMessage(kDialog, msg::kMouseMove, 0, At(10, 10));
    panel.HandleDialogMessage(kDialog, msg::kPaint, 0, 0);
    repaints += 3;
    ASSERT_EQ(canvas.LiveObjectCount(), before) << "after round " << round;
  }
  EXPECT_EQ(canvas.LiveObjectCount(), before);
  EXPECT_GE(surfaces.changes, kRepaints);  // every one of them really painted
  EXPECT_FALSE(windows.quitPosted);
}

}  // namespace
