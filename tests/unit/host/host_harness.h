#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "fakes/ending_panel.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_scene_renderer.h"
#include "fakes/fake_window_system.h"
#include "fakes/no_settings_file.h"
#include "host/host.h"

// One host over fresh fakes.
struct HostHarness {
  FakeClock clock;
  FakeWindowSystem windows{clock};
  FakeSceneRenderer renderer{windows};
  Scene scene;
  Settings settings;
  NoSettingsFile storage;
  EndingPanel panel{windows};
  Host host{{windows, windows, clock, panel, renderer, scene, settings, storage}};

  // The saver window of a started full-screen saver, outside any loop.
  WindowHandle saver() const { return windows.newestWindow; }
  std::int32_t frames() const { return renderer.passes.presents; }
};
