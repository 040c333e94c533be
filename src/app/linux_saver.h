#pragma once
#include <functional>
#include <memory>

#include "host/host.h"
#include "platform/clock.h"
#include "platform/gl/gl_graphics_device.h"
#include "platform/gl/gl_target.h"
#include "platform/linux_windows/frame_rate_line.h"
#include "platform/posix/absent_windows_services.h"
#include "platform/settings_storage.h"
#include "platform/soft/canvas/soft_canvas.h"
#include "platform/soft/device/soft_graphics_device.h"
#include "platform/soft/surface/window_surfaces.h"
#include "platform/window_system.h"
#include "render/graphics_scene_renderer.h"
#include "settings/settings_panel.h"
#include "sim/scene.h"

// Everything one run of the host works with, made once for the process.
// With a GL target it draws with OpenGL there, else in software.
struct LinuxSaver {
  LinuxSaver(WindowSystem& windows, WindowSurfaces& surfaces, Clock& clock, SettingsStorage& settingsStorage,
             const SoftDeviceOptions& softOptions, std::unique_ptr<GlTarget> glTarget = nullptr);

  AbsentWindowsServices services;
  SoftCanvas canvas;
  std::unique_ptr<GlTarget> glTarget;
  std::unique_ptr<GlGraphicsDevice> gl;
  std::unique_ptr<SoftGraphicsDevice> soft;
  std::unique_ptr<Scene> scene;
  Settings settings;
  GraphicsSceneRenderer renderer;
  SettingsPanel panel;
  Host host;

  // The host's result, after a line on stderr saying why OpenGL did not start
  // when that ended the run.
  std::int32_t Reported(std::int32_t result) const;
  // Runs the saver in `window` as xscreensaver runs a hack, until the window
  // goes; with `showFrameRate` the frame-rate line lies over every frame,
  // drawn by the GL device or, in software, by the window system, which
  // `showInSoftware` hands the line to (and takes it back from with nullptr).
  std::int32_t RunInWindow(WindowHandle window, Clock& clock, bool showFrameRate,
                           const std::function<void(FrameRateLine*)>& showInSoftware);
};
