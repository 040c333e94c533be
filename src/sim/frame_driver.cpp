/*
 * Decides when a frame is due and runs it: launch schedule, camera, simulation steps, then drawing
 * and presenting. HandleFrameTimer is the entry point and goes through TakeFrameIfDue to RunFrame.
 * The scene carries all state between frames, including one random generator shared by launches,
 * camera and runners, so reordering those calls changes the random sequence.
 */
#include "sim/frame_driver.h"

#include "sim/constants.h"

void RunLaunchSchedule(Scene& scene, const Settings& settings) {
  SceneClock& clock = scene.clock;
  if (clock.launchCountdown != 0) {
    --clock.launchCountdown;
    return;
  }
  LaunchRunner(scene.runners, scene.random);
  const std::int32_t spread = settings.LaunchIntervalMax - settings.LaunchIntervalMin;
  const double draw = static_cast<double>(NextRandom(scene.random) * spread);
  const auto interval = static_cast<std::int32_t>(settings.LaunchIntervalMin + draw * constants::kInverse32767);
  // The interval counts simulation steps, the countdown frames: 45 steps at 2 per frame give 22.
  clock.launchCountdown = static_cast<std::uint32_t>(interval / static_cast<std::int32_t>(StepsPerFrame(settings)));
}

void RunFrame(Scene& scene, const Settings& settings, FramePasses& passes, Clock& clock) {
  const std::uint32_t t0 = clock.TickCount();
  RunLaunchSchedule(scene, settings);
  passes.ClearBackBuffer();

  DriftCamera(scene.camera, scene.random);
  BuildViewMatrix(scene.viewMatrix, CameraEye(scene.camera), kCameraTarget);
  AdvanceCameraAngle(scene.camera);
  BuildProjectionMatrix(scene.projectionMatrix, kNearPlane, kFarPlane, kFieldOfView, 1.0f);

  for (std::uint32_t step = 0; step < StepsPerFrame(settings); ++step) {
    StepRunners(scene.runners, scene.sparks, scene.random);
    StepSparks(scene.sparks);
    ++scene.clock.stepCount;
  }

  passes.DrawFloorAndGlows(0, -1.0f);
  passes.DrawSparks(-1.0f);
  passes.DrawFloorAndGlows(NormalFloorStyle(settings), 1.0f);
  passes.DrawSparks(1.0f);
  passes.DrawOpeningOverlay();
  passes.PresentFrame();
  // Unsigned subtraction stays right even if the tick count wraps during the frame.
  scene.clock.frameTimeMs = clock.TickCount() - t0;
}

bool TakeFrameIfDue(SceneClock& clock, std::uint32_t now, const Settings& settings) {
  // After the tick count wraps to 0, an old, larger tick would hold frames back for weeks;
  // restarting from now costs one interval.
  if (clock.lastFrameTick > now) clock.lastFrameTick = now;
  if (clock.lastFrameTick + FrameIntervalMs(settings) > now) return false;
  clock.lastFrameTick = now;
  return true;
}

void HandleFrameTimer(Scene& scene, const Settings& settings, FramePasses& passes, Clock& clock, WindowHandle window,
                      bool deviceStarted, bool sleepAfterFrame) {
  // The due frame is consumed even while the device has not started.
  if (!TakeFrameIfDue(scene.clock, clock.TickCount(), settings) || !deviceStarted) return;
  scene.sceneWindow = window;
  RunFrame(scene, settings, passes, clock);
  if (sleepAfterFrame) clock.Sleep(1);
}
