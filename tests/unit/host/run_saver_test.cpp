/*
 * Runs whole saver sessions through HostMain, full screen and preview, and checks how they start,
 * what may close them and what they leave behind. A test scripts the fake window system beforehand
 * with ticks, input and callbacks; these play out in order while HostMain runs its message loop,
 * and the checks follow once it has returned. Checks that need the saver alive therefore sit
 * inside callbacks. Order between system calls is read from the one log of calls, and loads,
 * frees, timers and registry keys are counted to show that each session tidies up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host_harness.h"

namespace {

// Searching backwards from position 0 can match only at the very start, so a prefix further inside
// a call does not count. The results keep the order of the calls.
std::vector<std::string> CallsStartingWith(const FakeWindowSystem& windows, const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& call : windows.calls) {
    if (call.rfind(prefix, 0) == 0) found.push_back(call);
  }
  return found;
}

// Gives the first exact match, or -1 when the call was not made.
std::ptrdiff_t IndexOf(const FakeWindowSystem& windows, const std::string& call) {
  const auto found = std::find(windows.calls.begin(), windows.calls.end(), call);
  return found == windows.calls.end() ? -1 : found - windows.calls.begin();
}

TEST(RunSaver, FullScreenWindowAndClass) {
  HostHarness h;
  // The screen starts left of zero, so the window must take its origin from the rectangle and its
  // width from the difference: 1920 - (-1280) = 3200.
  h.windows.screenRect = {-1280, 0, 1920, 1080};
  h.windows.iconHandle = 0x1C0;
  h.windows.ThenInput(msg::kKeyDown, 0x20);
  EXPECT_EQ(h.host.HostMain("saver.scr /s"), 0);

  ASSERT_EQ(h.windows.classes.size(), 1u);
  const WindowClass& saverClass = h.windows.classes[0];
  EXPECT_EQ(saverClass.className, "WindowsScreenSaverClass");
  EXPECT_EQ(saverClass.style, 0x2Bu);
  EXPECT_EQ(saverClass.procedure, &h.host.saverWindowProc());
  EXPECT_EQ(saverClass.instance, h.windows.ownModule);
  EXPECT_EQ(saverClass.background, FakeWindowSystem::kBlackBrush);
  EXPECT_EQ(saverClass.cursor, 0u);
  EXPECT_EQ(saverClass.icon, h.windows.iconHandle);
  EXPECT_NE(IndexOf(h.windows, "LoadIcon 100"), -1);

  const WindowCreation& created = h.windows.windows[h.saver()].creation;
  EXPECT_EQ(created.title, "Screen Saver");
  EXPECT_EQ(created.className, "WindowsScreenSaverClass");
  EXPECT_EQ(created.style, 0x96000000u);
  EXPECT_EQ(created.extendedStyle, 8u);
  EXPECT_EQ(created.x, -1280);
  EXPECT_EQ(created.y, 0);
  EXPECT_EQ(created.width, 3200);
  EXPECT_EQ(created.height, 1080);
  EXPECT_EQ(created.parent, kNoWindow);
  EXPECT_EQ(created.instance, h.windows.ownModule);
  EXPECT_EQ(h.scene.sceneWidth, 3200);
  EXPECT_EQ(h.windows.foreground, h.saver());
  EXPECT_GT(h.windows.cursorHides, 0);
}

TEST(RunSaver, KeyEndsTheFullScreenSaverOutsideTheWindows9xFamily) {
  HostHarness h;
  h.windows.ThenTicks(40);
  // The high half of lParam is y and the low half x; for i = 2 that is y = 74, x = 106. The moves
  // lie between ticks and before the key, so a close posted by one of them would push the count
  // below past 1.
  for (int i = 0; i < 50; ++i) h.windows.ThenInput(msg::kMouseMove, 0, (i * 37) << 16 | (i * 53));
  h.windows.ThenTicks(40);
  h.windows.ThenInput(msg::kKeyDown, 0x41);
  EXPECT_EQ(h.host.HostMain("saver.scr /s"), 0);

  EXPECT_EQ(h.windows.CountPosted(msg::kClose), 1);
  EXPECT_FALSE(h.windows.IsAlive(h.saver()));
  EXPECT_GT(h.frames(), 0);
  EXPECT_EQ(h.renderer.stops, 1);
  EXPECT_EQ(h.windows.LiveTimers(), 0u);
  EXPECT_EQ(h.windows.timersKilled, 1);
  // Nothing of the password feature outside the family.
  EXPECT_TRUE(h.windows.loads.empty());
  EXPECT_TRUE(h.windows.saverRunningChanges.empty());
  EXPECT_TRUE(CallsStartingWith(h.windows, "RegisterWindowMessage").empty());
}

TEST(RunSaver, MouseMovementNeverEndsTheSaverInAnyMode) {
  for (const char* commandLine : {"saver.scr /s", "saver.scr /p 500"}) {
    HostHarness h;
    h.windows.UseWindows9x();
    h.windows.AddWindow(500, {.clientRect = {0, 0, 152, 112}});
    for (int i = 0; i < 200; ++i) {
      h.windows.ThenTicks(1);
      // The remainder keeps each coordinate within 16 bits and makes y jump: i = 21 gives 63000, i
      // = 22 gives 66000 - 65536 = 464. The cast widens y before the shift, because 63000 << 16
      // does not fit a 32-bit int.
      h.windows.ThenInput(msg::kMouseMove, 0, static_cast<std::intptr_t>(i * 3000 % 65536) << 16 | (i * 7 % 65536));
    }
    // Runs last in the script, while the loop is still going. Nothing else in it ends the saver,
    // so the window has to be destroyed here for HostMain to return.
    h.windows.Then([&] {
      EXPECT_TRUE(h.windows.IsAlive(h.saver())) << commandLine;
      EXPECT_EQ(h.windows.CountPosted(msg::kClose), 0) << commandLine;
      h.windows.DestroyWindow(h.saver());
    });
    EXPECT_EQ(h.host.HostMain(commandLine), 0) << commandLine;
    EXPECT_GT(h.frames(), 0) << commandLine;
  }
}

// Three keys outside the dialog post three closes: 0x41 opens the first dialog, 0x43 is refused
// without one, and 0x44 opens the second, which lets the saver go. That makes three closes but
// only two password checks.
TEST(RunSaver, PasswordDialogGuardsTheCloseOnTheWindows9xFamily) {
  HostHarness h;
  h.windows.UseWindows9x();
  h.windows.UsePassword();
  h.windows.ThenTicks(20);
  h.windows.ThenInput(msg::kKeyDown, 0x41);

  // First dialog: frames go on while it is open, input posts nothing, a wrong password.
  std::int32_t framesBeforeDialog = -1;
  PasswordDialog wrong;
  // Notes the frame count as the dialog opens; the total at the end must be higher.
  wrong.whileOpen.push_back({0, [&] { framesBeforeDialog = h.frames(); }});
  wrong.whileOpen.push_back(h.windows.Ticks(20));
  wrong.whileOpen.push_back(h.windows.Input(msg::kKeyDown, 0x42));
  wrong.whileOpen.push_back(h.windows.Input(msg::kLButtonDown, 1));
  wrong.whileOpen.push_back(h.windows.Ticks(20));
  wrong.result = 0;
  // The answers are used in the order they are pushed, so this wrong one must go in before the
  // right one below.
  h.windows.passwordDialogs.push_back(std::move(wrong));

  // Right behind it: a key within 200 ms is refused without a dialog.
  h.windows.ThenInput(msg::kKeyDown, 0x43);
  h.windows.Then([&] {
    EXPECT_TRUE(h.windows.IsAlive(h.saver()));
    EXPECT_EQ(h.windows.passwordChecks.size(), 1u);
    EXPECT_EQ(h.windows.CountPosted(msg::kClose), 2);
  });
  // A tick is 10 ms, so 25 of them outlast the 200 ms in which a close is refused.
  h.windows.ThenTicks(25);  // 250 ms later
  h.windows.ThenInput(msg::kKeyDown, 0x44);
  h.windows.passwordDialogs.push_back({{}, 1});

  EXPECT_EQ(h.host.HostMain("saver.scr /s"), 0);
  EXPECT_EQ(h.windows.passwordChecks.size(), 2u);
  EXPECT_EQ(h.windows.passwordChecks[0], h.saver());
  EXPECT_GT(h.frames(), framesBeforeDialog);
  EXPECT_GT(framesBeforeDialog, 0);
  EXPECT_EQ(h.windows.CountPosted(msg::kClose), 3);  // the input inside the dialog posted none
  EXPECT_FALSE(h.windows.IsAlive(h.saver()));
  EXPECT_EQ(h.host.state().closeAllowed, 1);
  // The running state is on exactly while the hook is loaded.
  EXPECT_EQ(h.windows.saverRunningChanges, (std::vector<bool>{true, false}));
  EXPECT_EQ(h.windows.loads["PASSWORD.CPL"], 1);
  EXPECT_EQ(h.windows.frees["PASSWORD.CPL"], 1);
  // The window must be gone before the running state goes off, so the system is told that no saver
  // runs only when that is true.
  EXPECT_LT(IndexOf(h.windows, "DestroyWindow " + std::to_string(h.saver())),
            IndexOf(h.windows, "SetScreenSaverRunning off"));
  EXPECT_EQ(h.windows.openRegistryKeys, 0);
  EXPECT_EQ(CallsStartingWith(h.windows, "RegisterWindowMessage"),
            std::vector<std::string>{"RegisterWindowMessage QueryCancelAutoPlay"});
}

TEST(RunSaver, QueuedTimersAreRemovedBeforeThePasswordDialog) {
  HostHarness h;
  h.windows.UseWindows9x();
  h.windows.UsePassword();
  h.windows.Then([&] {
    const WindowHandle saver = h.saver();
    // The close goes in first, so that the three timers are still waiting behind it when the close
    // is handled.
    h.windows.PostMessage(saver, msg::kClose, 0, 0);
    for (int i = 0; i < 3; ++i) h.windows.PostMessage(saver, msg::kTimer, 0x7FFF, 0);
  });
  // Counts afresh at every call, so the same lambda serves inside the dialog and after the run.
  const auto timersDispatched = [&] {
    return std::count_if(h.windows.dispatched.begin(), h.windows.dispatched.end(),
                         [](const Message& m) { return m.message == msg::kTimer; });
  };
  // The dialog's loop serves the queue first, so the one timer left has run by then.
  std::ptrdiff_t timersInDialog = -1;
  PasswordDialog dialog;
  dialog.whileOpen.push_back({0, [&] { timersInDialog = timersDispatched(); }});
  dialog.result = 1;
  h.windows.passwordDialogs.push_back(std::move(dialog));

  EXPECT_EQ(h.host.HostMain("saver.scr /s"), 0);
  // Of the three queued timers two are taken out and dropped, and the third is dispatched by the
  // dialog's own loop. The two log entries just before the dialog opens show that the removal
  // comes first.
  EXPECT_EQ(h.windows.timerMessagesPeekedAway, 2);
  EXPECT_EQ(timersInDialog, 1);
  EXPECT_EQ(timersDispatched(), 1);
  const std::ptrdiff_t dialogOpened = IndexOf(h.windows, "VerifyScreenSavePwd open");
  // Keeps the two look-backs below from indexing before the start of the log.
  ASSERT_GE(dialogOpened, 2);
  EXPECT_EQ(h.windows.calls[static_cast<std::size_t>(dialogOpened - 1)], "PeekMessage found");
  EXPECT_EQ(h.windows.calls[static_cast<std::size_t>(dialogOpened - 2)], "PeekMessage found");
}

TEST(RunSaver, WithoutAPasswordTheFirstCloseEndsTheSaver) {
  struct Case {
    const char* name;
    std::function<void(FakeWindowSystem&)> setup;
  };
  // Each row breaks a different link of the chain from registry value to library to function. The
  // value too long has five bytes where the zero row has four, and it counts as no password
  // although its first byte is 1.
  const Case cases[] = {
      {"no registry key", [](FakeWindowSystem&) {}},
      {"value zero", [](FakeWindowSystem& w) { w.registry["Control Panel\\Desktop"]["ScreenSaveUsePassword"] = {0, 0, 0, 0}; }},
      {"value too long", [](FakeWindowSystem& w) {
         w.UsePassword();
         w.registry["Control Panel\\Desktop"]["ScreenSaveUsePassword"] = {1, 0, 0, 0, 0};
       }},
      {"no PASSWORD.CPL", [](FakeWindowSystem& w) { w.UsePassword(false); }},
      {"no VerifyScreenSavePwd", [](FakeWindowSystem& w) {
         w.UsePassword();
         w.libraries["PASSWORD.CPL"] = {};
       }},
  };
  for (const Case& c : cases) {
    HostHarness h;
    h.windows.UseWindows9x();
    c.setup(h.windows);
    h.windows.ThenInput(msg::kRButtonDown, 2);
    EXPECT_EQ(h.host.HostMain("saver.scr /s"), 0) << c.name;
    EXPECT_TRUE(h.windows.passwordChecks.empty()) << c.name;
    EXPECT_EQ(h.host.state().closeAllowed, 1) << c.name;
    EXPECT_TRUE(h.windows.saverRunningChanges.empty()) << c.name;
    // Both counts may be 0, as when no password is set, since the map yields 0 for a name not yet
    // there. If the library was loaded but lacks the function, it still has to be freed.
    EXPECT_EQ(h.windows.loads["PASSWORD.CPL"], h.windows.frees["PASSWORD.CPL"]) << c.name;
    EXPECT_EQ(h.windows.openRegistryKeys, 0) << c.name;
  }
}

TEST(RunSaver, AShortPasswordValueCountsItsBytesOnly) {
  // A value shorter than four bytes is accepted: the single byte 1 asks for the password, and two
  // zero bytes do not.
  for (const std::vector<std::uint8_t>& value : {std::vector<std::uint8_t>{1}, std::vector<std::uint8_t>{0, 0}}) {
    HostHarness h;
    h.windows.UseWindows9x();
    h.windows.UsePassword();
    h.windows.registry["Control Panel\\Desktop"]["ScreenSaveUsePassword"] = value;
    h.windows.ThenInput(msg::kKeyDown);
    h.windows.passwordDialogs.push_back({{}, 1});
    EXPECT_EQ(h.host.HostMain("saver.scr /s"), 0);
    EXPECT_EQ(h.windows.passwordChecks.size(), value[0] != 0 ? 1u : 0u);
  }
}

TEST(RunSaver, SecondFullScreenStartBringsTheFirstForward) {
  HostHarness h;
  h.windows.UseWindows9x();
  h.windows.UsePassword();
  // The running saver is recognised by its window alone. The second start must find it before
  // registering a class or loading the password hook, and still ends with 0.
  const WindowHandle first =
      h.windows.AddWindow(0x7700, {.className = "WindowsScreenSaverClass", .title = "Screen Saver"});
  h.windows.foreground = 0x1234;
  EXPECT_EQ(h.host.HostMain("saver.scr /s"), 0);
  EXPECT_EQ(h.windows.foreground, first);
  EXPECT_TRUE(h.windows.classes.empty());
  EXPECT_TRUE(CallsStartingWith(h.windows, "CreateWindowEx").empty());
  EXPECT_TRUE(h.windows.loads.empty());
  EXPECT_TRUE(h.windows.saverRunningChanges.empty());
}

TEST(RunSaver, PreviewFillsItsParentAndEndsWithIt) {
  HostHarness h;
  h.windows.UseWindows9x();
  h.windows.UsePassword();
  // A full-screen saver's window is already there, yet the preview must start all the same; only a
  // second full-screen start gives way to it.
  h.windows.AddWindow(0x7700, {.className = "WindowsScreenSaverClass", .title = "Screen Saver"});
  h.windows.AddWindow(500, {.clientRect = {0, 0, 152, 112}});
  h.windows.ThenTicks(10);
  h.windows.ThenInput(msg::kKeyDown, 0x41);
  h.windows.ThenInput(msg::kLButtonDown, 1);
  h.windows.ThenTicks(10);
  // Neither the key nor the click closes a preview. Destroying the parent takes the child window
  // with it, and that ends the loop.
  h.windows.Then([&] { h.windows.DestroyWindow(500); });
  EXPECT_EQ(h.host.HostMain("saver.scr /p 500"), 0);

  const WindowCreation& created = h.windows.windows[h.saver()].creation;
  EXPECT_EQ(created.title, "Preview");
  EXPECT_EQ(created.style, 0x52000000u);
  EXPECT_EQ(created.extendedStyle, 0u);
  EXPECT_EQ(created.parent, 500u);
  EXPECT_EQ(created.x, 0);
  EXPECT_EQ(created.y, 0);
  EXPECT_EQ(created.width, 152);
  EXPECT_EQ(created.height, 112);
  EXPECT_EQ(h.host.state().previewMode, 1);
  EXPECT_EQ(h.windows.CountPosted(msg::kClose), 0);
  EXPECT_GT(h.frames(), 0);
  EXPECT_EQ(h.windows.cursorHides, 0);
  EXPECT_NE(h.windows.foreground, h.saver());
  // No password hook for the preview, but the auto-play message still closes it.
  EXPECT_TRUE(h.windows.loads.empty());
  EXPECT_EQ(CallsStartingWith(h.windows, "RegisterWindowMessage").size(), 1u);
}

// The quit message of a failed start carries 0, as every quit message does;
// the saver still ends with the failure's own code, full screen and in the preview.
TEST(RunSaver, FailedDeviceStartRunsNoFrameAndEndsThroughTheQuitMessageWithAFailure) {
  for (const char* commandLine : {"saver.scr /s", "saver.scr /p 500"}) {
    HostHarness h;
    h.windows.AddWindow(500, {.clientRect = {0, 0, 152, 112}});
    h.renderer.startSucceeds = false;
    // The code cannot come from the quit message, which carries 0, so the host has to remember the
    // failure separately. The device is tried once and not again.
    EXPECT_EQ(h.host.HostMain(commandLine), Host::kDeviceFailedExitCode) << commandLine;
    EXPECT_EQ(h.frames(), 0) << commandLine;
    EXPECT_EQ(h.renderer.starts.size(), 1u) << commandLine;
    EXPECT_EQ(h.windows.quitPosts, 1) << commandLine;
    EXPECT_EQ(h.windows.quitCode, 0) << commandLine;
  }
}

TEST(RunSaver, NoWindowMeansNoLoopAndAFailure) {
  // A failed class registration must stop the start before a window is created, hence 0 creations
  // against 1. The password hook is already loaded by then, so both ways out have to switch the
  // running state off and free the library.
  for (const bool classFails : {true, false}) {
    HostHarness h;
    h.windows.UseWindows9x();
    h.windows.UsePassword();
    h.windows.failRegisterClass = classFails;
    h.windows.failCreateWindow = !classFails;
    EXPECT_EQ(h.host.HostMain("saver.scr /s"), -1);
    EXPECT_EQ(CallsStartingWith(h.windows, "CreateWindowEx").size(), classFails ? 0u : 1u);
    EXPECT_TRUE(h.windows.dispatched.empty());
    EXPECT_EQ(h.windows.saverRunningChanges, (std::vector<bool>{true, false}));
    EXPECT_EQ(h.windows.frees["PASSWORD.CPL"], 1);
  }
}

TEST(RunSaver, InputMethodIsDetachedForTheWindowsLifeWhenAlreadyLoaded) {
  struct Case {
    const char* name;
    bool preloaded;
    bool exported;
    InputContext context;
    std::vector<std::pair<WindowHandle, InputContext>> expected;  // window filled in below
  };
  // The first pair detaches the context by associating 0, and the second puts the old one back at
  // the end. With no old context there is nothing to put back, so one call remains.
  const Case cases[] = {
      {"loaded with a context", true, true, 0x55, {{1, 0}, {1, 0x55}}},
      {"loaded without a context", true, true, 0, {{1, 0}}},
      {"loaded without the function", true, false, 0x55, {}},
      {"not loaded", false, true, 0x55, {}},
  };
  for (const Case& c : cases) {
    HostHarness h;
    if (c.exported) h.windows.libraries["IMM32.DLL"] = {"ImmAssociateContext"};
    else h.windows.libraries["IMM32.DLL"] = {};
    if (c.preloaded) h.windows.preloaded.insert("IMM32.DLL");
    h.windows.initialInputContext = c.context;
    h.windows.ThenInput(msg::kKeyDown);
    EXPECT_EQ(h.host.HostMain("saver.scr /s"), 0) << c.name;
    std::vector<std::pair<WindowHandle, InputContext>> expected = c.expected;
    // The saver's handle is known only after the run, so the 1 in the table just holds its place.
    for (auto& association : expected) association.first = h.saver();
    EXPECT_EQ(h.windows.associations, expected) << c.name;
    EXPECT_EQ(h.windows.inputContexts[h.saver()], c.context) << c.name;
    EXPECT_TRUE(h.windows.loads.empty()) << c.name;  // never loads it itself
  }
}

}  // namespace
