/*
 * Checks the panel's mouse rules with no window and no canvas: hit testing, slider arithmetic,
 * button presses and drags act directly on a PanelState and a Settings. PaintedPanel fills the hit
 * table by hand, because hit testing reads the rectangles that a paint stores. The table tests
 * give each case its own state, while RunScript carries one panel and one Settings through a
 * sequence of events, so that the hover and drag left by one event decide what the next one does.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "settings/panel_layout.h"
#include "settings/panel_mouse.h"

namespace {

// The HitTable as every paint leaves it.
PanelState PaintedPanel() {
  PanelState panel;
  for (const auto& [entry, r] : {std::pair{kDrawModeSlider, kDrawModeRect}, std::pair{kStartTimeSlider, kStartTimeRect},
                                 std::pair{kFrameRateSlider, kFrameRateRect}, std::pair{kSetButton, kSetRect},
                                 std::pair{kCancelButton, kCancelRect}}) {
    // An entry number is one above its index in HitTable, so indices 0, 1 and 7 are skipped here
    // and keep the state they were constructed with.
    StoreHitRect(panel, entry, r.left, r.top, r.width, r.height);
  }
  return panel;
}

// A row in the middle of the slider: DrawMode is hit from y 45 to 59, so 52 lies halfway, and the
// next two sliders follow 20 lower each. Anything but the first two entries gets FrameRate's row,
// so pass slider entries only.
std::int32_t RowOf(std::int32_t slider) { return slider == kDrawModeSlider ? 52 : slider == kStartTimeSlider ? 72 : 92; }

TEST(PanelHitTest, HitsOnlyStrictlyInsideAControl) {
  const PanelState panel = PaintedPanel();
  struct Case {
    std::int32_t x, y, entry;
  };
  // The points straddle the edges. A slider starts at x 100 and is 150 wide, so 101 and 249 hit
  // while 100 and 250 miss. SET ends at 150 and Cancel starts at 180, so 150 misses and 181 hits.
  // Rows 60 to 64 are the gap between two sliders, both edges included.
  const Case cases[] = {
      {101, 45, kDrawModeSlider}, {249, 59, kDrawModeSlider}, {100, 50, 0},   {250, 50, 0},
      {150, 44, 0},               {150, 60, 0},               {150, 64, 0},   {150, 65, kStartTimeSlider},
      {150, 99, kFrameRateSlider}, {150, 100, 0},             {51, 111, kSetButton}, {149, 129, kSetButton},
      {150, 120, 0},              {181, 120, kCancelButton},  {279, 129, kCancelButton}, {280, 120, 0},
      {0, 0, 0},                  {65535, 65535, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(HitTest(panel, c.x, c.y), c.entry) << c.x << "," << c.y;
  for (std::size_t unused : {0u, 1u, 7u}) {
    EXPECT_EQ(panel.HitTable[unused].width, 0);
    EXPECT_EQ(panel.HitTable[unused].height, 0);
  }
}

// Before a paint the rectangles are empty, and a strict comparison finds no point inside an empty
// rectangle, not even its own corner at 0,0.
TEST(PanelHitTest, AnUnpaintedPanelHitsNothing) {
  const PanelState panel;
  EXPECT_EQ(HitTest(panel, 150, 52), 0);
  EXPECT_EQ(HitTest(panel, 0, 0), 0);
}

TEST(PanelSliders, KnobPercentFollowsEachSetting) {
  struct Case {
    std::int32_t slider, value, percent;
  };
  // The percentage is truncated, not rounded: StartTime 30 gives (30 - 5) * 100 / 95 = 26.3, so
  // 26, and 99 gives 98.9, so 98. FrameRate counts from its other end, so 0 puts the knob at 100.
  const Case cases[] = {
      {kDrawModeSlider, 0, 0},    {kDrawModeSlider, 1, 100},  {kStartTimeSlider, 5, 0},  {kStartTimeSlider, 6, 1},
      {kStartTimeSlider, 30, 26}, {kStartTimeSlider, 99, 98}, {kStartTimeSlider, 100, 100},
      {kFrameRateSlider, 0, 100}, {kFrameRateSlider, 1, 50},  {kFrameRateSlider, 2, 0},
  };
  for (const Case& c : cases) {
    Settings settings;
    if (c.slider == kDrawModeSlider) settings.DrawMode = c.value;
    if (c.slider == kStartTimeSlider) settings.StartTime = c.value;
    if (c.slider == kFrameRateSlider) settings.FrameRate = c.value;
    EXPECT_EQ(SliderPercent(c.slider, settings), c.percent) << c.slider << " at " << c.value;
  }
}

// Reads back the setting that belongs to the slider; as in RowOf, the last branch takes FrameRate
// for anything else.
std::int32_t ValueOf(std::int32_t slider, const Settings& settings) {
  return slider == kDrawModeSlider ? settings.DrawMode
         : slider == kStartTimeSlider ? settings.StartTime
                                      : settings.FrameRate;
}

TEST(PanelSliders, APressSetsOrStepsTheValueByWhereItFalls) {
  struct Case {
    std::int32_t slider, before, x, after;
    bool drags;
  };
  // The StartTime results in the stretch equal 5 + (x - 108) * 95 / 134, cut to a whole number: x
  // 141 gives 33 * 95 / 134 = 23.4, hence 28, and only x 242 reaches 100.
  const Case cases[] = {
      // DrawMode: the middle stretch switches at 175.
      {kDrawModeSlider, 1, 107, 0, false}, {kDrawModeSlider, 0, 107, 0, false},
      {kDrawModeSlider, 1, 108, 0, true},  {kDrawModeSlider, 1, 174, 0, true},
      {kDrawModeSlider, 0, 175, 1, true},  {kDrawModeSlider, 0, 242, 1, true},
      {kDrawModeSlider, 0, 243, 1, false}, {kDrawModeSlider, 1, 249, 1, false},
      // StartTime: truncated over 134 pixels; the caps step by one within 5 to 100.
      {kStartTimeSlider, 30, 107, 29, false}, {kStartTimeSlider, 5, 101, 5, false},
      {kStartTimeSlider, 50, 108, 5, true},   {kStartTimeSlider, 50, 109, 5, true},
      {kStartTimeSlider, 50, 110, 6, true},   {kStartTimeSlider, 50, 141, 28, true},
      {kStartTimeSlider, 50, 241, 99, true},  {kStartTimeSlider, 50, 242, 100, true},
      {kStartTimeSlider, 30, 243, 31, false}, {kStartTimeSlider, 100, 249, 100, false},
      // FrameRate runs backwards: 2 up to 141, 1 from 142 to 208, 0 from 209.
      {kFrameRateSlider, 0, 107, 1, false},  {kFrameRateSlider, 2, 107, 2, false},
      {kFrameRateSlider, 0, 108, 2, true},   {kFrameRateSlider, 0, 141, 2, true},
      {kFrameRateSlider, 0, 142, 1, true},   {kFrameRateSlider, 0, 208, 1, true},
      {kFrameRateSlider, 2, 209, 0, true},   {kFrameRateSlider, 2, 242, 0, true},
      {kFrameRateSlider, 2, 243, 1, false},  {kFrameRateSlider, 0, 249, 0, false},
  };
  for (const Case& c : cases) {
    // A new panel per case keeps DragItem at 0 beforehand, so the check below sees only what this
    // press did.
    PanelState panel = PaintedPanel();
    Settings settings;
    if (c.slider == kDrawModeSlider) settings.DrawMode = c.before;
    if (c.slider == kStartTimeSlider) settings.StartTime = c.before;
    if (c.slider == kFrameRateSlider) settings.FrameRate = c.before;
    // A press on a slider asks for a repaint even if the value stays put, as on the left cap with
    // StartTime already at 5.
    EXPECT_EQ(PressButton(panel, settings, c.x, RowOf(c.slider)), PressOutcome::Repaint);
    EXPECT_EQ(ValueOf(c.slider, settings), c.after) << c.slider << " from " << c.before << " at x " << c.x;
    EXPECT_EQ(panel.DragItem, c.drags ? c.slider : 0) << c.slider << " at x " << c.x;
  }
}

// Walks the settings table: each setting has one slider, whose stretch gives
// every value of the setting's range and nothing outside it, in one direction,
// whose knob spans 0 to 100 over it, and whose end caps step by one towards
// their own end and stop there.
TEST(PanelSliders, EachSliderSpansItsSettingsRange) {
  // Taken by reference because the sliders are matched by the address of their table entry; the
  // address of a copy would match none.
  for (const UserSetting& setting : kUserSettings) {
    SCOPED_TRACE(std::string(setting.key));
    const auto slider = std::find_if(kPanelSliders.begin(), kPanelSliders.end(),
                                     [&](const PanelSlider& s) { return s.setting == &setting; });
    ASSERT_NE(slider, kPanelSliders.end());
    EXPECT_EQ(std::count_if(kPanelSliders.begin(), kPanelSliders.end(),
                            [&](const PanelSlider& s) { return s.setting == &setting; }),
              1);
    const std::int32_t entry = slider->entry;
    // Starts from default settings on every call, so the result depends on x alone and not on an
    // earlier position.
    const auto valueAt = [&](std::int32_t x) {
      Settings settings;
      SetSliderFromX(entry, x, settings);
      return settings.*setting.field;
    };
    const std::int32_t leftEnd = valueAt(kSlideFirstX);
    const std::int32_t rightEnd = valueAt(kSlideLastX);
    EXPECT_EQ(std::min(leftEnd, rightEnd), setting.least);
    EXPECT_EQ(std::max(leftEnd, rightEnd), setting.most);
    // FrameRate falls from 2 to 0 as x grows, giving -1; multiplying differences by this lets one
    // check serve rising and falling sliders.
    const std::int32_t direction = rightEnd > leftEnd ? 1 : -1;

    std::set<std::int32_t> reached;
    std::int32_t previous = leftEnd;
    for (std::int32_t x = kSlideFirstX; x <= kSlideLastX; ++x) {
      const std::int32_t value = valueAt(x);
      ASSERT_GE(value, setting.least) << "x " << x;
      ASSERT_LE(value, setting.most) << "x " << x;
      ASSERT_GE((value - previous) * direction, 0) << "x " << x;
      previous = value;
      reached.insert(value);
    }
    // The values are whole numbers already proven to lie within the range, so a count of most -
    // least + 1 means that none was skipped.
    EXPECT_EQ(reached.size(), static_cast<std::size_t>(setting.most - setting.least + 1));

    const auto percentOf = [&](std::int32_t value) {
      Settings settings;
      settings.*setting.field = value;
      return SliderPercent(entry, settings);
    };
    EXPECT_EQ(percentOf(leftEnd), 0);
    EXPECT_EQ(percentOf(rightEnd), 100);
    // The knob need not move for every step in value, but it must not move the wrong way.
    for (std::int32_t value = setting.least; value < setting.most; ++value) {
      EXPECT_GE((percentOf(value + 1) - percentOf(value)) * direction, 0) << value;
    }

    // From the far end, each press on a cap moves one value until the cap's own end.
    const PanelState painted = PaintedPanel();
    const HitRect& r = painted.HitTable[static_cast<std::size_t>(entry - 1)];
    const std::int32_t row = r.top + r.height / 2;
    // Four pixels beyond either end of the stretch lies on a cap. Each cap starts from the
    // opposite end, so StartTime needs 95 presses to get across.
    for (const auto& [capX, end, start] : {std::tuple{kSlideFirstX - 4, leftEnd, rightEnd},
                                            std::tuple{kSlideLastX + 4, rightEnd, leftEnd}}) {
      PanelState panel = painted;
      Settings settings;
      settings.*setting.field = start;
      const std::int32_t towards = end > start ? 1 : -1;
      for (std::int32_t expected = start; expected != end;) {
        expected += towards;
        EXPECT_EQ(PressButton(panel, settings, capX, row), PressOutcome::Repaint);
        ASSERT_EQ(settings.*setting.field, expected) << "cap at x " << capX;
      }
      // One press more than needed: the value must stay at the end instead of leaving the range or
      // wrapping round.
      PressButton(panel, settings, capX, row);
      EXPECT_EQ(settings.*setting.field, end) << "cap at x " << capX;
      EXPECT_EQ(panel.DragItem, 0);
    }
  }
}

TEST(PanelButtons, PressesOnTheButtonsAndElsewhere) {
  PanelState panel = PaintedPanel();
  Settings settings;
  EXPECT_EQ(PressButton(panel, settings, 100, 120), PressOutcome::Save);
  EXPECT_EQ(PressButton(panel, settings, 200, 120), PressOutcome::Cancel);
  // x 50 is SET's own left edge, which does not count as inside.
  EXPECT_EQ(PressButton(panel, settings, 50, 120), PressOutcome::Nothing);
  EXPECT_EQ(PressButton(panel, settings, 20, 50), PressOutcome::Nothing);
  EXPECT_EQ(settings.StartTime, 30);
  EXPECT_EQ(panel.DragItem, 0);
}

// One mouse event of a script and what must follow from it.
struct Step {
  enum Kind { Move, Press, Release } kind;
  std::int32_t x, y;
  bool repaint;  // for moves
  // What the state must be after the event; hover and drag are entry numbers, with 0 for none.
  std::int32_t startTime, hover, drag;
};

// Plays the steps on one painted panel, starting from StartTime 30 with no hover and no drag.
// Steps are numbered from 1 in failure messages.
void RunScript(const char* what, const std::vector<Step>& steps) {
  PanelState panel = PaintedPanel();
  Settings settings;
  int number = 0;
  for (const Step& step : steps) {
    ++number;
    if (step.kind == Step::Move) {
      EXPECT_EQ(MovePointer(panel, settings, step.x, step.y), step.repaint) << what << ", step " << number;
    } else if (step.kind == Step::Press) {
      // The outcome is not compared here, so the repaint field of a press or release step has no
      // effect.
      PressButton(panel, settings, step.x, step.y);
    } else {
      ReleaseButton(panel);
    }
    EXPECT_EQ(settings.StartTime, step.startTime) << what << ", step " << number;
    EXPECT_EQ(panel.HoverItem, step.hover) << what << ", step " << number;
    EXPECT_EQ(panel.DragItem, step.drag) << what << ", step " << number;
  }
}

TEST(PanelMouse, ScriptsOfMovesPressesAndReleases) {
  constexpr std::int32_t y = 72;  // StartTime's row
  constexpr auto S = kStartTimeSlider;
  RunScript("hover follows the pointer, repainting once per change",
            {{Step::Move, 20, 20, false, 30, 0, 0},
             {Step::Move, 150, y, true, 30, S, 0},
             {Step::Move, 160, y, false, 30, S, 0},
             {Step::Move, 150, 52, true, 30, kDrawModeSlider, 0},
             {Step::Move, 100, 120, true, 30, kSetButton, 0},
             {Step::Move, 20, 20, true, 30, 0, 0}});
  // The fourth step moves only in y, so the value stays 70 and a repaint is still expected. After
  // the release the pointer is still over the slider, yet x 120 changes nothing.
  RunScript("a drag repaints on every move in the stretch, changed or not",
            {{Step::Move, 150, y, true, 30, S, 0},
             {Step::Press, 150, y, false, 34, S, S},
             {Step::Move, 200, y, true, 70, S, S},
             {Step::Move, 200, y + 1, true, 70, S, S},
             {Step::Release, 200, y, false, 70, S, 0},
             {Step::Move, 120, y, false, 70, S, 0}});
  // Both 245 and 104 are on caps, inside the slider but outside its stretch: the value holds at 41
  // and the drag survives. Returning to 109 sets 5 without a new press.
  RunScript("a drag over its own end cap waits and goes on",
            {{Step::Press, 150, y, false, 34, 0, S},
             {Step::Move, 160, y, true, 41, S, S},
             {Step::Move, 245, y, false, 41, S, S},
             {Step::Move, 104, y, false, 41, S, S},
             {Step::Move, 109, y, true, 5, S, S}});
  // Row y + 20 belongs to FrameRate, so the hover moves there and DragItem is cleared. Coming back
  // to StartTime only hovers, and the value stays 34.
  RunScript("a drag that leaves the slider ends for good",
            {{Step::Move, 150, y, true, 30, S, 0},
             {Step::Press, 150, y, false, 34, S, S},
             {Step::Move, 150, y + 20, true, 34, kFrameRateSlider, 0},
             {Step::Move, 200, y, true, 34, S, 0},
             {Step::Move, 220, y, false, 34, S, 0}});
  // Row 64 is the slider's top edge and hits nothing, which is enough to end the drag.
  RunScript("a drag that leaves through the slider's edge ends as well",
            {{Step::Move, 150, y, true, 30, S, 0},
             {Step::Press, 150, y, false, 34, S, S},
             {Step::Move, 150, 64, true, 34, 0, 0},
             {Step::Move, 150, y, true, 34, S, 0}});
  // The press sets DragItem but leaves HoverItem at 0; the hover follows with the next move.
  RunScript("a press with no move before it drags all the same",
            {{Step::Press, 200, y, false, 70, 0, S},
             {Step::Move, 202, y, true, 71, S, S}});
}

}  // namespace
