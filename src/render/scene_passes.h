#pragma once
#include <memory>

#include "render/floor_pass.h"
#include "render/opening_overlay.h"
#include "render/render_device.h"
#include "render/spark_pass.h"
#include "sim/frame_driver.h"

// The drawing steps of a frame on the render device, reading the scene and
// the run values. The batches are made once, here.
class ScenePasses final : public FramePasses {
 public:
  ScenePasses(RenderPlatform platform, const Scene& scene, const Settings& settings);

  void ClearBackBuffer() override;
  void DrawFloorAndGlows(int style, float mirrorSign) override;
  void DrawSparks(float mirrorSign) override;
  void DrawOpeningOverlay() override;
  void PresentFrame() override;

 private:
  ScreenSize Screen() const;

  RenderPlatform platform_;
  const Scene& scene_;
  const Settings& settings_;
  std::unique_ptr<SparkBatch> sparkBatch_;
  std::unique_ptr<FloorPassBuffers> floorBuffers_;
  OverlayQuad overlayQuad_{};
};
