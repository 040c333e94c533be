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
      scene_(std::make_unique<Scene>()),
      settings_(BenchSettings(which)),
      sceneDevice_({device_, windows_, canvas_}, clock_, *scene_, settings_) {
  scene_->sceneWidth = size.width;
  scene_->sceneHeight = size.height;
  started_ = sceneDevice_.Start(HeadlessWindowSystem::kWindow, *scene_);
  *scene_ = *SteadyScene(which, size.width, size.height);
  scene_->sceneWindow = HeadlessWindowSystem::kWindow;
}

GlRig::~GlRig() {
  sceneDevice_.Stop();
  EglPbufferTarget::TerminateDisplay();
}

void GlRig::RunOneFrame() { RunFrame(*scene_, settings_, sceneDevice_.Passes(), clock_); }
