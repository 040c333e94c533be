#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "fakes/fake_clock.h"
#include "fakes/fake_scene_device.h"
#include "fakes/fake_window_system.h"
#include "host/host.h"
#include "platform/messages.h"
#include "settings/settings_storage.h"

// No settings file: the defaults hold.
class NoSettingsFile : public SettingsStorage {
 public:
  std::unique_ptr<SettingsInput> OpenForReading() override { return nullptr; }
  std::unique_ptr<SettingsOutput> CreateReplacement() override { return nullptr; }
};

// A panel that ends its dialog as soon as it starts, with `result`.
class EndingPanel : public DialogProcedure {
 public:
  explicit EndingPanel(WindowSystem& windows) : windows_(windows) {}
  std::intptr_t result = 7;
  bool faultOnStart = false;
  std::vector<std::uint32_t> messages;

  std::intptr_t HandleDialogMessage(WindowHandle dialog, std::uint32_t message, std::uintptr_t,
                                    std::intptr_t) override {
    messages.push_back(message);
    if (message != msg::kInitDialog) return 0;
    if (faultOnStart) throw FakeFault{};
    windows_.EndDialog(dialog, result);
    return 1;
  }

 private:
  WindowSystem& windows_;
};

// One host over fresh fakes.
struct HostHarness {
  FakeClock clock;
  FakeWindowSystem windows{clock};
  FakeSceneDevice device{windows};
  Scene scene;
  Settings settings;
  NoSettingsFile storage;
  EndingPanel panel{windows};
  Host host{{windows, windows, clock, panel, device, scene, settings, storage}};

  // The saver window of a started full-screen saver, outside any loop.
  WindowHandle saver() const { return windows.newestWindow; }
  std::int32_t frames() const { return device.passes.presents; }
};
