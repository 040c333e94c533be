#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "app/render_arguments.h"
#include "platform/settings_storage.h"
#include "render/render_device.h"

// After each frame: whether it is one to keep; false with `error` set ends the run.
using AfterFrame = std::function<bool(std::uint32_t frame, bool kept, std::string& error)>;

// The saver's frames without its window: the device started for `window` at
// the arguments' size, the settings read from `file` with the setting flags
// after its content, the scene seeded with the seed, and every frame after the
// first taking the arguments' frame time. Returns 0, or 1 with `error` set.
int RunRenderedFrames(const RenderArguments& arguments, RenderPlatform platform, WindowHandle window,
                      SettingsStorage& file, const AfterFrame& afterFrame, std::string& error);
