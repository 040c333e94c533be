// The behaviour both Linux window systems share, each against a real display
// server: X11 on the X11 suite's Xvfb, Wayland on the Wayland suite's
// headless sway. Windows, messages, timers, dialogs and the command line, as
// a program sees them through WindowSystem.
#include "linux_windows/linux_window_system_cases.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "linux_windows/recording_procedure.h"
#include "platform/messages.h"
#include "platform/posix/monotonic_clock.h"

namespace {

// Gives each test its own window system and one recording procedure that receives the messages of
// the windows made with the saver's class. A test posts, sends or times messages, then checks both
// what the calls return and what the procedure recorded, in order. Destroying a window makes the
// procedure post the quit message, which is how a message loop here ends. SetUp has to register
// the class before CreateWindow can name it.
class LinuxWindowSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    windows = OpenWindowSystemUnderTest(clock, "\"glimmerdash\" /s");
    // A fatal assertion in SetUp keeps the test body from running, so the tests can use the
    // pointer unchecked.
    ASSERT_TRUE(windows) << "no display server answers";
    procedure = std::make_unique<RecordingProcedure>(*windows);
    ASSERT_TRUE(windows->RegisterClass(SaverClass(*windows, *procedure)));
  }

  // A top-level window of a fixed size: neither full screen nor another program's child.
  WindowHandle CreateWindow(std::int32_t width = 320, std::int32_t height = 240) {
    WindowCreation creation;
    creation.className = "WindowsScreenSaverClass";
    creation.title = "Screen Saver";
    creation.style = msg::kWsPopup | msg::kWsVisible;
    creation.width = width;
    creation.height = height;
    return windows->CreateWindowEx(creation);
  }

  // The leading :: is needed: inside the class the plain name finds this member and hides the
  // two-argument function.
  bool RunUntilQuit(WindowHandle watchdogWindow) { return ::RunUntilQuit(*windows, watchdogWindow); }
  std::optional<Message> NextMessage(WindowHandle window) { return ::NextMessage(*windows, window); }

  // Members are destroyed in reverse order: the procedure goes before the window system it refers
  // to, and the window system before the clock it was opened with.
  MonotonicClock clock;
  std::unique_ptr<LinuxWindowSystem> windows;
  std::unique_ptr<RecordingProcedure> procedure;
};

TEST_F(LinuxWindowSystemTest, CreationRunsCreateThenShowAndTheWindowIsFoundByClassAndTitle) {
  const WindowHandle saver = CreateWindow(640, 480);
  ASSERT_NE(saver, kNoWindow);
  // Fatal, because the next lines index the first two entries; more messages may follow them.
  ASSERT_GE(procedure->seen.size(), 2u);
  EXPECT_EQ(procedure->seen[0].message, msg::kCreate);
  EXPECT_EQ(procedure->seen[1].message, msg::kShowWindow);
  EXPECT_EQ(procedure->seen[1].wParam, 1u);
  WindowRect client{};
  ASSERT_TRUE(windows->GetClientRect(saver, client));
  EXPECT_EQ(client.right, 640);
  EXPECT_EQ(client.bottom, 480);
  EXPECT_TRUE(windows->IsWindow(saver));
  EXPECT_EQ(windows->FindWindow("WindowsScreenSaverClass", "Screen Saver"), saver);
  // Each of these two lookups changes one half of the pair, so a match on class or title alone
  // would fail here.
  EXPECT_EQ(windows->FindWindow("WindowsScreenSaverClass", "Preview"), kNoWindow);
  EXPECT_EQ(windows->FindWindow("OtherClass", "Screen Saver"), kNoWindow);
  // Its surface has the client size it was made with.
  const PixelSurface* surface = windows->SurfaceOf(saver);
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->width, 640);
  EXPECT_EQ(surface->height, 480);
}

