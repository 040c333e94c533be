/*
 * Checks the behaviour of the fake window system that host tests rely on: the order in which
 * messages come out, the nested pumping of dialogs and what is left after a window is destroyed.
 * Steps queued on the fake beforehand play the user and the clock, and run as a message loop or
 * dialog asks for more. Recorder and ClosingPanel note what reaches a window or dialog, so the
 * tests compare whole sequences.
 */
#include "fakes/fake_window_system.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/messages.h"

namespace {

class Recorder : public WindowProcedure {
 public:
  std::vector<std::uint32_t> seen;
  std::intptr_t HandleMessage(WindowHandle, std::uint32_t message, std::uintptr_t, std::intptr_t) override {
    seen.push_back(message);
    return 0;
  }
};

// The members are initialised in this order, and the later ones use the earlier: the clock must
// precede the fake, and the recorder the window.
struct FakeWindowSystemTest : ::testing::Test {
  FakeClock clock;
  FakeWindowSystem windows{clock};
  Recorder recorder;
  WindowHandle window = windows.AddWindow(0x10, {.procedure = &recorder});
};

// The loop's order: posted messages, then the quit message, then due timers.
TEST_F(FakeWindowSystemTest, QuitComesAfterPostedMessagesAndBeforeTimers) {
  windows.SetTimer(window, 1, 1);
  windows.ThenTicks(1);
  windows.Then([&] {
    windows.PostMessage(window, msg::kKeyDown, 0, 0);
    // The quit is posted between two keys, yet the key release still comes out before it.
    windows.PostQuitMessage(3);
    windows.PostMessage(window, msg::kKeyUp, 0, 0);
  });
  Message message;
  std::vector<std::uint32_t> got;
  while (windows.GetMessage(message)) got.push_back(message.message);
  EXPECT_EQ(got, (std::vector<std::uint32_t>{msg::kTimer, msg::kKeyDown, msg::kKeyUp}));
  EXPECT_EQ(message.message, msg::kQuit);
  EXPECT_EQ(static_cast<std::int32_t>(message.wParam), 3);
  // One tick of a 1 ms timer moves the clock to 10, the shortest period that Windows timers keep.
  EXPECT_EQ(clock.now, 10u);
}

TEST_F(FakeWindowSystemTest, PasswordDialogPumpsTheQueueReentrantly) {
  windows.SetTimer(window, 1, 1);
  // After two ticks the last step posts a key, which must still be dispatched before the dialog
  // returns its 9.
  windows.passwordDialogs.push_back({{windows.Ticks(2), {0, [&] { windows.PostMessage(window, msg::kKeyDown, 0, 0); }}}, 9});
  windows.libraries["PASSWORD.CPL"] = {"VerifyScreenSavePwd"};
  const ProcAddress verify = windows.GetProcAddress(windows.LoadLibrary("PASSWORD.CPL"), "VerifyScreenSavePwd");
  EXPECT_EQ(windows.CallVerifyScreenSavePwd(verify, window), 9);
  EXPECT_EQ(recorder.seen, (std::vector<std::uint32_t>{msg::kTimer, msg::kTimer, msg::kKeyDown}));
}

TEST_F(FakeWindowSystemTest, DefaultCloseDestroysTheWindowAndItsTimers) {
  windows.SetTimer(window, 1, 1);
  windows.DefWindowProc(window, msg::kClose, 0, 0);
  EXPECT_EQ(recorder.seen, std::vector<std::uint32_t>{msg::kDestroy});
  EXPECT_FALSE(windows.IsWindow(window));
  EXPECT_EQ(windows.LiveTimers(), 0u);
  // Posting to the destroyed window still queues the message. Only dispatching drops it, with the
  // result 0.
  windows.PostMessage(window, msg::kKeyDown, 0, 0);
  Message message;
  ASSERT_TRUE(windows.PeekMessage(message, kNoWindow, 0, 0xFFFF, msg::kPmRemove));
  EXPECT_EQ(windows.DispatchMessage(message), 0);
  EXPECT_EQ(recorder.seen.size(), 1u);  // dropped
}

class ClosingPanel : public DialogProcedure {
 public:
  explicit ClosingPanel(WindowSystem& windows) : windows_(windows) {}
  std::vector<std::uint32_t> seen;
  std::intptr_t HandleDialogMessage(WindowHandle dialog, std::uint32_t message, std::uintptr_t wParam,
                                    std::intptr_t) override {
    seen.push_back(message);
    // The command's wParam becomes the dialog's result.
    if (message == msg::kCommand) windows_.EndDialog(dialog, static_cast<std::intptr_t>(wParam));
    return 1;
  }

 private:
  WindowSystem& windows_;
};

TEST_F(FakeWindowSystemTest, DialogRunsUntilEndDialog) {
  ClosingPanel panel(windows);
  windows.dialogSteps.push_back(windows.DialogInput(msg::kPaint));
  windows.dialogSteps.push_back(windows.DialogInput(msg::kCommand, msg::kIdCancel));
  windows.dialogSteps.push_back(windows.DialogInput(msg::kPaint));
  EXPECT_EQ(windows.DialogBoxParam(1, 2003, window, panel), 2);
  EXPECT_EQ(panel.seen, (std::vector<std::uint32_t>{msg::kInitDialog, msg::kPaint, msg::kCommand, msg::kDestroy}));
  // The command ended the dialog, so the second paint is left unused in the script.
  EXPECT_EQ(windows.dialogSteps.size(), 1u);
  EXPECT_EQ(windows.openDialog, kNoWindow);
}

}  // namespace
