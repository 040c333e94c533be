/*
 * Starts the headless saver, then replaces its scene with the steady-state one asked for.
 */
#include "soft_rig.h"

#include "steady_scene.h"

SoftRig::SoftRig(BenchScene which, FrameSize size, int threads, int frames)
    : SoftHeadlessSaver(size.width, size.height, clock, BenchSettings(which), {.threads = threads}) {
  TakeScene(*SteadyScene(which, size.width, size.height, frames));
}
