#pragma once
#include <cstdint>

// The one process-wide generator that every random draw shares; the order of
// draws is behaviour.
struct RandomGenerator {
  std::uint32_t state = 1;
};

// One draw, 0 to 32767.
inline std::int32_t NextRandom(RandomGenerator& generator) {
  generator.state = generator.state * 214013u + 2531011u;
  return static_cast<std::int32_t>((generator.state >> 16) & 0x7FFFu);
}

inline void SeedRandom(RandomGenerator& generator, std::uint32_t seed) { generator.state = seed; }
