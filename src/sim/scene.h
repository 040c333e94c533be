#pragma once
#include <cstdint>

#include "platform/window_handle.h"
#include "sim/matrix.h"
#include "sim/orbit_camera.h"
#include "sim/random.h"
#include "sim/runners.h"
#include "sim/sparks.h"

struct SceneClock {
  std::uint32_t lastFrameTick = 0;
  std::uint32_t launchCountdown = 0;
  std::uint32_t stepCount = 0;
  std::uint32_t frameTimeMs = 0;
};

// Everything the simulation owns; the program holds exactly one.
struct Scene {
  RandomGenerator random;
  SceneClock clock;
  RunnerPool runners;
  SparkPool sparks;
  OrbitCamera camera;
  Matrix4 viewMatrix;
  Matrix4 projectionMatrix;
  std::int32_t sceneWidth = 0;
  std::int32_t sceneHeight = 0;
  WindowHandle sceneWindow = kNoWindow;
};

// Start state of the simulation; the generator is seeded with the tick count.
void ResetScene(Scene& scene, std::uint32_t tickCount);
