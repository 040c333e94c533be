/*
 * Passes the window's start, resize and stop on to the render device functions, which share the
 * one render_ state.
 */
#include "render/graphics_scene_renderer.h"

GraphicsSceneRenderer::GraphicsSceneRenderer(RenderPlatform platform, Clock& clock, const Scene& scene,
                                     const Settings& settings)
    : platform_(platform), clock_(clock), passes_(platform, scene, settings) {}

bool GraphicsSceneRenderer::Start(WindowHandle window, Scene& scene) {
  // DirectDraw comes first: the textures and device are then created on the same render_, and that
  // step alone decides the result.
  StartDirectDraw(render_, platform_, window);
  return CreateTexturesAndDevice(render_, platform_, scene, clock_);
}

bool GraphicsSceneRenderer::Resize(WindowHandle, Scene&) { return ResizeRenderDevice(render_, platform_); }

void GraphicsSceneRenderer::Stop() { StopRenderDevice(render_, platform_); }
