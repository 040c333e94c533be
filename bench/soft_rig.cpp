#include "soft_rig.h"

SoftRig::SoftRig(BenchScene which, FrameSize size, int threads, int frames)
    : windows_(size.width, size.height),
      canvas_(&windows_),
      device_(canvas_, windows_, RasterPath::Fast, threads),
      scene_(std::make_unique<Scene>()),
      settings_(BenchSettings(which)),
      sceneDevice_({device_, windows_, canvas_}, clock_, *scene_, settings_) {
  scene_->sceneWidth = size.width;
  scene_->sceneHeight = size.height;
  sceneDevice_.Start(HeadlessWindowSystem::kWindow, *scene_);
  *scene_ = *SteadyScene(which, size.width, size.height, frames);
  scene_->sceneWindow = HeadlessWindowSystem::kWindow;
}

SoftRig::~SoftRig() { sceneDevice_.Stop(); }

void SoftRig::RunOneFrame() { RunFrame(*scene_, settings_, Passes(), clock_); }
