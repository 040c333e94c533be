/*
 * Returns a scene to its starting values, marking every pool slot free because zeroed slots read
 * as occupied.
 */
#include "sim/scene.h"

void ResetScene(Scene& scene, std::uint32_t tickCount) {
  FreeAllSparks(scene.sparks);
  FreeAllRunners(scene.runners);
  scene.clock.launchCountdown = 0;
  SeedRandom(scene.random, tickCount);
  scene.camera.radius = 1000;
  scene.camera.radiusTarget = 1000;
  scene.camera.height = 20000;
  scene.camera.heightTarget = 20000;
}
