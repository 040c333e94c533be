#pragma once
#include <array>
#include <cstdint>

#include "sim/random.h"

struct SparkPool;

struct Runner {
  std::int32_t state;  // 1 active, -1 free
  float x;
  float y;
  float z;
  float r;
  float g;
  float b;
  float vx;
  float vy;
  float vz;
  std::int32_t brightness;
};

inline constexpr int kRunnerSlots = 64;
inline constexpr float kFloorHalfExtent = 40000.0f;

struct RunnerPool {
  std::array<Runner, kRunnerSlots> slots{};
};

void FreeAllRunners(RunnerPool& pool);

// The launch's mappings from hue, saturation and draws to colour, position and speed.
float RunnerChannel(std::int32_t hue, std::int32_t saturation, std::int32_t channel);
float LaunchCoordinate(std::int32_t draw);
float LaunchSpeed(std::int32_t draw);

// Launches one runner into the lowest free slot; draws nothing when none is free.
void LaunchRunner(RunnerPool& pool, RandomGenerator& random);

// One simulation step of every active runner, shedding one spark each.
void StepRunners(RunnerPool& pool, SparkPool& sparks, RandomGenerator& random);
