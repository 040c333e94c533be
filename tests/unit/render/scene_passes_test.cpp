/*
 * Runs one whole frame through the real renderer with fake device, window and canvas, and checks
 * how the passes share it: one clear at the start, six scenes in between and one present at the
 * end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "fakes/fake_clock.h"
#include "fakes/fake_graphics_device.h"
#include "fakes/fake_window_system.h"
#include "fakes/recording_canvas.h"
#include "render/graphics_scene_renderer.h"
#include "sim/scene.h"

namespace {

constexpr WindowHandle kSaver = 0x99;

int Count(const std::vector<std::string>& calls, const std::string& call) {
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

TEST(ScenePasses, AFrameClearsOnceAndEachPassBracketsItsOwnScenes) {
  FakeClock clock;
  FakeWindowSystem windows(clock);
  FakeWindow window;
  window.clientRect = {0, 0, 800, 600};
  windows.AddWindow(kSaver, window);
  FakeGraphicsDevice device;
  device.primarySize = {800, 600};
  RecordingCanvas canvas;
  auto scene = std::make_unique<Scene>();
  Settings settings;
  settings.DrawMode = 1;
  ValidateSettings(settings);
  GraphicsSceneRenderer renderer({device, windows, canvas}, clock, *scene, settings);
  scene->sceneWidth = 800;
  scene->sceneHeight = 600;
  ASSERT_TRUE(renderer.Start(kSaver, *scene));

  // Start logged its own calls; without this the clear would not be the first entry.
  device.calls.clear();
  scene->sceneWindow = kSaver;
  RunFrame(*scene, settings, renderer.Passes(), clock);
  EXPECT_EQ(device.calls.front(), "ClearBackBuffer");
  EXPECT_EQ(Count(device.calls, "ClearBackBuffer"), 1);
  // Reflected glows, reflected sparks, floor, glows, sparks, overlay.
  EXPECT_EQ(Count(device.calls, "BeginScene"), 6);
  EXPECT_EQ(Count(device.calls, "EndScene"), 6);
  // A client height of 600 takes the blit path rather than the GDI copy.
  EXPECT_EQ(device.calls.back(), "BlitToPrimary 0,0,800,600");
  // The normal floor is in style 1: at most 1600 tiles, more than style 0's 400.
  EXPECT_GT(device.CallsStartingWith("DrawPrimitive 5").size(), 402u);
}

}  // namespace