TEST_F(LinuxWindowSystemTest, ARegisteredClassCannotBeRegisteredAgainNorAnUnknownOneMade) {
  WindowClass again;
  again.className = "WindowsScreenSaverClass";
  EXPECT_FALSE(windows->RegisterClass(again));
  WindowCreation creation;
  creation.className = "NoSuchClass";
  creation.style = msg::kWsPopup;
  EXPECT_EQ(windows->CreateWindowEx(creation), kNoWindow);
  // Asking twice for one name must give one number, which lets separate callers agree on a message
  // by its name.
  EXPECT_EQ(windows->RegisterWindowMessage("GlimmerDash"), windows->RegisterWindowMessage("GlimmerDash"));
  EXPECT_NE(windows->RegisterWindowMessage("GlimmerDash"), windows->RegisterWindowMessage("Other"));
}

TEST_F(LinuxWindowSystemTest, CloseDestroysThroughDestroyAndDropsWhatWasQueued) {
  const WindowHandle saver = CreateWindow();
  // The timer is still running when the window goes, so the GetMessage after the close also shows
  // that no tick outlives its window.
  windows->SetTimer(saver, 0x7FFF, 1);
  windows->PostMessage(saver, msg::kClose, 0, 0);
  windows->PostMessage(saver, msg::kApp, 0, 0);  // after the close: never delivered
  Message message;
  ASSERT_TRUE(windows->GetMessage(message));
  EXPECT_EQ(message.message, msg::kClose);
  // The recorder passes the close to DefWindowProc, which destroys the window; kDestroy reaches
  // the same procedure before this call returns.
  windows->DispatchMessage(message);
  EXPECT_EQ(procedure->Count(msg::kDestroy), 1);
  EXPECT_FALSE(windows->IsWindow(saver));
  ASSERT_FALSE(windows->GetMessage(message));  // WM_DESTROY posted the quit
  EXPECT_EQ(procedure->Count(msg::kApp), 0);
  EXPECT_EQ(windows->FindWindow("WindowsScreenSaverClass", "Screen Saver"), kNoWindow);
  // A gone window takes no more messages nor timers.
  windows->PostMessage(saver, msg::kApp, 0, 0);
  EXPECT_FALSE(windows->SetTimer(saver, 1, 1));
  EXPECT_EQ(windows->SendMessage(saver, msg::kApp, 0, 0), 0);
  EXPECT_EQ(procedure->Count(msg::kApp), 0);
}

TEST_F(LinuxWindowSystemTest, SentMessagesRunAtOncePostedOnesInOrder) {
  const WindowHandle saver = CreateWindow();
  // Drops the creation messages, so that entry 0 below can only be the sent message.
  procedure->seen.clear();
  windows->PostMessage(saver, msg::kApp + 1, 1, 0);
  windows->PostMessage(saver, msg::kApp + 2, 2, 0);
  // Sent last but recorded first: it runs inside this call, while the two posted messages stay
  // queued.
  windows->SendMessage(saver, msg::kApp, 7, 8);
  ASSERT_EQ(procedure->seen.size(), 1u);
  EXPECT_EQ(procedure->seen[0].message, msg::kApp);
  EXPECT_EQ(procedure->seen[0].lParam, 8);
  // NextMessage takes messages off the queue without dispatching them, so the recorder still holds
  // one entry.
  for (const std::uint32_t expected : {msg::kApp + 1, msg::kApp + 2}) {
    const auto message = NextMessage(saver);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->message, expected);
  }
}

