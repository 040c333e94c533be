/*
 * Builds the saver on the GL device. The comma expression in the first initialiser sets Mesa's
 * environment before target_ is constructed, since members are built in declaration order; the
 * saver then takes over a steady-state scene.
 */
#include "gl_rig.h"

#include <cstdlib>
#include <string>

namespace {

// Read by Mesa when its driver starts, before the rig's target makes its context.
int ChooseLlvmpipe(std::optional<int> rasterThreads) {
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  setenv("GALLIUM_DRIVER", "llvmpipe", 1);
  if (rasterThreads) {
    setenv("LP_NUM_THREADS", std::to_string(*rasterThreads).c_str(), 1);
  } else {
    // A count set by an earlier rig would otherwise stay in the process environment.
    unsetenv("LP_NUM_THREADS");
  }
  return 0;
}

}  // namespace

GlRig::GlRig(BenchScene which, FrameSize size, std::optional<int> rasterThreads)
    : windows_((ChooseLlvmpipe(rasterThreads), size.width), size.height),
      canvas_(&windows_),
      target_(size.width, size.height),
      device_(canvas_, target_),
      saver_({device_, windows_, canvas_}, HeadlessWindowSystem::kWindow, clock_, size.width, size.height,
             BenchSettings(which)) {
  saver_.TakeScene(*SteadyScene(which, size.width, size.height));
}
