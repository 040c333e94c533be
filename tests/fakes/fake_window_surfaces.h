#pragma once
#include <map>

#include "fakes/fake_window_system.h"
#include "platform/soft/surface/window_surfaces.h"

// The pixels of the fake window system's screen (kNoWindow) and windows, each
// made at its size when first asked for, counting the drawings shown.
class FakeWindowSurfaces final : public WindowSurfaces {
 public:
  explicit FakeWindowSurfaces(FakeWindowSystem& windows) : windows_(windows) {}

  PixelSurface* SurfaceOf(WindowHandle window) override {
    WindowRect r = windows_.screenRect;
    if (window != kNoWindow && !windows_.GetClientRect(window, r)) return nullptr;
    auto [entry, added] = surfaces.try_emplace(window, r.right - r.left, r.bottom - r.top);
    return &entry->second;
  }
  void SurfaceChanged(WindowHandle) override { ++paints; }

  std::map<WindowHandle, PixelSurface> surfaces;
  int paints = 0;

 private:
  FakeWindowSystem& windows_;
};
