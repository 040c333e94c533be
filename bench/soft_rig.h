#pragma once
#include "app/soft_headless_saver.h"
#include "bench_names.h"
#include "sim/headless_run.h"

// Constructed before the saver that reads it.
struct RigClock {
  StillClock clock{1};
};

// The headless saver as glimmerdash-render drives it, started on a screen of
// the given size, its scene replaced by a steady-state one. Frames run on it
// exactly as the saver runs them.
class SoftRig : private RigClock, public SoftHeadlessSaver {
 public:
  // `threads` is the software device's thread count; the scene is the one
  // reached after `frames` frames (0: a run's start).
  SoftRig(BenchScene which, FrameSize size, int threads = 1, int frames = kSteadyStateFrames);
};
