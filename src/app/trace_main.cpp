// glimmerdash-trace: the simulation without any platform, one line per frame.
#include <cerrno>
#include <cstdio>
#include <memory>

#include "app/standard_output.h"
#include "app/trace_arguments.h"
#include "sim/frame_driver.h"
#include "sim/headless_run.h"
#include "sim/scene.h"

namespace {

constexpr const char* kUsage =
    "usage: glimmerdash-trace --frames N [--seed S] [--draw-mode D] [--start-time T] [--frame-rate F]\n";

constexpr const char* kHelp =
    "Runs the scene simulation headless and prints one line per frame.\n"
    "The settings are the defaults with the given values applied, then validated as\n"
    "the settings file's are. The generator is seeded with S (default 1) where the\n"
    "saver would use the tick count. No texture is made, so the generator is not\n"
    "advanced by the noise texture before the seed.\n";

// Folds every runner in use into one number, so that a change in any summed field is likely to
// show in the trace. Slots with a negative state are skipped, so what they still hold does not
// count. The floats are added as doubles in slot order; another order could round differently and
// change the printed digits.
double RunnerSum(const RunnerPool& pool) {
  double sum = 0.0;
  for (const Runner& runner : pool.slots) {
    if (runner.state < 0) continue;
    for (float term : {runner.x, runner.z, runner.r, runner.g, runner.b, runner.vx, runner.vz}) sum += term;
  }
  return sum;
}

// The same kind of sum for the sparks, where a negative lift marks the slot to skip. `live` is
// reset here and returns the number of slots summed.
double SparkSum(const SparkPool& pool, int& live) {
  double sum = 0.0;
  live = 0;
  for (const Spark& spark : pool.slots) {
    if (spark.lift < 0) continue;
    ++live;
    for (float term : {spark.x, spark.y, spark.z, spark.vx, spark.vy, spark.vz}) sum += term;
    sum += spark.brightness;
  }
  return sum;
}

int ActiveRunners(const RunnerPool& pool) {
  int active = 0;
  for (const Runner& runner : pool.slots) active += runner.state >= 0 ? 1 : 0;
  return active;
}

}  // namespace

int main(int argc, char** argv) {
  OpenNullOnClosedStandardDescriptors();
  const auto arguments = ParseTraceArguments(argc, argv);
  if (!arguments) {
    // Bad arguments put the usage on stderr and give 2, which keeps them apart from the 1 of
    // output that could not be written.
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (arguments->help) {
    std::fputs(kUsage, stdout);
    std::fputs(kHelp, stdout);
    return StandardOutputWritten("glimmerdash-trace") ? 0 : 1;
  }

  auto scene = std::make_unique<Scene>();
  ResetScene(*scene, arguments->seed);
  NoPasses passes;
  StillClock clock;
  int failure = 0;
  // Frames count from 1; with 0 frames nothing is printed and the run still succeeds.
  for (std::uint32_t frame = 1; frame <= arguments->frames; ++frame) {
    RunFrame(*scene, arguments->settings, passes, clock);
    int sparks = 0;
    // Summed before the printf because it also sets `sparks`: the order in which a call's
    // arguments are evaluated is unspecified, so inside the call the count could be read too
    // early.
    const double sparkSum = SparkSum(scene->sparks, sparks);
    const OrbitCamera& camera = scene->camera;
    // Nine significant digits identify a float exactly and seventeen a double, so two traces with
    // equal text have equal values.
    const int printed = std::printf(
        "frame=%u steps=%u countdown=%u runners=%d sparks=%d angle=%.9g radius=%d radiusTarget=%d height=%d "
        "heightTarget=%d hold=%d rng=%u runnerSum=%.17g sparkSum=%.17g\n",
        frame, scene->clock.stepCount, scene->clock.launchCountdown, ActiveRunners(scene->runners), sparks,
        static_cast<double>(camera.angle), camera.radius, camera.radiusTarget, camera.height, camera.heightTarget,
        camera.holdFrames, scene->random.state, RunnerSum(scene->runners), sparkSum);
    if (printed < 0) {  // a trace that cannot be written is not run to its end
      // errno is taken at once, before another library call can change it.
      failure = errno;
      break;
    }
  }
  // stdout may still hold buffered lines here, so even a run whose every printf succeeded can fail
  // at this flush.
  return StandardOutputWritten("glimmerdash-trace", failure) ? 0 : 1;
}
