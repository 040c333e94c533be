#pragma once
#include <array>
#include <cstdint>

#include "sim/run_parameters.h"
#include "sim/user_settings.h"

// The settings panel's controls, where they are and what their positions
// mean, in client pixels.

struct HitRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// HitTable entries; 1, 2 and 8 are never written and never match.
inline constexpr std::int32_t kDrawModeSlider = 3;
inline constexpr std::int32_t kStartTimeSlider = 4;
inline constexpr std::int32_t kFrameRateSlider = 5;
inline constexpr std::int32_t kSetButton = 6;
inline constexpr std::int32_t kCancelButton = 7;

inline constexpr HitRect kDrawModeRect{100, 44, 150, 16};
inline constexpr HitRect kStartTimeRect{100, 64, 150, 16};
inline constexpr HitRect kFrameRateRect{100, 84, 150, 16};
inline constexpr HitRect kSetRect{50, 110, 100, 20};
inline constexpr HitRect kCancelRect{180, 110, 100, 20};

// The stretch between a slider's end caps, over which the pointer sets the value.
inline constexpr std::int32_t kSlideFirstX = 108;
inline constexpr std::int32_t kSlideLastX = 242;

struct PanelState {
  std::array<HitRect, 8> HitTable{};  // entry n at index n - 1
  std::int32_t HoverItem = 0;         // entry under the pointer, 0 for none
  std::int32_t DragItem = 0;          // slider being dragged, 0 for none
};

void StoreHitRect(PanelState& panel, std::int32_t number, std::int32_t left, std::int32_t top, std::int32_t width,
                  std::int32_t height);

// The first entry whose rectangle holds (x, y) strictly inside; 0 for none.
std::int32_t HitTest(const PanelState& panel, std::int32_t x, std::int32_t y);

// A slider and the setting it edits. Its knob and the pointer's stretch span
// the setting's range as the settings table gives it; a backwards slider has
// the setting's most at its left end. A slider that switches halfway takes
// the value nearest the pointer, the others the value whose column it has
// reached.
struct PanelSlider {
  std::int32_t entry;
  const UserSetting* setting;
  bool backwards;
  bool switchesHalfway;
};

inline constexpr std::array<PanelSlider, 3> kPanelSliders{{
    {kDrawModeSlider, &SettingOfKey("DrawMode"), false, true},
    {kStartTimeSlider, &SettingOfKey("StartTime"), false, false},
    {kFrameRateSlider, &SettingOfKey("FrameRate"), true, true},
}};

constexpr bool EverySliderSpansTwoValuesOrMore() {
  for (const PanelSlider& slider : kPanelSliders) {
    if (slider.setting->most <= slider.setting->least) return false;
  }
  return true;
}
static_assert(EverySliderSpansTwoValuesOrMore(), "a slider's setting has at least two values");

bool IsSlider(std::int32_t entry);

// The slider's knob position, 0 to 100.
std::int32_t SliderPercent(std::int32_t entry, const Settings& settings);

// Sets the slider's setting from a pointer at x, kSlideFirstX <= x <= kSlideLastX.
void SetSliderFromX(std::int32_t entry, std::int32_t x, Settings& settings);

// One step as a press on the left or the right end cap makes it, within the setting's range.
void StepSliderLeft(std::int32_t entry, Settings& settings);
void StepSliderRight(std::int32_t entry, Settings& settings);
