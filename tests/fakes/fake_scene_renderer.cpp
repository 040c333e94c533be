/*
 * Logs each attempt before deciding its outcome, so failed and throwing starts are recorded too. A
 * requested fault wins over `startSucceeds` and posts no quit.
 */
#include "fakes/fake_scene_renderer.h"

#include "fakes/fake_window_system.h"

bool FakeSceneRenderer::Start(WindowHandle window, Scene& scene) {
  starts.push_back(window);
  if (faultOnStart) throw FakeFault{};
  if (!startSucceeds) {
    windows_.PostQuitMessage(0);
    return false;
  }
  ResetScene(scene, 0);
  return true;
}

bool FakeSceneRenderer::Resize(WindowHandle, Scene& scene) {
  resizes.emplace_back(scene.sceneWidth, scene.sceneHeight);
  if (!resizeSucceeds) windows_.PostQuitMessage(0);
  return resizeSucceeds;
}
