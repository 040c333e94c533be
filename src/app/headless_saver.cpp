/*
 * Keeps a scene, its settings and a renderer together so that frames can be run by direct calls.
 * The constructor sizes the scene before it starts the renderer, and the frame calls hand the same
 * scene and settings to the free frame functions.
 */
#include "app/headless_saver.h"

// Members are built in the order of their declaration, so the scene and settings exist before the
// renderer's constructor receives them.
HeadlessSaver::HeadlessSaver(RenderPlatform platform, WindowHandle window, Clock& clock, std::int32_t width,
                             std::int32_t height, const Settings& settings)
    : window_(window),
      clock_(clock),
      scene_(std::make_unique<Scene>()),
      settings_(settings),
      renderer_(platform, clock_, *scene_, settings_) {
  scene_->sceneWidth = width;
  scene_->sceneHeight = height;
  started_ = renderer_.Start(window_, *scene_);
  scene_->sceneWindow = window_;
}

HeadlessSaver::~HeadlessSaver() {
  if (started_) renderer_.Stop();
}

void HeadlessSaver::TakeScene(const Scene& scene) {
  // The assignment below overwrites the size as well, so it is saved here and put back afterwards.
  const std::int32_t width = scene_->sceneWidth, height = scene_->sceneHeight;
  *scene_ = scene;
  scene_->sceneWidth = width;
  scene_->sceneHeight = height;
  scene_->sceneWindow = window_;
}

void HeadlessSaver::RunOneFrame(std::optional<std::uint32_t> tookMs) {
  RunFrame(*scene_, settings_, renderer_.Passes(), clock_);
  if (tookMs) scene_->clock.frameTimeMs = *tookMs;
}

void HeadlessSaver::HandleFrameTimer() {
  // Paced as Windows' 1 ms timer is: a sleep after each frame.
  ::HandleFrameTimer(*scene_, settings_, renderer_.Passes(), clock_, window_, started_, true);
}
