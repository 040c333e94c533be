// The whole full-screen saver over the software device, with each start step
// failing in turn: the step's message, the end through the quit message (which
// carries 0) with the saver's failure code, no object released twice or without having been made, no
// canvas object left over, and no frame drawn.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "fakes/ending_panel.h"
#include "fakes/failing_start_step.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_window_surfaces.h"
#include "fakes/fake_window_system.h"
#include "fakes/no_settings_file.h"
#include "host/host.h"
#include "platform/messages.h"
#include "platform/soft/canvas/soft_canvas.h"
#include "platform/soft/device/soft_graphics_device.h"
#include "render/graphics_scene_renderer.h"

namespace {

// One process of the saver: fakes for the system, the real host, render device and software device.
struct SaverProcess {
  explicit SaverProcess(const std::string& failingStep) : device(softDevice, failingStep) {
    windows.screenRect = {0, 0, 320, 240};
  }

  FakeClock clock;
  FakeWindowSystem windows{clock};
  FakeWindowSurfaces surfaces{windows};
  SoftCanvas canvas{&surfaces};
  SoftGraphicsDevice softDevice{canvas, surfaces};
  FailingStartStep device;
  std::unique_ptr<Scene> scene = std::make_unique<Scene>();
  Settings settings;
  NoSettingsFile storage;
  EndingPanel panel{windows};
  GraphicsSceneRenderer renderer{{device, windows, canvas}, clock, *scene, settings};
  Host host{{windows, windows, clock, panel, renderer, *scene, settings, storage}};
};

struct StartFailure {
  const char* step;
  const char* text;  // nullptr: no message box
  const char* title;
  // The DirectDraw steps release what they made at once; after a later step
  // the objects wait for the window's destruction, which never comes, since
  // the quit message ends the loop first: the process's end reclaims them.
  bool releasedAtFailure;
};

class DeviceStartFault : public ::testing::TestWithParam<StartFailure> {};

TEST_P(DeviceStartFault, EndsCleanlyWithoutAFrame) {
  const StartFailure& failure = GetParam();
  SaverProcess saver(failure.step);
  const std::size_t canvasObjects = saver.canvas.LiveObjectCount();
  // Enough time for many frames, then a key, as a user would end it.
  saver.windows.ThenTicks(200);
  saver.windows.ThenInput(msg::kKeyDown, 0x20);

  const std::int32_t exitCode = saver.host.HostMain("GlimmerDash.scr /s");

  EXPECT_EQ(exitCode, Host::kDeviceFailedExitCode);
  EXPECT_EQ(saver.windows.quitPosts, 1);
  EXPECT_EQ(saver.windows.quitCode, 0);
  if (failure.text == nullptr) {
    EXPECT_TRUE(saver.windows.messageBoxes.empty());
  } else {
    ASSERT_EQ(saver.windows.messageBoxes.size(), 1u);
    EXPECT_EQ(saver.windows.messageBoxes[0].owner, kNoWindow);
    EXPECT_EQ(saver.windows.messageBoxes[0].text, failure.text);
    EXPECT_EQ(saver.windows.messageBoxes[0].title, failure.title);
    EXPECT_EQ(saver.windows.messageBoxes[0].flags, msg::kMbOk);
  }
  EXPECT_EQ(saver.device.frameCalls, 0);
  // Nothing is released that was not made, and nothing twice.
  for (const auto& [object, count] : saver.device.released) {
    EXPECT_EQ(count, 1) << "object " << static_cast<int>(object);
    EXPECT_EQ(saver.device.made.count(object), 1u) << "object " << static_cast<int>(object);
  }
  if (failure.releasedAtFailure) {
    EXPECT_EQ(saver.device.released, saver.device.made);
  } else {
    EXPECT_FALSE(saver.device.made.empty());
    EXPECT_TRUE(saver.device.released.empty());
  }
  EXPECT_EQ(saver.canvas.LiveObjectCount(), canvasObjects);
}

INSTANTIATE_TEST_SUITE_P(
    EachStep, DeviceStartFault,
    ::testing::Values(StartFailure{"CreateDirectDraw", "あら～、DIrectDraw起動できないよ", "Y-SP2", true},
                      StartFailure{"SetCooperativeLevel", "DirectDraw使わせてくれないって・・", "Y-SP2", true},
                      StartFailure{"CreatePrimarySurface", "画面のデータ利用禁止みたい", "Y-SP2", true},
                      StartFailure{"GetPrimarySurfaceSize", "画面のデータくれないって", "Y-SP2", true},
                      StartFailure{"CreateBackBuffer", "画像を保管しておくメモリないってさ", "Y-SP2", true},
                      StartFailure{"CreateTexture Glow", nullptr, nullptr, false},
                      StartFailure{"CreateTexture Noise", nullptr, nullptr, false},
                      StartFailure{"CreateTexture Logo", nullptr, nullptr, false},
                      StartFailure{"QueryDirect3D", nullptr, nullptr, false},
                      StartFailure{"CreateDevice", "どうやら3Dデバイスが存在しないようですよ", "Y-SkyPetals2", false}),
    [](const ::testing::TestParamInfo<StartFailure>& param) {
      std::string name = param.param.step;
      std::erase(name, ' ');
      return name;
    });

// The same process with nothing failing draws frames and releases all: the
// checks above can tell the two apart.
TEST(DeviceStartFault, WithoutAFaultTheSaverDrawsAndReleasesEverything) {
  SaverProcess saver("");
  saver.windows.ThenTicks(200);
  saver.windows.ThenInput(msg::kKeyDown, 0x20);
  EXPECT_EQ(saver.host.HostMain("GlimmerDash.scr /s"), 0);
  EXPECT_GT(saver.device.frameCalls, 0);
  EXPECT_EQ(saver.device.made.size(), 8u);
  EXPECT_EQ(saver.device.released, saver.device.made);
}

}  // namespace
