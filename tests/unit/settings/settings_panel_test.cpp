/*
 * Drives SettingsPanel through its dialog messages, with fakes for the window system, the storage
 * and the surfaces. Most of the tests queue messages as steps and let DialogBoxParam deliver them
 * until one ends the dialog; others call HandleDialogMessage directly to see a single return value
 * or canvas call. Presses find controls only after a paint has filled the hit table, so the
 * scripts begin with a paint unless its absence is the point. Outcomes are read from the result,
 * the settings, the stored file, the quit request and the paint count.
 */
#include <gtest/gtest.h>

#include "fakes/fake_clock.h"
#include "fakes/fake_window_surfaces.h"
#include "fakes/fake_window_system.h"
#include "fakes/memory_settings_storage.h"
#include "fakes/recording_canvas.h"
#include "platform/dpi_scale.h"
#include "platform/messages.h"
#include "platform/soft/canvas/soft_canvas.h"
#include "settings/settings_panel.h"

namespace {

constexpr std::uintptr_t kLeftButtonFlag = 1;  // MK_LBUTTON

// Packs a position as mouse messages carry it, x in the low 16 bits and y in the next 16. Both
// must lie within 0 to 65535, since a larger or negative x would spill into y. Widening y first
// keeps the shift from overflowing 32 bits.
std::intptr_t At(std::int32_t x, std::int32_t y) { return static_cast<std::intptr_t>(y) << 16 | x; }

// The order of the members matters: each is built from ones declared above it, ending with the
// panel, which edits the very Settings object the tests inspect.
struct PanelDialog : testing::Test {
  PanelDialog() { windows.dialogClientRect = {0, 0, 291, 142}; }

  // Runs the panel as the host does, with `steps` arriving while it is open.
  std::intptr_t Run(std::deque<IdleStep> steps) {
    // Replaces whatever steps were queued. The last one should end the dialog, and its result is
    // what DialogBoxParam returns.
    windows.dialogSteps = std::move(steps);
    return windows.DialogBoxParam(windows.OwnModule(), 2003, kNoWindow, panel);
  }
  IdleStep Input(std::uint32_t message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0) {
    return windows.DialogInput(message, wParam, lParam);
  }

