/*
 * Keeps a fixed pool of fading sparks that runners drop and StepSparks ages. A lift of -1 marks a
 * free slot, and liveSparks has to match the number of other slots, so both change together.
 * FreeAllSparks must come first, since zeroed slots read as in use.
 */
#include "sim/sparks.h"

#include "sim/constants.h"
#include "sim/runners.h"

namespace {

std::uint32_t NextSlot(std::uint32_t slot) { return (slot + 1) % kSparkSlots; }

std::uint8_t ColourByte(float channel) { return static_cast<std::uint8_t>(static_cast<double>(channel) * 255.0); }

float Drag(double value) { return static_cast<float>(value * constants::kSparkDrag); }

}  // namespace

float JitteredSpeed(float speed, std::int32_t draw) {
  return static_cast<float>(static_cast<double>(speed) +
                            (static_cast<double>(draw * 100) * constants::kInverse32767 - 50.0));
}

void FreeAllSparks(SparkPool& pool) {
  for (Spark& spark : pool.slots) spark.lift = -1;
  pool.liveSparks = 0;
}

// The returned slot is not claimed yet: it stays free until the caller sets its lift and raises
// liveSparks, as ShedSpark does.
std::optional<std::uint32_t> AllocateSpark(SparkPool& pool) {
  pool.cursor = NextSlot(pool.cursor);
  // A search of a full pool comes back to where it began.
  if (pool.liveSparks == kSparkSlots) return std::nullopt;
  for (int examined = 0; examined < kSparkSlots; ++examined) {
    if (pool.slots[pool.cursor].lift == -1) return pool.cursor;
    pool.cursor = NextSlot(pool.cursor);
  }
  return std::nullopt;
}

void ShedSpark(SparkPool& pool, RandomGenerator& random, const Runner& runner) {
  const std::optional<std::uint32_t> slot = AllocateSpark(pool);
  if (!slot) return;
  Spark& spark = pool.slots[*slot];
  // Draws 0 to 8191 give 1, and only 32767 itself gives 5.
  spark.lift = static_cast<std::int16_t>(4 * NextRandom(random) / 32767 + 1);
  spark.vy = runner.vy;
  spark.vx = JitteredSpeed(runner.vx, NextRandom(random));
  spark.vz = JitteredSpeed(runner.vz, NextRandom(random));
  spark.x = runner.x;
  spark.y = runner.y;
  spark.z = runner.z;
  spark.r = ColourByte(runner.r);
  spark.g = ColourByte(runner.g);
  spark.b = ColourByte(runner.b);
  spark.brightness = 255;
  ++pool.liveSparks;
}

void StepSparks(SparkPool& pool) {
  for (Spark& spark : pool.slots) {
    if (spark.lift < 0) continue;
    spark.vx = Drag(spark.vx);
    spark.vy = Drag(static_cast<double>(spark.vy) + spark.lift);
    spark.vz = Drag(spark.vz);
    spark.x = static_cast<float>(static_cast<double>(spark.x) + spark.vx);
    spark.y = static_cast<float>(static_cast<double>(spark.y) + spark.vy);
    spark.z = static_cast<float>(static_cast<double>(spark.z) + spark.vz);
    // From 255, 127 steps leave 1 and the 128th gives -1, so a spark lasts 128 steps.
    spark.brightness -= 2;
    if (spark.brightness <= 0) {
      spark.lift = -1;
      --pool.liveSparks;
    }
  }
}
