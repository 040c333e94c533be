/*
 * Turns benchmark runs into a printed report. While the benchmarks run, the reporter filters each
 * batch, passes what is left to the console and stores one figure per benchmark name; afterwards
 * the summary looks those figures up again and prints tables, ratios and goals. The name is the
 * only link between the two halves, so the lookup must build the very string the benchmark was
 * registered with. A figure that is not found travels as an empty optional through every
 * calculation and ends as a dash or "not measured". The benchmarks must therefore have run before
 * the table is printed.
 */
#include "result_table.h"

#include <cstdio>

#include "bench_sizes.h"
#include "bench_names.h"
#include "platform/soft/device/sprite_fill.h"
#include "platform/soft/device/triangle_fill.h"

namespace {

// Benchmark 1.8 replaced the flag error_occurred with skipped, which a failed run also sets.
template <typename Run>
bool Failed(const Run& run) {
  // The test depends on the template parameter, so the branch for the member this library lacks is
  // discarded instead of failing to compile. In a plain function both branches would have to
  // compile.
  if constexpr (requires { run.skipped; }) {
    // A value-initialised object of the member's own type stands for "not skipped", so the enum
    // need not be named here.
    return run.skipped != decltype(run.skipped){};
  } else {
    return run.error_occurred;
  }
}

// The library gives the time per iteration in the run's own unit. Dividing by the unit's
// multiplier brings it back to seconds: 4.2 in milliseconds is 4.2 / 1e3 * 1e9 = 4,200,000 ns.
// Figures registered with different units thus become comparable.
double NanosecondsPerIteration(const benchmark::BenchmarkReporter::Run& run) {
  return run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
}

// Empty if either side is missing or the divisor is zero, so ratios can be chained without checks
// and no infinity reaches the table.
std::optional<double> Divide(std::optional<double> a, std::optional<double> b) {
  if (!a || !b || *b == 0) return std::nullopt;
  return *a / *b;
}

// The format must take exactly one double. Text beyond 31 characters is cut off by snprintf.
std::string Format(std::optional<double> value, const char* format) {
  if (!value) return "-";
  char text[32];
  std::snprintf(text, sizeof text, format, *value);
  return text;
}

// Looks figures up by benchmark name and converts them, keeping "not measured" apart from zero.
class Summary {
 public:
  explicit Summary(const CollectingReporter& results) : results_(results) {}

  std::optional<double> Ns(const std::string& name) const {
    const auto figure = results_.Find(name);
    if (!figure) return std::nullopt;
    return figure->nsPerIteration;
  }
  // Empty both when the benchmark has no figure and when it has one without this counter.
  std::optional<double> Counter(const std::string& name, const std::string& counter) const {
    const auto figure = results_.Find(name);
    if (!figure) return std::nullopt;
    const auto found = figure->counters.find(counter);
    if (found == figure->counters.end()) return std::nullopt;
    return found->second;
  }
  // Nanoseconds per pixel the benchmark counted as its work.
  std::optional<double> NsPerPixel(const std::string& name) const { return Divide(Ns(name), Counter(name, "pixels")); }
  std::optional<double> Ms(const std::string& name) const {
    const auto ns = Ns(name);
    if (!ns) return std::nullopt;
    return *ns / 1e6;
  }

 private:
  // Only a reference: the reporter has to outlive the summary.
  const CollectingReporter& results_;
};

// A missing value is tested before `met`, so it never counts as a missed goal. Callers still have
// to guard their comparison, as `met` is worked out before the call.
void PrintGoal(const char* goal, std::optional<double> value, const char* format, bool met) {
  std::printf("  %-58s %12s  %s\n", goal, Format(value, format).c_str(), !value ? "not measured" : met ? "met" : "NOT met");
}

}  // namespace

// With repetitions, the single runs and the other aggregates (mean, deviation) are dropped and
// only the median is left; without them, the one run is taken.
void CollectingReporter::ReportRuns(const std::vector<Run>& runs) {
  std::vector<Run> shown;
  for (const Run& run : runs) {
    const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    if (!single && !median) continue;
    shown.push_back(run);
    // A failed run still appears on the console but leaves no figure. A GL benchmark skipped for
    // want of a context thus shows as a dash, not as a time of zero.
    if (Failed(run)) continue;
    BenchFigure figure;
    figure.nsPerIteration = NanosecondsPerIteration(run);
    for (const auto& [name, counter] : run.counters) figure.counters[name] = counter.value;
    // The run name carries no "_median" suffix, so a median and a single run are found under the
    // same key. A later run of the same name replaces the earlier one.
    figures_[run.run_name.str()] = figure;
  }
  if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
}