  FakeClock clock;
  FakeWindowSystem windows{clock};
  MemorySettingsStorage storage;
  FakeWindowSurfaces surfaces{windows};
  SoftCanvas canvas{&surfaces};
  Settings settings;
  SettingsPanel panel{settings, storage, windows, canvas};
};

TEST_F(PanelDialog, ReturnsTrueOnlyForStartTheEraseAndItsOwnCommands) {
  const WindowHandle dialog = windows.AddWindow(0x5000, FakeWindow{.clientRect = {0, 0, 291, 142}});
  struct Case {
    std::uint32_t message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
    std::intptr_t result;
  };
  // One panel takes these in order, so the start message comes first and the two ending commands
  // last. The last command has a bit set above the low 16, where the id is, and must still be
  // recognised as Cancel.
  const Case cases[] = {
      {msg::kInitDialog, 0, 0, 1},           {msg::kPaint, 0, 0, 0},
      {msg::kEraseBkgnd, 0x7000, 0, 1},  // the paint covers the client area
      {msg::kMouseMove, 0, At(150, 72), 0},  {msg::kLButtonDown, kLeftButtonFlag, At(150, 72), 0},
      {msg::kLButtonUp, 0, At(150, 72), 0},  {msg::kCommand, 1000, 0, 0},
      {msg::kTimer, 1, 0, 0},                {msg::kClose, 0, 0, 0},
      {msg::kCommand, msg::kIdOk, 0, 1},     {msg::kCommand, 0x10000 | msg::kIdCancel, 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(panel.HandleDialogMessage(dialog, c.message, c.wParam, c.lParam), c.result) << c.message;
  }
}

TEST_F(PanelDialog, StartsFromTheValidatedFileAndHitsNothingBeforeItsFirstPaint) {
  // FrameRate 9 is out of range and ends up as 0, not as the nearest allowed value 2, while the
  // valid StartTime beside it is kept.
  storage.file = "StartTime=70\nFrameRate=9\n";
  const std::intptr_t result = Run({Input(msg::kLButtonDown, kLeftButtonFlag, At(100, 120)),
                                    Input(msg::kCommand, msg::kIdCancel)});
  EXPECT_EQ(result, static_cast<std::intptr_t>(msg::kIdCancel));
  EXPECT_EQ(settings.StartTime, 70);
  EXPECT_EQ(settings.FrameRate, 0);
  EXPECT_EQ(settings.LaunchIntervalMin, 63);
  EXPECT_EQ(storage.commits, 0);  // the press on SET before any paint hit nothing
  EXPECT_FALSE(windows.quitPosted);
}

TEST_F(PanelDialog, EnterEscAndTheCloseBoxEndItWithoutSaving) {
  for (std::uintptr_t command : {msg::kIdOk, msg::kIdCancel}) {
    // Each command gets its own window system, storage and settings, so a quit or a commit from
    // one round cannot show up in the other.
    FakeWindowSystem fresh{clock};
    MemorySettingsStorage untouched;
    Settings edited;
    SettingsPanel closing{edited, untouched, fresh, canvas};
    fresh.dialogSteps = {fresh.DialogInput(msg::kPaint), fresh.DialogInput(msg::kLButtonDown, 1, At(245, 72)),
                         fresh.DialogInput(msg::kCommand, command)};
    EXPECT_EQ(fresh.DialogBoxParam(0x400000, 2003, kNoWindow, closing), static_cast<std::intptr_t>(command));
    // The press at x 245 is on the right cap and steps 30 to 31. The edit stays in memory although
    // nothing is written to storage.
    EXPECT_EQ(edited.StartTime, 31);
    EXPECT_EQ(untouched.commits, 0);
    EXPECT_FALSE(fresh.quitPosted);
  }
}

TEST_F(PanelDialog, SetSavesTheEditsEndsWithTheKeyStateAndQuits) {
  // With the default 30, the cap press at x 104 gives 29, and x 150 falls in FrameRate's middle
  // section from 142 to 208, giving 1. The press on SET ends the dialog by itself, with no release
  // needed.
  const std::intptr_t result = Run({Input(msg::kPaint),
                                    Input(msg::kLButtonDown, kLeftButtonFlag, At(175, 52)),  // DrawMode 1
                                    Input(msg::kLButtonDown, kLeftButtonFlag, At(104, 72)),  // StartTime 29
                                    Input(msg::kLButtonDown, kLeftButtonFlag, At(150, 92)),  // FrameRate 1
                                    Input(msg::kLButtonUp, 0, At(150, 92)),
                                    Input(msg::kLButtonDown, kLeftButtonFlag, At(100, 120))});
  // The result is the wParam of the press on SET, here just the left button flag.
  EXPECT_EQ(result, 1);
  ASSERT_TRUE(storage.file);
  EXPECT_NE(storage.file->find("DrawMode=1\nStartTime=29\nFrameRate=1\n"), std::string::npos) << *storage.file;
  EXPECT_TRUE(windows.quitPosted);
  EXPECT_EQ(windows.quitCode, 0);
  EXPECT_TRUE(windows.messageBoxes.empty());
}

TEST_F(PanelDialog, SetEndsThePanelEvenWhenSavingFails) {
  // Makes a write fail partway through the save. The user gets one message box, no file is left
  // behind, and the dialog still ends and quits.
  storage.failWriteNumber = 2;
  const std::intptr_t result =
      Run({Input(msg::kPaint), Input(msg::kLButtonDown, kLeftButtonFlag | 0x0008, At(100, 120))});  // with MK_CONTROL
  // The key state again: 1 for the left button plus 8 for Control.
  EXPECT_EQ(result, 9);
  EXPECT_EQ(windows.messageBoxes.size(), 1u);
  EXPECT_TRUE(windows.quitPosted);
  EXPECT_FALSE(storage.file);
}

TEST_F(PanelDialog, CancelEndsAndQuitsWithoutSaving) {
  // StartTime is edited first, so the absence of a commit shows that Cancel leaves a real change
  // unsaved. Unlike Esc, the button also asks the program to quit.
  const std::intptr_t result = Run({Input(msg::kPaint), Input(msg::kLButtonDown, kLeftButtonFlag, At(245, 72)),
                                    Input(msg::kLButtonDown, kLeftButtonFlag, At(200, 120))});
  EXPECT_EQ(result, 1);
  EXPECT_EQ(storage.commits, 0);
  EXPECT_TRUE(windows.quitPosted);
  EXPECT_EQ(windows.quitCode, 0);
}

TEST_F(PanelDialog, RepaintsOnPaintRequestsChangesOfHoverAndDrags) {
  Run({Input(msg::kPaint),                                  // 1
       Input(msg::kMouseMove, 0, At(150, 72)),              // 2: onto StartTime
       Input(msg::kMouseMove, 0, At(160, 72)),              //    within it: nothing
       Input(msg::kLButtonDown, kLeftButtonFlag, At(160, 72)),  // 3
       Input(msg::kMouseMove, 0, At(159, 72)),              // 4: dragging, value unchanged
       Input(msg::kMouseMove, 0, At(246, 72)),              //    over its cap: nothing
       Input(msg::kLButtonUp, 0, At(246, 72)),
       Input(msg::kMouseMove, 0, At(200, 72)),              //    no drag any more: nothing
       Input(msg::kMouseMove, 0, At(20, 20)),               // 5: off every control
       Input(msg::kCommand, msg::kIdOk)});
  EXPECT_EQ(surfaces.paints, 5);
  // x 160 gives 5 + 52 * 95 / 134, cut to 41, and 159 gives the same. Had the move to 200 after
  // the release still dragged, this would be 70.
  EXPECT_EQ(settings.StartTime, 41);
  EXPECT_EQ(panel.State().HoverItem, 0);
  EXPECT_EQ(panel.State().DragItem, 0);
}

// A paint request is answered inside BeginPaint and EndPaint, so that the
// default handling's own BeginPaint finds nothing left to erase; a repaint
// outside a request draws through the window's context.
TEST(PanelPaintContext, APaintRequestDrawsInsideItsPaintAndARepaintThroughTheWindowContext) {
  FakeClock clock;
  FakeWindowSystem windows{clock};
  MemorySettingsStorage storage;
  RecordingCanvas canvas;
  Settings settings;
  SettingsPanel panel{settings, storage, windows, canvas};
  const WindowHandle dialog = windows.AddWindow(0x5000, FakeWindow{.clientRect = {0, 0, 291, 142}});
  const std::string window = std::to_string(dialog);
  struct Case {
    const char* what;
    std::uint32_t message;
    std::intptr_t lParam;
    std::string opens;
    std::string closes;
  };
  // The order counts: the paint request fills the hit table, without which the move and the press
  // would find no control and repaint nothing.
  const Case cases[] = {
      {"a paint request", msg::kPaint, 0, "BeginPaint " + window, "EndPaint " + window},
      {"a move onto StartTime", msg::kMouseMove, At(150, 72), "GetDC " + window, "ReleaseDC " + window},
      {"a press on its left cap", msg::kLButtonDown, At(103, 72), "GetDC " + window, "ReleaseDC " + window},
  };
  panel.HandleDialogMessage(dialog, msg::kInitDialog, 0, 0);
  for (const Case& c : cases) {
    // Drops the calls of the earlier case, so that front and back are the first and last calls of
    // this message.
    canvas.calls.clear();
    panel.HandleDialogMessage(dialog, c.message, 1, c.lParam);
    ASSERT_GE(canvas.calls.size(), 2u) << c.what;
    const std::string& first = canvas.calls.front();
    // rfind with position 0 looks only at the start of the string, so this means that the call
    // begins with the expected text. What follows the arrow is the context's handle, used below to
    // recognise it.
    ASSERT_EQ(first.rfind(c.opens + " -> #", 0), 0u) << c.what << ": " << first;
    const std::string dc = first.substr(first.find("-> ") + 3);
    // The one copy of the finished picture lands in that context, which is
    // the last thing given back.
    std::vector<std::string> copies;
    // The text after "BitBlt " starts with the destination context. The whole list is compared, so
    // a second copy anywhere would fail as well.
    for (const std::string& call : canvas.calls) {
      if (call.rfind("BitBlt ", 0) == 0) copies.push_back(call.substr(7, dc.size()));
    }
    EXPECT_EQ(copies, std::vector<std::string>{dc}) << c.what;
    EXPECT_EQ(canvas.calls.back(), c.closes + " " + dc) << c.what;
    EXPECT_TRUE(canvas.liveDcs.empty()) << c.what;
  }
}

TEST_F(PanelDialog, TakesThePointerAsTwoUnsigned16BitHalves) {
  const WindowHandle dialog = windows.AddWindow(0x5000, FakeWindow{.clientRect = {0, 0, 291, 142}});
  panel.HandleDialogMessage(dialog, msg::kInitDialog, 0, 0);
  panel.HandleDialogMessage(dialog, msg::kPaint, 0, 0);
  // Bits above the two halves are not part of the position.
  const std::intptr_t farAbove = static_cast<std::intptr_t>(static_cast<std::uintptr_t>(0xFFFF) << 32);
  panel.HandleDialogMessage(dialog, msg::kMouseMove, 0, farAbove | At(150, 72));
  // 4 is StartTime's entry number.
  EXPECT_EQ(panel.State().HoverItem, 4);
  // A position left of or above the client area arrives as a large unsigned number.
  panel.HandleDialogMessage(dialog, msg::kMouseMove, 0, At(0xFFFF, 72));
  EXPECT_EQ(panel.State().HoverItem, 0);
}

TEST_F(PanelDialog, ThousandsOfRepaintsLeaveTheCanvasObjectsAsTheyWere) {
  std::deque<IdleStep> steps = {Input(msg::kPaint)};
  const std::size_t before = canvas.LiveObjectCount();
  for (int move = 0; move < 2000; ++move) {
    // Alternates between StartTime and SET, so each move changes the hover and causes a repaint:
    // 2000 of them plus the opening paint make 2001.
    steps.push_back(Input(msg::kMouseMove, 0, At(move % 2 == 0 ? 150 : 100, move % 2 == 0 ? 72 : 120)));
  }
  steps.push_back(Input(msg::kCommand, msg::kIdCancel));
  Run(std::move(steps));
  EXPECT_EQ(surfaces.paints, 2001);
  EXPECT_EQ(canvas.LiveObjectCount(), before);
}

}  // namespace

namespace {

// The panel on a display of another dpi: the pointer arrives in pixels.
struct ScaledPanelDialog : PanelDialog {
  // Runs after the base constructor and so replaces the 96 dpi client area set there.
  ScaledPanelDialog() {
    windows.dpi = 144;
    windows.dialogClientRect = {0, 0, 534, 249};
  }
  // The pixel at `dpi` where the layout's point (x, y) is drawn.
  static std::intptr_t Drawn(std::int32_t x, std::int32_t y, std::int32_t dpi) {
    // Layout x 150 at 144 dpi becomes pixel 225, as 144 / 96 is 1.5.
    return At(ScaleToDpi(x, dpi), ScaleToDpi(y, dpi));
  }
};

TEST_F(ScaledPanelDialog, PressesAndDragsTakeTheLayoutPixelUnderThePointer) {
  struct Case {
    std::int32_t dpi;
    std::intptr_t press;
    std::intptr_t move;  // 0: no move
    std::int32_t drawMode, startTime, frameRate;
  };
  // The expected values are those left after the press and the optional move, starting from the
  // defaults 0, 30 and 0. At 144 dpi, 175 * 1.5 = 262.5 goes up to 263, so pixel 262 still belongs
  // to layout 174.
  const Case cases[] = {
      // DrawMode switches between layout x 174 and 175, whose pixels at 144 dpi start at 261 and 263.
      {144, At(262, 78), 0, 0, 30, 0},
      {144, At(263, 78), 0, 1, 30, 0},
      {192, At(349, 104), 0, 0, 30, 0},
      {192, At(350, 104), 0, 1, 30, 0},
      // A drag on StartTime from x 150 to 200: 70, as at 96 dpi.
      {144, Drawn(150, 72, 144), Drawn(200, 72, 144), 0, 70, 0},
      {192, Drawn(150, 72, 192), Drawn(200, 72, 192), 0, 70, 0},
      // The right end cap at 192 dpi: layout 243 is pixels 486 and 487; 485 is still the stretch.
      {192, At(486, 144), 0, 0, 31, 0},
      {192, At(485, 144), 0, 0, 100, 0},
  };
  for (const Case& c : cases) {
    // Each case needs a window system of its own dpi; the clock and the canvas are shared with the
    // fixture.
    FakeWindowSystem scaled{clock};
    scaled.dpi = c.dpi;
    MemorySettingsStorage saved;
    Settings edited;
    SettingsPanel dialog{edited, saved, scaled, canvas};
    std::deque<IdleStep> steps = {scaled.DialogInput(msg::kPaint),
                                  scaled.DialogInput(msg::kLButtonDown, kLeftButtonFlag, c.press)};
    if (c.move != 0) steps.push_back(scaled.DialogInput(msg::kMouseMove, kLeftButtonFlag, c.move));
    // Ends a drag before the pointer goes to SET, at the place where it last was.
    steps.push_back(scaled.DialogInput(msg::kLButtonUp, 0, c.move != 0 ? c.move : c.press));
    // Saving through SET puts the values into the file, where they are compared, and shows that
    // the buttons too are found at their scaled places.
    steps.push_back(scaled.DialogInput(msg::kLButtonDown, kLeftButtonFlag, Drawn(100, 120, c.dpi)));  // SET
    scaled.dialogSteps = std::move(steps);
    scaled.DialogBoxParam(scaled.OwnModule(), 2003, kNoWindow, dialog);
    ASSERT_TRUE(saved.file) << c.dpi << " dpi: SET was not hit";
    const std::string values = "DrawMode=" + std::to_string(c.drawMode) + "\nStartTime=" + std::to_string(c.startTime) +
                               "\nFrameRate=" + std::to_string(c.frameRate) + "\n";
    EXPECT_NE(saved.file->find(values), std::string::npos) << c.dpi << " dpi: " << *saved.file;
  }
}

TEST_F(ScaledPanelDialog, ADpiChangeAsksForAWholeRepaintAndLeavesTheResizeToTheDialogManager) {
  const WindowHandle dialog = windows.AddWindow(0x5000, FakeWindow{.clientRect = {0, 0, 534, 249}});
  // The message carries the new dpi twice, horizontal in the low 16 bits and vertical in the next
  // 16.
  const std::uintptr_t dpi192 = 192 << 16 | 192;
  // The last argument is 0 where Windows passes a pointer to the suggested window rectangle, so
  // the handler must not read through it. Returning 0 leaves the message to the default handling,
  // which does the resizing.
  EXPECT_EQ(panel.HandleDialogMessage(dialog, msg::kDpiChanged, dpi192, 0), 0);
  EXPECT_NE(std::find(windows.calls.begin(), windows.calls.end(), "InvalidateRect " + std::to_string(dialog)),
            windows.calls.end());
}

}  // namespace