TEST_F(LinuxWindowSystemTest, AOneMillisecondTimerTicksAndPeekRemovesItsMessage) {
  const WindowHandle saver = CreateWindow();
  ASSERT_TRUE(windows->SetTimer(saver, 0x7FFF, 1));
  int ticks = 0;
  procedure->onMessage = [&](WindowHandle window, std::uint32_t message) {
    // The && counts timer messages only, and == 20 posts the close once. RunUntilQuit returns on a
    // watchdog tick before dispatching it, so that tick could not be counted either. The total
    // stays at 20 only if the posted close is delivered ahead of further ticks.
    if (message == msg::kTimer && ++ticks == 20) windows->PostMessage(window, msg::kClose, 0, 0);
  };
  EXPECT_TRUE(RunUntilQuit(saver));
  EXPECT_EQ(ticks, 20);

  const WindowHandle second = CreateWindow();
  windows->SetTimer(second, 5, 1);
  // Five periods of the 1 ms timer pass, yet the peeks below expect one message: ticks that nobody
  // collected do not pile up.
  clock.Sleep(5);
  Message message;
  ASSERT_TRUE(windows->PeekMessage(message, second, msg::kTimer, msg::kTimer, msg::kPmRemove | msg::kPmNoYield));
  EXPECT_EQ(message.wParam, 5u);
  EXPECT_FALSE(windows->PeekMessage(message, second, msg::kTimer, msg::kTimer, msg::kPmRemove));
  windows->KillTimer(second, 5);
  clock.Sleep(5);
  // The sleep was long enough for a live timer to be due again, so an empty queue shows that the
  // kill took effect.
  EXPECT_FALSE(windows->PeekMessage(message, second, msg::kTimer, msg::kTimer, msg::kPmRemove));
}

// Ends itself without a user: initialisation posts a close, the 0 returned for that close leaves
// it to the default handling, and the Cancel command this produces ends the dialog.
class EndingDialog final : public DialogProcedure {
 public:
  explicit EndingDialog(WindowSystem& windows) : windows_(windows) {}
  std::vector<std::uint32_t> seen;
  WindowHandle dialog = kNoWindow;

  std::intptr_t HandleDialogMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                    std::intptr_t) override {
    seen.push_back(message);
    // Kept because DialogBoxParam returns only the result, and the test must ask afterwards
    // whether this window is gone.
    dialog = window;
    if (message == msg::kInitDialog) {
      // Posted rather than sent, so the close arrives through the dialog's loop and not inside its
      // initialisation.
      windows_.PostMessage(window, msg::kClose, 0, 0);
      return 1;
    }
    if (message == msg::kCommand && (wParam == msg::kIdOk || wParam == msg::kIdCancel)) {
      windows_.EndDialog(window, static_cast<std::intptr_t>(wParam));
      return 1;
    }
    return 0;
  }

 private:
  WindowSystem& windows_;
};

TEST_F(LinuxWindowSystemTest, TheDialogLoopAnswersTheCloseBoxWithCancelAndEndsWithTheResult) {
  EndingDialog panel(*windows);
  // The 2 is kIdCancel, which EndDialog was given as the result.
  EXPECT_EQ(windows->DialogBoxParam(windows->OwnModule(), 2003, kNoWindow, panel), 2);
  ASSERT_FALSE(panel.seen.empty());
  EXPECT_EQ(panel.seen.front(), msg::kInitDialog);
  EXPECT_FALSE(windows->IsWindow(panel.dialog));
  // No dialog has the number 9999; the -1 for a failed creation differs from both results the
  // panel can give.
  EXPECT_EQ(windows->DialogBoxParam(windows->OwnModule(), 9999, kNoWindow, panel), -1);
}

TEST_F(LinuxWindowSystemTest, TheCommandLineIsTheGivenOneAndItsCharactersAreUtf8) {
  EXPECT_STREQ(windows->CommandLine(), "\"glimmerdash\" /s");
  const char* text = "\xE8\xA1\xA8x";  // a three-byte character, then one of one byte
  EXPECT_EQ(windows->CharNext(text), text + 3);
  EXPECT_EQ(windows->CharNext(text + 3), text + 4);
  // At the terminating zero the pointer stays where it is, so a walk over the text cannot run past
  // its end.
  EXPECT_EQ(windows->CharNext(text + 4), text + 4);
}

}  // namespace
