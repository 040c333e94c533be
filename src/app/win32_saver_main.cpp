// GlimmerDash.scr: the screen saver on Win32, DirectDraw 7 and Direct3D 7.
#include "platform/win32/win32_api.h"

#include "host/host.h"
#include "platform/win32/win32_canvas.h"
#include "platform/win32/win32_clock.h"
#include "platform/win32/win32_graphics_device.h"
#include "platform/win32/win32_settings_storage.h"
#include "platform/win32/win32_window_system.h"
#include "platform/win32/win32_windows_services.h"
#include "render/graphics_scene_renderer.h"
#include "settings/settings_panel.h"

namespace {

// The process's one instance of each part, for its whole life.
Win32WindowSystem windows;
Win32WindowsServices services;
Win32Clock systemClock;
Win32Canvas canvas;
Win32GraphicsDevice graphics;
Win32SettingsStorage storage;
Scene scene;
Settings settings;

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  GraphicsSceneRenderer renderer({graphics, windows, canvas}, systemClock, scene, settings);
  SettingsPanel panel(settings, storage, windows, canvas);
  Host host({windows, services, systemClock, panel, renderer, scene, settings, storage});
  ExitProcess(static_cast<UINT>(host.HostMain(windows.CommandLine())));
}
