/*
 * Checks a running scene step by step against a shadow of how it looked before the step. Observe
 * fills the shadow and its tallies; after one step CheckStep tests the runners, then the sparks,
 * then the spark count those tallies predict, and refreshes the shadow for the next step. Observe
 * has to run before the first CheckStep and again after runners are launched between steps. An
 * empty string means no fault; otherwise the first one found is described.
 */
#include "soak/scene_invariants.h"

#include <algorithm>
#include <cmath>

namespace {

// A spark starts within 50 of its runner's speed and only slows down.
constexpr float kMaxSparkSpeed = 200.0f;
// Lift 5 at drag 0.98 tends to 49 x 5 per step.
constexpr float kMaxSparkRise = 245.0f;
// A runner sheds after its move, up to 150 past the floor's edge; a spark
// then drifts at most 49 times its start speed.
constexpr float kSparkReach = 40000.0f + 150.0f + 49.0f * kMaxSparkSpeed;
// A spark shows at most 127 brightness values, 253 down to 1 by twos, so 128 rises cover its life:
// 1000 + 128 x 245 = 32360.
constexpr float kSparkTop = 1000.0f + 128.0f * kMaxSparkRise;

bool Within(float value, float low, float high) { return value >= low && value <= high; }
bool InUse(const Spark& spark) { return spark.lift != -1; }

std::string At(const char* what, int slot) { return std::string(what) + " in slot " + std::to_string(slot); }

}  // namespace

void SceneInvariants::Observe(const Scene& scene) {
  activeRunners_ = 0;
  for (int i = 0; i < kRunnerSlots; ++i) {
    const Runner& runner = scene.runners.slots[i];
    RunnerShadow& shadow = runners_[i];
    const bool active = runner.state == 1;
    // Taken only at launch, so later steps are held to the launch velocity and slow drift cannot
    // creep in.
    if (active && !shadow.active) {  // launched since the last look
      shadow.vx = runner.vx;
      shadow.vz = runner.vz;
    }
    shadow.active = active;
    activeRunners_ += active ? 1 : 0;
  }
  liveSparks_ = 0;
  endingSparks_ = 0;
  for (int i = 0; i < kSparkSlots; ++i) {
    const Spark& spark = scene.sparks.slots[i];
    sparks_[i] = {spark.lift, spark.brightness, {spark.r, spark.g, spark.b}};
    if (!InUse(spark)) continue;
    ++liveSparks_;
    // At 1 the next loss of 2 ends the spark; at 3 it still has a step at 1.
    if (spark.brightness <= 2) ++endingSparks_;
  }
}

std::string SceneInvariants::CheckStep(const Scene& scene) {
  if (scene.sparks.cursor >= kSparkSlots) return "spark cursor " + std::to_string(scene.sparks.cursor);
  std::string fault = CheckRunners(scene);
  if (fault.empty()) fault = CheckSparks(scene);
  if (!fault.empty()) return fault;

  // Every runner that stepped sheds one spark while a slot is free; the sparks
  // at their last brightness end in the same step.
  const std::uint32_t shed = std::min(activeRunners_, kSparkSlots - liveSparks_);
  // With 3 active runners and 2 free slots, 2 sparks are shed and 1 runner starves; if 4 sparks
  // end, the count falls by 2. Slots freed by this step's endings do not count as free for its
  // shedding.
  const std::uint32_t expected = liveSparks_ + shed - endingSparks_;
  starvedRunners_ = activeRunners_ - shed;
  // Overwrites the tallies, so the prediction above must be worked out first.
  Observe(scene);
  if (liveSparks_ != expected) {
    return "live sparks " + std::to_string(liveSparks_) + ", expected " + std::to_string(expected);
  }
  if (scene.sparks.liveSparks != liveSparks_) {
    return "pool counts " + std::to_string(scene.sparks.liveSparks) + " live sparks, holds " +
           std::to_string(liveSparks_);
  }
  return {};
}

std::string SceneInvariants::CheckRunners(const Scene& scene) const {
  for (int i = 0; i < kRunnerSlots; ++i) {
    const Runner& runner = scene.runners.slots[i];
    const RunnerShadow& before = runners_[i];
    if (runner.state != 1 && runner.state != -1) return At("runner state", i);
    if (runner.state == -1) {
      // Only leaving the floor frees a runner; a freed slot keeps its position.
      if (before.active && Within(runner.x, -40000.0f, 40000.0f) && Within(runner.z, -40000.0f, 40000.0f)) {
        return At("runner freed on the floor", i);
      }
      continue;
    }
    if (!before.active) return At("runner launched inside a step", i);
    if (runner.vx != before.vx || runner.vz != before.vz) return At("runner velocity changed", i);
    if (!Within(std::fabs(runner.vx), 50.0f, 150.0f) || !Within(std::fabs(runner.vz), 50.0f, 150.0f)) {
      return At("runner speed", i);
    }
    if (runner.y != 1000.0f || runner.vy != 0.0f) return At("runner height", i);
    if (!Within(runner.r, 0.5f, 1.0f) || !Within(runner.g, 0.5f, 1.0f) || !Within(runner.b, 0.5f, 1.0f)) {
      return At("runner colour", i);
    }
    if (!Within(runner.x, -40000.0f, 40000.0f) || !Within(runner.z, -40000.0f, 40000.0f)) {
      return At("active runner off the floor", i);
    }
    if (runner.brightness != 255) return At("runner brightness", i);
  }
  return {};
}

std::string SceneInvariants::CheckSparks(const Scene& scene) const {
  for (int i = 0; i < kSparkSlots; ++i) {
    const Spark& spark = scene.sparks.slots[i];
    const SparkShadow& before = sparks_[i];
    if (!InUse(spark)) {
      if (spark.lift != -1) return At("spark lift", i);
      if (before.lift != -1 && before.brightness > 2) return At("spark ended early", i);
      continue;
    }
    if (spark.lift < 1 || spark.lift > 5) return At("spark lift", i);
    if (spark.brightness < 1 || spark.brightness > 253 || spark.brightness % 2 == 0) {
      return At("spark brightness", i);
    }
    const std::array<std::uint8_t, 3> colour{spark.r, spark.g, spark.b};
    // Half of 255 is 127.5, which truncates to 127: the byte counterpart of the 0.5 minimum for a
    // runner's channels.
    if (std::any_of(colour.begin(), colour.end(), [](std::uint8_t c) { return c < 127; })) {
      return At("spark colour", i);
    }
    // A slot whose spark ends must stay empty for that step: reused at once, it would show 253
    // against an old 1 and fail as wrong ageing.
    if (before.lift == -1) {
      if (spark.brightness != 253) return At("spark born at the wrong brightness", i);
    } else if (spark.brightness != before.brightness - 2 || spark.lift != before.lift || colour != before.colour) {
      return At("spark changed other than by ageing", i);
    }
    if (std::fabs(spark.vx) > kMaxSparkSpeed || std::fabs(spark.vz) > kMaxSparkSpeed ||
        !Within(spark.vy, 0.0f, kMaxSparkRise)) {
      return At("spark speed", i);
    }
    // The rise was just checked to be no less than 0, so a spark cannot sink below the runners'
    // height of 1000.
    if (std::fabs(spark.x) > kSparkReach || std::fabs(spark.z) > kSparkReach || !Within(spark.y, 1000.0f, kSparkTop)) {
      return At("spark position", i);
    }
  }
  return {};
}
