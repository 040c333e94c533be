/*
 * Maps the settings panel's pixels to controls and slider positions to settings values, and back.
 * Rectangles are stored under entry numbers starting at 1, which leaves 0 free to mean no entry.
 */
#include "settings/panel_layout.h"

#include <algorithm>

void StoreHitRect(PanelState& panel, std::int32_t number, std::int32_t left, std::int32_t top, std::int32_t width,
                  std::int32_t height) {
  // A number outside 1 to 8 makes at() throw; 0 wraps to a huge index and throws as well.
  panel.HitTable.at(static_cast<std::size_t>(number - 1)) = {left, top, width, height};
}

std::int32_t HitTest(const PanelState& panel, std::int32_t x, std::int32_t y) {
  for (std::size_t i = 0; i < panel.HitTable.size(); ++i) {
    const HitRect& r = panel.HitTable[i];
    // In 64 bits, so that no rectangle's far edge can overflow.
    const std::int64_t right = static_cast<std::int64_t>(r.left) + r.width;
    const std::int64_t bottom = static_cast<std::int64_t>(r.top) + r.height;
    // Strict comparisons keep an unwritten, zero-sized entry from matching. With left 100 and
    // width 150, x matches from 101 to 249.
    if (r.left < x && x < right && r.top < y && y < bottom) return static_cast<std::int32_t>(i + 1);
  }
  return 0;
}

// Relies on the three slider numbers being consecutive.
bool IsSlider(std::int32_t entry) { return entry >= kDrawModeSlider && entry <= kFrameRateSlider; }

std::int32_t SliderPercent(std::int32_t slider, const Settings& settings) {
  switch (slider) {
    case kDrawModeSlider: return 100 * settings.DrawMode;
    // Maps 5 to 100 onto 0 to 100: a start time of 50 gives 4500 / 95 = 47.
    case kStartTimeSlider: return (100 * settings.StartTime - 500) / 95;
    // Runs backwards: 0, 1 and 2 give 100, 50 and 0.
    case kFrameRateSlider: return 100 - (100 * settings.FrameRate) / 2;
    default: return 0;
  }
}

void SetSliderFromX(std::int32_t slider, std::int32_t x, Settings& settings) {
  switch (slider) {
    // The offset 41 puts the switch at mid-track: x = 174 gives 0 and 175 gives 1.
    case kDrawModeSlider: settings.DrawMode = (x - 41) / 134; break;
    case kStartTimeSlider: settings.StartTime = 5 + (x - 108) * 95 / 134; break;
    // Division truncates toward zero, so x up to 141 gives 2, 142 to 208 gives 1, and 209 onward
    // gives 0.
    case kFrameRateSlider: settings.FrameRate = 2 + (75 - x) * 2 / 134; break;
    default: break;
  }
}

void StepSliderLeft(std::int32_t slider, Settings& settings) {
  switch (slider) {
    case kDrawModeSlider: settings.DrawMode = std::max(settings.DrawMode - 1, 0); break;
    case kStartTimeSlider: settings.StartTime = std::max(settings.StartTime - 1, 5); break;
    // Left raises this value, because its knob position falls as the setting grows.
    case kFrameRateSlider: settings.FrameRate = std::min(settings.FrameRate + 1, 2); break;
    default: break;
  }
}

void StepSliderRight(std::int32_t slider, Settings& settings) {
  switch (slider) {
    case kDrawModeSlider: settings.DrawMode = std::min(settings.DrawMode + 1, 1); break;
    case kStartTimeSlider: settings.StartTime = std::min(settings.StartTime + 1, 100); break;
    case kFrameRateSlider: settings.FrameRate = std::max(settings.FrameRate - 1, 0); break;
    default: break;
  }
}
