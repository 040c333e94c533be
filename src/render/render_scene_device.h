#pragma once
#include "render/render_device.h"
#include "render/scene_passes.h"
#include "sim/scene_device.h"

// The render device as the frame driver's window procedure drives it.
class RenderSceneDevice final : public SceneDevice {
 public:
  // `scene` is the one the window procedure later starts the device with.
  RenderSceneDevice(RenderPlatform platform, Clock& clock, const Scene& scene, const Settings& settings);

  bool Start(WindowHandle window, Scene& scene) override;
  bool Resize(WindowHandle window, Scene& scene) override;
  void Stop() override;
  FramePasses& Passes() override { return passes_; }

  const RenderDevice& Objects() const { return render_; }

 private:
  RenderPlatform platform_;
  Clock& clock_;
  RenderDevice render_;
  ScenePasses passes_;
};