std::optional<BenchFigure> CollectingReporter::Find(const std::string& name) const {
  const auto found = figures_.find(name);
  if (found == figures_.end()) return std::nullopt;
  return found->second;
}

// Benchmarks left out by a command-line filter only leave dashes in their columns. Goals are
// printed, not returned to the caller.
void PrintSummaryTable(const CollectingReporter& results) {
  const Summary summary(results);
  const std::string fullHd = kFullHd.Name();

  std::printf("\n== Spark pass against pixman, same squares (normal pass, %s, one thread)\n", fullHd.c_str());
  std::printf("  %-8s %8s %11s %10s %12s %7s %12s %7s\n", "scene", "sprites", "pixels", "ours ns/px",
              "pixman xform", "ratio", "pixman pre", "ratio");
  // Ratios are pixman's time over ours: 1.5 ns/px against 0.5 gives 3.00x, so larger is better for
  // us.
  for (const BenchScene scene : kBenchScenes) {
    const std::string ours = SparkPassName(scene, kFullHd);
    const auto oursNs = summary.NsPerPixel(ours);
    const auto transformed = summary.NsPerPixel(PixmanSparksName(scene, kFullHd, PixmanMask::Transformed));
    const auto prescaled = summary.NsPerPixel(PixmanSparksName(scene, kFullHd, PixmanMask::Prescaled));
    std::printf("  %-8s %8s %11s %10s %12s %7s %12s %7s\n", BenchSceneName(scene),
                Format(summary.Counter(ours, "sprites"), "%.0f").c_str(),
                Format(summary.Counter(ours, "pixels"), "%.0f").c_str(), Format(oursNs, "%.3f").c_str(),
                Format(transformed, "%.3f").c_str(), Format(Divide(transformed, oursNs), "%.2fx").c_str(),
                Format(prescaled, "%.3f").c_str(), Format(Divide(prescaled, oursNs), "%.2fx").c_str());
  }

  std::printf("\n== Whole frame (simulation, both passes, overlay), one thread; lanes: floor %d, sprites %d\n",
              SixteenLanesAvailable() ? 16 : EightLanesAvailable() ? 8 : 4, SixteenLaneSpritesAvailable() ? 16 : 4);
  std::printf("  %-8s %-10s %10s %10s %12s %12s\n", "scene", "size", "frame ms", "memset ms", "frame/memset",
              "ns/px");
  for (const BenchScene scene : kBenchScenes) {
    for (const FrameSize size : kFrameSizes) {
      const auto frame = summary.Ms(FrameName(scene, size, 1));
      const auto memset = summary.Ms(MemsetName(size));
      std::printf("  %-8s %-10s %10s %10s %12s %12s\n", BenchSceneName(scene), size.Name().c_str(),
                  Format(frame, "%.3f").c_str(), Format(memset, "%.3f").c_str(),
                  Format(Divide(frame, memset), "%.1fx").c_str(),
                  Format(Divide(summary.Ns(FrameName(scene, size, 1)), static_cast<double>(size.Pixels())), "%.3f")
                      .c_str());
    }
    // The index must pick the 3840x2160 entry of kFrameSizes, because the label below is fixed
    // text. That size has 8,294,400 pixels against 2,073,600, hence the 4x.
    const auto scale = Divide(summary.Ms(FrameName(scene, kFrameSizes[2], 1)), summary.Ms(FrameName(scene, kFullHd, 1)));
    std::printf("  %-8s 3840x2160 over 1920x1080: %s (4x for linear cost)\n", BenchSceneName(scene),
                Format(scale, "%.2fx").c_str());
  }

  std::printf("\n== Frame with the device's threads (ms, and speed-up over one thread)\n");
  std::printf("  %-8s %-10s", "scene", "size");
  for (const int threads : kDeviceThreadCounts) std::printf(" %8d thr %7s", threads, "");
  std::printf("\n");
  for (const BenchScene scene : kBenchScenes) {
    for (const FrameSize size : kFrameSizes) {
      const auto single = summary.Ms(FrameName(scene, size, 1));
      std::printf("  %-8s %-10s", BenchSceneName(scene), size.Name().c_str());
      // The first column divides the one-thread time by itself and so reads 1.00x.
      for (const int threads : kDeviceThreadCounts) {
        const auto frame = summary.Ms(FrameName(scene, size, threads));
        std::printf(" %12s %7s", Format(frame, "%.3f").c_str(), Format(Divide(single, frame), "%.2fx").c_str());
      }
      std::printf("\n");
    }
  }

  // RunAverage times the whole run as one iteration, so its figure is shared out over the frames:
  // 15,000 ms over 3000 frames is 5 ms.
  std::printf("\n== A run at %s, default settings, one thread\n", fullHd.c_str());
  const auto opening = summary.Ms(OpeningName(kFullHd));
  // A benchmark of fixed iterations and repetitions carries them in its name.
  const auto runAverage = Divide(summary.Ms(RunAverageName(kFullHd) + "/iterations:1/repeats:1"),
                                 static_cast<double>(kSteadyStateFrames));
  std::printf("  the opening's frame (frame %d): %s ms\n", kOpeningFrames, Format(opening, "%.3f").c_str());
  std::printf("  the average frame over the first %d: %s ms\n", kSteadyStateFrames, Format(runAverage, "%.3f").c_str());

  std::printf("\n== Passes at %s, one thread (ms)\n", fullHd.c_str());
  std::printf("  %-8s", "scene");
  for (const FramePass pass : kFramePasses) std::printf(" %12s", FramePassName(pass));
  std::printf(" %12s\n", "sparks");
  for (const BenchScene scene : kBenchScenes) {
    std::printf("  %-8s", BenchSceneName(scene));
    for (const FramePass pass : kFramePasses)
      std::printf(" %12s", Format(summary.Ms(PassName(scene, pass, kFullHd)), "%.3f").c_str());
    // The normal spark pass is not in kFramePasses, so its column is added by hand, in the header
    // as well as here.
    std::printf(" %12s\n", Format(summary.Ms(SparkPassName(scene, kFullHd)), "%.3f").c_str());
  }

  std::printf("\n== The GL device on Mesa's llvmpipe beside the software device (ms a frame, drawn to the end)\n");
  std::printf("  %-8s %-10s %10s %12s %8s %14s %8s %12s\n", "scene", "size", "software", "gl, 0 thr.", "ratio",
              "gl, default", "ratio", "gl CPU side");
  for (const BenchScene scene : kBenchScenes) {
    for (const FrameSize size : kFrameSizes) {
      const auto soft = summary.Ms(FrameName(scene, size, 1));
      const auto alone = summary.Ms(GlFrameName(scene, size, 0));
      // The default thread count and the submission benchmark are registered at 1920x1080 only; at
      // the other sizes these columns show dashes.
      const auto helped = summary.Ms(GlFrameName(scene, size, std::nullopt));
      const auto cpu = summary.Ms(GlSubmissionName(scene, size));
      std::printf("  %-8s %-10s %10s %12s %8s %14s %8s %12s\n", BenchSceneName(scene), size.Name().c_str(),
                  Format(soft, "%.3f").c_str(), Format(alone, "%.3f").c_str(),
                  Format(Divide(soft, alone), "%.2fx").c_str(), Format(helped, "%.3f").c_str(),
                  Format(Divide(soft, helped), "%.2fx").c_str(), Format(cpu, "%.3f").c_str());
    }
  }
  std::printf("  (ratio: the software device's time over GL's; the CPU side is the simulation, lighting,\n"
              "   batching and GL calls of a frame, GL not waited for)\n");

  std::printf("\n== Anchors\n");
  for (const FrameSize size : kFrameSizes) {
    std::printf("  %-10s memset %s ns/px, additive read-modify-write %s ns/px\n", size.Name().c_str(),
                Format(summary.NsPerPixel(MemsetName(size)), "%.3f").c_str(),
                Format(summary.NsPerPixel(AddFrameName(size)), "%.3f").c_str());
  }
  // Kept in nanoseconds here; dividing by 1000 gives the microseconds shown, and the goals below
  // use it again.
  const auto step = summary.Ns(kSimStepName);
  std::printf("  one simulation step at full pools: %s us\n", Format(Divide(step, 1000.0), "%.2f").c_str());
  for (const BenchScene scene : kBenchScenes) {
    const std::string name = SimStepName(scene);
    std::printf("  one simulation step, %s scene (%s runners, %s sparks): %s us\n", BenchSceneName(scene),
                Format(summary.Counter(name, "runners"), "%.0f").c_str(),
                Format(summary.Counter(name, "sparks"), "%.0f").c_str(),
                Format(Divide(summary.Ns(name), 1000.0), "%.2f").c_str());
  }

  std::printf("\n== Goals (default scene)\n");
  const auto ours = summary.NsPerPixel(SparkPassName(BenchScene::Default, kFullHd));
  const auto transformedRatio =
      Divide(summary.NsPerPixel(PixmanSparksName(BenchScene::Default, kFullHd, PixmanMask::Transformed)), ours);
  const auto prescaledRatio =
      Divide(summary.NsPerPixel(PixmanSparksName(BenchScene::Default, kFullHd, PixmanMask::Prescaled)), ours);
  const auto frame = summary.Ms(FrameName(BenchScene::Default, kFullHd, 1));
  const auto scale = Divide(summary.Ms(FrameName(BenchScene::Default, kFrameSizes[2], 1)), frame);
  const auto stepUs = Divide(step, 1000.0);
  // Goals compare the unrounded value, while the table shows a rounded one: a ratio of 2.999
  // prints as 3.00x and is still not met.
  PrintGoal("spark pass >= 3x faster per pixel than pixman, transformed", transformedRatio, "%.2fx",
            transformedRatio && *transformedRatio >= 3.0);
  PrintGoal("spark pass >= 1.5x faster per pixel than pixman, pre-scaled", prescaledRatio, "%.2fx",
            prescaledRatio && *prescaledRatio >= 1.5);
  const auto dense = summary.Ms(FrameName(BenchScene::Dense, kFullHd, 1));
  const auto uhd = summary.Ms(FrameName(BenchScene::Default, kFrameSizes[2], 1));
  // Speed-up is the one-thread time over the threaded one: 16 ms against 4 ms is 4.00x.
  const auto four = Divide(uhd, summary.Ms(FrameName(BenchScene::Default, kFrameSizes[2], 4)));
  const auto eight = Divide(uhd, summary.Ms(FrameName(BenchScene::Default, kFrameSizes[2], 8)));
  PrintGoal("1920x1080 frame <= 5 ms on one thread", frame, "%.3f ms", frame && *frame <= 5.0);
  // A frame against what writing it once costs: the memset of a frame of that size, in the same run.
  const auto fullHdMemsets = Divide(frame, summary.Ms(MemsetName(kFullHd)));
  // Measuring in memsets scales the goal with the machine's memory speed: a 4 ms frame beside a
  // 0.2 ms memset counts as 20.0x.
  PrintGoal("1920x1080 frame <= 24 memsets of that frame", fullHdMemsets, "%.1fx",
            fullHdMemsets && *fullHdMemsets <= 24.0);
  PrintGoal("1920x1080 dense frame <= 10 ms on one thread", dense, "%.3f ms", dense && *dense <= 10.0);
  PrintGoal("3840x2160 frame <= 20 ms on one thread", uhd, "%.3f ms", uhd && *uhd <= 20.0);
  const auto uhdMemsets = Divide(uhd, summary.Ms(MemsetName(kFrameSizes[2])));
  PrintGoal("3840x2160 frame <= 14 memsets of that frame", uhdMemsets, "%.1fx", uhdMemsets && *uhdMemsets <= 14.0);
  PrintGoal("1920x1080 opening frame <= 10 ms on one thread", opening, "%.3f ms", opening && *opening <= 10.0);
  PrintGoal("1920x1080 average of a run's first frames <= 6 ms", runAverage, "%.3f ms",
            runAverage && *runAverage <= 6.0);
  PrintGoal("3840x2160 with 4 threads >= 3.2x one thread", four, "%.2fx", four && *four >= 3.2);
  PrintGoal("3840x2160 with 8 threads >= 5x one thread", eight, "%.2fx", eight && *eight >= 5.0);
  // The only goal with two bounds, 4 - 0.8 and 4 + 0.8. A ratio below 3.2 fails too, as when the
  // smaller frame is slow out of proportion.
  PrintGoal("3840x2160 over 1920x1080 within 4x +-20%", scale, "%.2fx", scale && *scale >= 3.2 && *scale <= 4.8);
  PrintGoal("one simulation step at full pools < 20 us", stepUs, "%.2f us", stepUs && *stepUs < 20.0);
}
