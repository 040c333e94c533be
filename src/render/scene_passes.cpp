/*
 * Supplies each drawing step of a frame with the current scene values and the buffers it reuses.
 * Every step reads the scene when called, so changes to matrices, size or window take effect
 * without any notice to this class.
 */
#include "render/scene_passes.h"

#include "platform/graphics_device.h"
#include "render/presentation.h"

// The spark and floor buffers are allocated once and refilled by later passes, so drawing a frame
// does not allocate them again.
ScenePasses::ScenePasses(RenderPlatform platform, const Scene& scene, const Settings& settings)
    : platform_(platform),
      scene_(scene),
      settings_(settings),
      sparkBatch_(std::make_unique<SparkBatch>()),
      floorBuffers_(std::make_unique<FloorPassBuffers>()) {}

ScreenSize ScenePasses::Screen() const { return {scene_.sceneWidth, scene_.sceneHeight}; }

void ScenePasses::ClearBackBuffer() { platform_.device.ClearBackBuffer(); }

// The leading :: is needed here and below: without it the name would find this member instead of
// the free function.
void ScenePasses::DrawFloorAndGlows(int style, float mirrorSign) {
  ::DrawFloorAndGlows(platform_.device, *floorBuffers_, scene_.runners, scene_.viewMatrix, scene_.projectionMatrix,
                      Screen(), style, mirrorSign);
}

void ScenePasses::DrawSparks(float mirrorSign) {
  ::DrawSparks(platform_.device, *sparkBatch_, scene_.sparks, scene_.viewMatrix, scene_.projectionMatrix, Screen(),
               mirrorSign);
}

void ScenePasses::DrawOpeningOverlay() {
  ::DrawOpeningOverlay(platform_.device, overlayQuad_, Screen(), scene_.clock.stepCount, scene_.clock.frameTimeMs,
                       StepsPerFrame(settings_));
}

void ScenePasses::PresentFrame() {
  ::PresentFrame(platform_.device, platform_.windows, platform_.canvas, scene_.sceneWindow, Screen());
}
