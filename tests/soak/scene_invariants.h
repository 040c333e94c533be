#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "sim/scene.h"

// What the pools looked like before a simulation step, so that the step's
// outcome can be checked against it.
class SceneInvariants {
 public:
  // Takes the pools as they are now as the reference for the next check.
  void Observe(const Scene& scene);

  // The first invariant of runners and sparks that the step since the last
  // Observe broke, or an empty text. The current pools become the reference.
  std::string CheckStep(const Scene& scene);

  std::uint32_t liveSparks() const { return liveSparks_; }
  std::uint32_t activeRunners() const { return activeRunners_; }
  // Runners that found the spark pool full in the last checked step.
  std::uint32_t starvedRunners() const { return starvedRunners_; }

 private:
  struct RunnerShadow {
    bool active = false;
    float vx = 0;
    float vz = 0;
  };
  struct SparkShadow {
    std::int16_t lift = -1;
    std::int32_t brightness = 0;
    std::array<std::uint8_t, 3> colour{};
  };

  std::string CheckRunners(const Scene& scene) const;
  std::string CheckSparks(const Scene& scene) const;

  std::array<RunnerShadow, kRunnerSlots> runners_{};
  std::array<SparkShadow, kSparkSlots> sparks_{};
  std::uint32_t activeRunners_ = 0;
  std::uint32_t liveSparks_ = 0;
  std::uint32_t endingSparks_ = 0;
  std::uint32_t starvedRunners_ = 0;  // brightness 2 or less: freed by the next step
};
