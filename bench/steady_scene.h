#pragma once
#include <memory>

#include "sim/run_parameters.h"
#include "sim/scene.h"

// The scenes the benchmarks measure: reached by running the simulation
// headless for a number of frames from a fixed seed.
enum class BenchScene { Default, Dense };

inline constexpr int kSteadyStateFrames = 3000;
// A frame of the opening: the camera low, the floor over the whole picture.
inline constexpr int kOpeningFrames = 200;

// Default settings, or StartTime 5 for the dense scene (a launch every few frames).
Settings BenchSettings(BenchScene which);
const char* BenchSceneName(BenchScene which);

// A fresh scene after `frames` frames at the given size; nothing is drawn.
std::unique_ptr<Scene> SteadyScene(BenchScene which, int width, int height, int frames = kSteadyStateFrames);

// Every runner slot live near the centre and every spark slot live: the
// pools as full as a step can find them.
std::unique_ptr<Scene> FullPoolsScene();
