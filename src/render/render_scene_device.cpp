/*
 * Ties the device functions to one set of object flags and one set of drawing passes, so that
 * start, resize and stop act on the same state.
 */
#include "render/render_scene_device.h"

// The clock, scene and settings are kept by reference and must outlive this object.
RenderSceneDevice::RenderSceneDevice(RenderPlatform platform, Clock& clock, const Scene& scene,
                                     const Settings& settings)
    : platform_(platform), clock_(clock), passes_(platform, scene, settings) {}

bool RenderSceneDevice::Start(WindowHandle window, Scene& scene) {
  StartDirectDraw(render_, platform_, window);
  return CreateTexturesAndDevice(render_, platform_, scene, clock_);
}

bool RenderSceneDevice::Resize(WindowHandle, Scene&) { return ResizeRenderDevice(render_, platform_); }

void RenderSceneDevice::Stop() { StopRenderDevice(render_, platform_); }
