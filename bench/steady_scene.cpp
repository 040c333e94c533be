#include "steady_scene.h"

#include <map>
#include <utility>

#include "platform/clock.h"
#include "sim/frame_driver.h"
#include "sim/headless_run.h"

namespace {

constexpr std::uint32_t kSeed = 20261222;

}  // namespace

Settings BenchSettings(BenchScene which) {
  Settings settings;
  if (which == BenchScene::Dense) settings.StartTime = 5;
  ValidateSettings(settings);
  return settings;
}

const char* BenchSceneName(BenchScene which) { return which == BenchScene::Dense ? "dense" : "default"; }

std::unique_ptr<Scene> SteadyScene(BenchScene which, int width, int height, int frames) {
  // The simulation does not depend on the size: run it once per scene and frame count.
  static std::map<std::pair<BenchScene, int>, std::unique_ptr<Scene>> reached;
  std::unique_ptr<Scene>& known = reached[{which, frames}];
  if (!known) {
    known = std::make_unique<Scene>();
    ResetScene(*known, kSeed);
    const Settings settings = BenchSettings(which);
    NoPasses passes;
    StillClock clock;
    for (int frame = 0; frame < frames; ++frame) RunFrame(*known, settings, passes, clock);
  }
  auto scene = std::make_unique<Scene>(*known);
  scene->sceneWidth = width;
  scene->sceneHeight = height;
  return scene;
}

std::unique_ptr<Scene> FullPoolsScene() {
  auto scene = std::make_unique<Scene>();
  ResetScene(*scene, kSeed);
  for (int slot = 0; slot < kRunnerSlots; ++slot) LaunchRunner(scene->runners, scene->random);
  // Near the centre, so that none leaves the floor while a benchmark steps them.
  for (Runner& runner : scene->runners.slots) {
    runner.x = static_cast<float>(static_cast<double>(runner.x) * 0.25);
    runner.z = static_cast<float>(static_cast<double>(runner.z) * 0.25);
  }
  // Sparks live 128 steps and 64 runners shed one each per step: the pool fills.
  for (int step = 0; step < 160; ++step) {
    StepRunners(scene->runners, scene->sparks, scene->random);
    StepSparks(scene->sparks);
  }
  return scene;
}
