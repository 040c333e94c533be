// Any sequence of pointer moves, presses, releases and paint requests at any
// coordinates, sent to the settings panel's dialog procedure. After every
// message the settings are in range, the hit table holds nothing but the
// controls' own rectangles in entries 3 to 7, every drawing object of a paint
// has been given back, and a SET leaves a file that reads back the same.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fakes/fake_clock.h"
#include "fakes/fake_window_system.h"
#include "fakes/memory_settings_storage.h"
#include "fuzz/object_counting_canvas.h"
#include "platform/messages.h"
#include "settings/settings_file.h"
#include "settings/settings_panel.h"
#include "sim/user_settings.h"

namespace {

constexpr WindowHandle kDialog = 0x2003;
constexpr std::size_t kEventBytes = 5;

bool Same(const HitRect& a, const HitRect& b) {
  return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

// Entries 1, 2 and 8 stay empty; 3 to 7 are empty before the first paint and
// the controls' rectangles after it.
bool HitTableIntact(const PanelState& panel, bool painted) {
  static constexpr std::array<HitRect, 8> kPainted{
      HitRect{}, HitRect{}, kDrawModeRect, kStartTimeRect, kFrameRateRect, kSetRect, kCancelRect, HitRect{}};
  static constexpr std::array<HitRect, 8> kEmpty{};
  const std::array<HitRect, 8>& expected = painted ? kPainted : kEmpty;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (!Same(panel.HitTable[i], expected[i])) return false;
  }
  return true;
}

bool InRange(const Settings& s) {
  for (const UserSetting& setting : kUserSettings) {
    if (s.*setting.field < setting.least || s.*setting.field > setting.most) return false;
  }
  return true;
}

bool SameUserSettings(const Settings& a, const Settings& b) {
  return a.DrawMode == b.DrawMode && a.StartTime == b.StartTime && a.FrameRate == b.FrameRate;
}

// lParam as the platform builds it from a 32-bit value: sign-extended.
std::intptr_t LParam(const std::uint8_t* bytes) {
  const std::uint32_t value = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                              static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
  return static_cast<std::intptr_t>(static_cast<std::int32_t>(value));
}

}  // namespace

// Three bytes of settings for the file the panel starts from, then five bytes
// per message: its kind and its 32-bit lParam.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  FakeClock clock;
  FakeWindowSystem windows(clock);
  windows.AddWindow(kDialog, FakeWindow{.clientRect = {0, 0, 291, 142}});
  MemorySettingsStorage storage;
  storage.file = "DrawMode=" + std::to_string(data[0] % 3) + "\nStartTime=" + std::to_string(data[1]) +
                 "\nFrameRate=" + std::to_string(data[2] % 4) + "\n";
  ObjectCountingCanvas canvas;
  Settings settings;
  SettingsPanel panel(settings, storage, windows, canvas);

  panel.HandleDialogMessage(kDialog, msg::kInitDialog, 0, 0);
  if (!InRange(settings)) __builtin_trap();
  bool painted = false;
  for (std::size_t at = 3; at + kEventBytes <= size && !windows.quitPosted; at += kEventBytes) {
    static constexpr std::array<std::uint32_t, 4> kMessages{msg::kMouseMove, msg::kLButtonDown, msg::kLButtonUp,
                                                            msg::kPaint};
    const std::uint32_t message = kMessages[data[at] % kMessages.size()];
    const Settings before = settings;
    panel.HandleDialogMessage(kDialog, message, message == msg::kLButtonDown ? 1 : 0, LParam(data + at + 1));
    painted = painted || message == msg::kPaint;

    const PanelState& state = panel.State();
    if (!InRange(settings)) __builtin_trap();
    // Before the first paint the pointer hits nothing.
    if (!painted && (!SameUserSettings(before, settings) || state.HoverItem != 0)) __builtin_trap();
    if (!HitTableIntact(state, painted)) __builtin_trap();
    if (state.HoverItem != 0 && (state.HoverItem < kDrawModeSlider || state.HoverItem > kCancelButton)) __builtin_trap();
    if (state.DragItem != 0 && !IsSlider(state.DragItem)) __builtin_trap();
    if (canvas.LiveCount() != 0) __builtin_trap();
  }

  if (windows.quitPosted && storage.commits == 1) {
    Settings reread;
    ReadSettingsFile(reread, storage);
    if (!SameUserSettings(reread, settings)) __builtin_trap();
  }
  return 0;
}
