/*
 * Turns pointer moves, presses and releases into slider changes and tells the caller whether to
 * repaint, save or close. A press on a slider's track sets DragItem, moves keep changing that
 * slider while the pointer stays on it, and a release clears DragItem.
 */
#include "settings/panel_mouse.h"

namespace {

bool InSlideStretch(std::int32_t x) { return kSlideFirstX <= x && x <= kSlideLastX; }

}  // namespace

bool MovePointer(PanelState& panel, Settings& settings, std::int32_t x, std::int32_t y) {
  const std::int32_t item = HitTest(panel, x, y);
  bool repaint = false;
  // Zero stands for no item in both values, so without the first test a pointer over nothing would
  // pass for a drag.
  if (item != 0 && item == panel.DragItem) {
    // Over the slider's own end caps the drag waits, keeping its value.
    if (InSlideStretch(x)) {
      SetSliderFromX(item, x, settings);
      repaint = true;
    }
  } else {
    // Leaving the slider ends the drag; coming back with the button still down does not resume it.
    panel.DragItem = 0;
  }
  if (item != panel.HoverItem) {
    panel.HoverItem = item;
    repaint = true;
  }
  return repaint;
}

PressOutcome PressButton(PanelState& panel, Settings& settings, std::int32_t x, std::int32_t y) {
  const std::int32_t item = HitTest(panel, x, y);
  if (item == kSetButton) return PressOutcome::Save;
  if (item == kCancelButton) return PressOutcome::Cancel;
  if (!IsSlider(item)) return PressOutcome::Nothing;
  if (x < kSlideFirstX) {
    StepSliderLeft(item, settings);
  } else if (x > kSlideLastX) {
    StepSliderRight(item, settings);
  } else {
    SetSliderFromX(item, x, settings);
    panel.DragItem = item;
  }
  return PressOutcome::Repaint;
}

void ReleaseButton(PanelState& panel) { panel.DragItem = 0; }
