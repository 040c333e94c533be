#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "sim/random.h"

struct Runner;

struct Spark {
  std::int16_t lift;  // -1 free, else 1 to 5
  std::uint8_t r;
  std::uint8_t g;
  std::uint8_t b;
  float x;
  float y;
  float z;
  float vx;
  float vy;
  float vz;
  std::int32_t brightness;
};

inline constexpr int kSparkSlots = 4096;

struct SparkPool {
  std::array<Spark, kSparkSlots> slots{};
  std::uint32_t cursor = 0;  // slot most recently handed out; never reset
  // Slots in use, so that a full pool is known without searching all of it.
  std::uint32_t liveSparks = 0;
};

void FreeAllSparks(SparkPool& pool);

// A runner's speed with a spark's jitter of -50 to +50 from one draw.
float JitteredSpeed(float speed, std::int32_t draw);

// A free slot, searched from just after the cursor; none when the pool is full.
std::optional<std::uint32_t> AllocateSpark(SparkPool& pool);

void ShedSpark(SparkPool& pool, RandomGenerator& random, const Runner& runner);

void StepSparks(SparkPool& pool);
