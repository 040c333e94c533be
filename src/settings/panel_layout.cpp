/*
 * Translates between pointer positions, panel entries and setting values. Painting stores each
 * control's rectangle through StoreHitRect and HitTest reads them back, so a control can be hit
 * only once the panel has been painted. The slider functions find their row in kPanelSliders by
 * entry and reach the setting through its member pointer, changing nothing when the entry is no
 * slider.
 */
#include "settings/panel_layout.h"

#include <algorithm>

void StoreHitRect(PanelState& panel, std::int32_t number, std::int32_t left, std::int32_t top, std::int32_t width,
                  std::int32_t height) {
  // Entries count from 1; at() throws for a number outside 1 to 8 instead of writing past the
  // table.
  panel.HitTable.at(static_cast<std::size_t>(number - 1)) = {left, top, width, height};
}

std::int32_t HitTest(const PanelState& panel, std::int32_t x, std::int32_t y) {
  for (std::size_t i = 0; i < panel.HitTable.size(); ++i) {
    const HitRect& r = panel.HitTable[i];
    // In 64 bits, so that no rectangle's far edge can overflow.
    const std::int64_t right = static_cast<std::int64_t>(r.left) + r.width;
    const std::int64_t bottom = static_cast<std::int64_t>(r.top) + r.height;
    // The edges themselves miss: left 100 and width 150 match x from 101 to 249. An unwritten,
    // all-zero rectangle therefore holds no point.
    if (r.left < x && x < right && r.top < y && y < bottom) return static_cast<std::int32_t>(i + 1);
  }
  return 0;
}

namespace {

const PanelSlider* FindSlider(std::int32_t entry) {
  for (const PanelSlider& slider : kPanelSliders) {
    if (slider.entry == entry) return &slider;
  }
  return nullptr;
}

}  // namespace

bool IsSlider(std::int32_t entry) { return FindSlider(entry) != nullptr; }

std::int32_t SliderPercent(std::int32_t entry, const Settings& settings) {
  const PanelSlider* slider = FindSlider(entry);
  if (slider == nullptr) return 0;
  const UserSetting& setting = *slider->setting;
  // The division truncates: in a range of 0 to 3, value 1 gives 33, or 67 on a backwards slider.
  const std::int32_t percent = (100 * (settings.*setting.field) - 100 * setting.least) / (setting.most - setting.least);
  return slider->backwards ? 100 - percent : percent;
}

void SetSliderFromX(std::int32_t entry, std::int32_t x, Settings& settings) {
  const PanelSlider* slider = FindSlider(entry);
  if (slider == nullptr) return;
  const UserSetting& setting = *slider->setting;
  const std::int32_t span = setting.most - setting.least;
  constexpr std::int32_t kStretch = kSlideLastX - kSlideFirstX;
  // Half a value's share of the stretch moves each switch to halfway between two values.
  const std::int32_t reach = x - kSlideFirstX + (slider->switchesHalfway ? kStretch / (2 * span) : 0);
  // For a span of 2, switching halfway adds 134 / 4 = 33: x = 141 gives 66 * 2 / 134 = 0, x = 142
  // gives 1, and x = 242 still gives 2.
  const std::int32_t steps = reach * span / kStretch;
  settings.*setting.field = slider->backwards ? setting.most - steps : setting.least + steps;
}

// A press on an end cap steps the value towards that end's and stops there.
void StepSliderLeft(std::int32_t entry, Settings& settings) {
  const PanelSlider* slider = FindSlider(entry);
  if (slider == nullptr) return;
  const UserSetting& setting = *slider->setting;
  std::int32_t& value = settings.*setting.field;
  value = slider->backwards ? std::min(value + 1, setting.most) : std::max(value - 1, setting.least);
}

void StepSliderRight(std::int32_t entry, Settings& settings) {
  const PanelSlider* slider = FindSlider(entry);
  if (slider == nullptr) return;
  const UserSetting& setting = *slider->setting;
  std::int32_t& value = settings.*setting.field;
  value = slider->backwards ? std::max(value - 1, setting.least) : std::min(value + 1, setting.most);
}
