#pragma once
#include <cstdint>
#include <optional>

#include "sim/random.h"

// Generator states chosen so that the next draws are given values, by
// running the generator's step backwards.
namespace random_fixture {

inline constexpr std::uint32_t kMultiplierInverse = [] {
  std::uint32_t inverse = 1;
  for (int i = 0; i < 5; ++i) inverse *= 2u - 214013u * inverse;  // Newton's step modulo 2^32
  return inverse;
}();
static_assert(214013u * kMultiplierInverse == 1u);

inline std::uint32_t StepBack(std::uint32_t state) { return (state - 2531011u) * kMultiplierInverse; }

// A generator whose next draw is `draw`.
inline RandomGenerator NextDrawIs(std::int32_t draw) {
  return RandomGenerator{StepBack(static_cast<std::uint32_t>(draw) << 16)};
}

// A generator whose next two draws are `first` and `second`, if one exists.
inline std::optional<RandomGenerator> NextDrawsAre(std::int32_t first, std::int32_t second) {
  for (std::uint32_t low = 0; low < 0x20000u; ++low) {
    const std::uint32_t afterFirst = (static_cast<std::uint32_t>(first) << 16) | (low & 0xFFFFu) | ((low >> 16) << 31);
    RandomGenerator probe{afterFirst};
    if (NextRandom(probe) == second) return RandomGenerator{StepBack(afterFirst)};
  }
  return std::nullopt;
}

}  // namespace random_fixture
