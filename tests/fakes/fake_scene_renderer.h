#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/window_system.h"
#include "sim/scene_renderer.h"

// The passes of a frame, counted.
class CountingPasses : public FramePasses {
 public:
  std::int32_t clears = 0;
  std::int32_t presents = 0;

  void ClearBackBuffer() override { ++clears; }
  void DrawFloorAndGlows(int, float) override {}
  void DrawSparks(float) override {}
  void DrawOpeningOverlay() override {}
  void PresentFrame() override { ++presents; }
};

// A scene renderer whose start succeeds or fails as the test says; like the
// real one it resets the scene on success and asks for the quit on failure
// and when stopped.
class FakeSceneRenderer : public SceneRenderer {
 public:
  explicit FakeSceneRenderer(WindowSystem& windows) : windows_(windows) {}

  bool startSucceeds = true;
  bool faultOnStart = false;  // throws FakeFault, for the fault guard
  std::vector<WindowHandle> starts;
  std::int32_t stops = 0;
  CountingPasses passes;

  bool resizeSucceeds = true;
  // The scene's size at each resize.
  std::vector<std::pair<std::int32_t, std::int32_t>> resizes;

  bool Start(WindowHandle window, Scene& scene) override;
  bool Resize(WindowHandle window, Scene& scene) override;
  void Stop() override {
    ++stops;
    windows_.PostQuitMessage(0);
  }
  FramePasses& Passes() override { return passes; }

 private:
  WindowSystem& windows_;
};
