#pragma once
#include "render/render_device.h"
#include "render/scene_passes.h"
#include "sim/scene_renderer.h"

// The scene renderer on a graphics device: the render device and the
// scene's passes drawn through it.
class GraphicsSceneRenderer final : public SceneRenderer {
 public:
  // `scene` is the one the window procedure later starts the device with.
  GraphicsSceneRenderer(RenderPlatform platform, Clock& clock, const Scene& scene, const Settings& settings);

  bool Start(WindowHandle window, Scene& scene) override;
  bool Resize(WindowHandle window, Scene& scene) override;
  void Stop() override;
  FramePasses& Passes() override { return passes_; }

 private:
  RenderPlatform platform_;
  Clock& clock_;
  RenderDevice render_;
  ScenePasses passes_;
};
