/*
 * Moves coloured runners across a square floor, each trying to drop one spark per step until it
 * crosses an edge. A launch fills a free slot from random draws; stepping moves the runner and
 * frees the slot again. Slots start zeroed, which counts as active, so FreeAllRunners has to run
 * before the first launch or step.
 */
#include "sim/runners.h"

#include <algorithm>

#include "sim/constants.h"
#include "sim/sparks.h"

float RunnerChannel(std::int32_t hue, std::int32_t saturation, std::int32_t channel) {
  const std::int32_t h = (hue + 84 * channel) % 256;
  std::int32_t t = h <= 128 ? h : 255 - h;
  // The cap keeps saturation * t at or below 255 * 84 = 21420. For hue 0, t is 0 in channel 0 and
  // 84 in the other two.
  t = std::min(t, 84);
  return static_cast<float>(1.0 - static_cast<double>(saturation * t) * constants::kInverse42840);
}

float LaunchCoordinate(std::int32_t draw) {
  return static_cast<float>(static_cast<double>(draw) * constants::kFloorPerDraw - 40000.0);
}

float LaunchSpeed(std::int32_t draw) {
  return static_cast<float>(static_cast<double>(draw) * constants::kSpeedPerDraw + 50.0);
}

void FreeAllRunners(RunnerPool& pool) {
  for (Runner& runner : pool.slots) runner.state = -1;
}

void LaunchRunner(RunnerPool& pool, RandomGenerator& random) {
  auto slot = std::find_if(pool.slots.begin(), pool.slots.end(),
                           [](const Runner& runner) { return runner.state == -1; });
  if (slot == pool.slots.end()) return;
  Runner& runner = *slot;

  // The order of the draws matters: swapping calls gives a different runner from the same seed.
  const std::int32_t hue = 255 * NextRandom(random) / 32767;
  const std::int32_t saturation = 255 * NextRandom(random) / 32767;
  runner.state = 1;
  runner.r = RunnerChannel(hue, saturation, 0);
  runner.g = RunnerChannel(hue, saturation, 1);
  runner.b = RunnerChannel(hue, saturation, 2);

  runner.x = LaunchCoordinate(NextRandom(random));
  runner.y = 1000.0f;
  runner.z = LaunchCoordinate(NextRandom(random));

  runner.vx = LaunchSpeed(NextRandom(random));
  if (NextRandom(random) < 16383) runner.vx = -runner.vx;
  runner.vz = LaunchSpeed(NextRandom(random));
  if (NextRandom(random) < 16383) runner.vz = -runner.vz;

  runner.vy = 0.0f;
  runner.brightness = 255;
}

void StepRunners(RunnerPool& pool, SparkPool& sparks, RandomGenerator& random) {
  for (Runner& runner : pool.slots) {
    if (runner.state < 0) continue;
    runner.x = static_cast<float>(static_cast<double>(runner.x) + runner.vx);
    runner.z = static_cast<float>(static_cast<double>(runner.z) + runner.vz);
    runner.brightness = 255;
    // Shed after the move but before the edge test, so the step that leaves the floor still sheds
    // at the new position.
    ShedSpark(sparks, random, runner);
    if (runner.x > kFloorHalfExtent || runner.z > kFloorHalfExtent || runner.x < -kFloorHalfExtent ||
        runner.z < -kFloorHalfExtent) {
      runner.state = -1;
    }
  }
}
