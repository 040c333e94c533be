/*
 * Runs HostMain with whole command lines and checks the exit code and what was opened: settings
 * panel, password change, preview, full-screen saver or nothing. Each case gets a fresh
 * HostHarness whose fakes are prepared first, since HostMain returns only when the chosen mode has
 * ended. WhatOpened then reads the traces left in the fakes and the host's state. The last tests
 * let a start fault and follow the guard around the modes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host_harness.h"

namespace {

constexpr WindowHandle kForeground = 0x99;
constexpr WindowHandle kControlPanel = 500;

enum class Opened { Nothing, Panel, PasswordChange, Preview, FullScreen };

struct DispatchCase {
  const char* commandLine;
  bool windows9x;
  std::int32_t exitCode;
  Opened opened;
  WindowHandle parent;  // of the panel, the password change or the preview
};

// Dialogs and password changes leave their own records and are looked at first. The control panel
// window that the test adds must not count as saver(), or cases that open nothing would pass for
// full screen.
Opened WhatOpened(HostHarness& h) {
  if (!h.windows.dialogRuns.empty()) return Opened::Panel;
  if (!h.windows.passwordChanges.empty()) return Opened::PasswordChange;
  if (h.saver() == kNoWindow) return Opened::Nothing;
  return h.host.state().previewMode == 1 ? Opened::Preview : Opened::FullScreen;
}

// The switch is the first character after any run of dashes, slashes and spaces, in either case:
// "--/ S /c" means s, while a tab ends the search. A handle that names no window, such as 501,
// falls back to the foreground window for the panel and the password change, but makes a preview
// fail with -1. For the panel the handle counts only after a colon, for a preview only without
// one.
TEST(HostMain, RunsTheModeTheSwitchNames) {
  const DispatchCase cases[] = {
      {"saver.scr", false, 7, Opened::Panel, kNoWindow},
      {"\"C:\\saver.scr\"  ", false, 7, Opened::Panel, kNoWindow},
      {"\"C:\\saver.scr /c:500", false, 7, Opened::Panel, kNoWindow},  // unterminated quote
      {"saver.scr /c", false, 7, Opened::Panel, kForeground},
      {"saver.scr /c:0", false, 7, Opened::Panel, kForeground},
      {"saver.scr /c:501", false, 7, Opened::Panel, kForeground},
      {"saver.scr /c 500", false, 7, Opened::Panel, kForeground},
      {"saver.scr /c:500", false, 7, Opened::Panel, kControlPanel},
      {"saver.scr /c:4294967796", false, 7, Opened::Panel, kControlPanel},  // wraps to 500
      {"saver.scr /p 500", false, 0, Opened::Preview, kControlPanel},
      {"saver.scr /p500", false, 0, Opened::Preview, kControlPanel},
      {"saver.scr /l   500", false, 0, Opened::Preview, kControlPanel},
      {"saver.scr /p 501", false, -1, Opened::Nothing, kNoWindow},
      {"saver.scr /p 0", false, -1, Opened::Nothing, kNoWindow},
      {"saver.scr /p", false, -1, Opened::Nothing, kNoWindow},
      {"saver.scr /p:500", false, -1, Opened::Nothing, kNoWindow},
      {"saver.scr /s", false, 0, Opened::FullScreen, kNoWindow},
      {"saver.scr --/ S /c", false, 0, Opened::FullScreen, kNoWindow},
      {"saver.scr /x", false, -1, Opened::Nothing, kNoWindow},
      {"saver.scr /\ts", false, -1, Opened::Nothing, kNoWindow},
      {"saver.scr \x80", false, -1, Opened::Nothing, kNoWindow},
      {"saver.scr /a 500", false, -1, Opened::Nothing, kNoWindow},
      {"saver.scr /a 500", true, 0, Opened::PasswordChange, kControlPanel},
      {"saver.scr /a 501", true, 0, Opened::PasswordChange, kForeground},
      {"saver.scr /a", true, 0, Opened::PasswordChange, kForeground},
  };
  for (const DispatchCase& c : cases) {
    HostHarness h;
    if (c.windows9x) h.windows.UseWindows9x();
    // There for both families, so that "/a 500" failing outside Windows 9x is due to the family
    // and not to a lacking library.
    h.windows.libraries["MPR.DLL"] = {"PwdChangePasswordA"};
    h.windows.foreground = kForeground;
    h.windows.AddWindow(kControlPanel, {.clientRect = {0, 0, 152, 112}});
    h.windows.ThenInput(msg::kClose);  // ends whichever saver runs

    EXPECT_EQ(h.host.HostMain(c.commandLine), c.exitCode) << c.commandLine;
    EXPECT_EQ(WhatOpened(h), c.opened) << c.commandLine;
    switch (c.opened) {
      case Opened::Panel:
        // Guards the index below, because the EXPECT on WhatOpened does not stop the test.
        ASSERT_EQ(h.windows.dialogRuns.size(), 1u) << c.commandLine;
        EXPECT_EQ(h.windows.dialogRuns[0].parent, c.parent) << c.commandLine;
        EXPECT_EQ(h.windows.dialogRuns[0].templateId, 2003u) << c.commandLine;
        EXPECT_EQ(h.windows.dialogRuns[0].module, h.windows.ownModule) << c.commandLine;
        break;
      case Opened::PasswordChange:
        EXPECT_EQ(h.windows.passwordChanges, std::vector<WindowHandle>{c.parent}) << c.commandLine;
        break;
      case Opened::Preview:
        EXPECT_EQ(h.windows.windows[h.saver()].parent, c.parent) << c.commandLine;
        break;
      case Opened::Nothing:
      case Opened::FullScreen:
        break;
    }
  }
}

// Shows where the 7 in the table above comes from: the fake panel's result is passed through,
// negative values included.
TEST(HostMain, PanelResultIsTheExitCode) {
  for (const std::intptr_t result : {std::intptr_t{1}, std::intptr_t{2}, std::intptr_t{-5}}) {
    HostHarness h;
    h.panel.result = result;
    EXPECT_EQ(h.host.HostMain("saver.scr /c"), result);
    EXPECT_EQ(h.panel.messages.front(), msg::kInitDialog);
  }
}

// Only platform 1, which Windows reports for the 9x line, sets the flag; a platform that gives no
// answer counts as not 9x. The unknown switch /x opens nothing, so both fields must be filled in
// whatever the mode.
TEST(HostMain, NotesTheSystemFamilyOnce) {
  struct Case {
    std::optional<std::uint32_t> platformId;
    std::int32_t onWindows9x;
  };
  const Case cases[] = {{std::nullopt, 0}, {0, 0}, {1, 1}, {2, 0}, {3, 0}};
  for (const Case& c : cases) {
    HostHarness h;
    h.windows.platformId = c.platformId;
    h.host.HostMain("saver.scr /x");
    EXPECT_EQ(h.host.state().onWindows9x, c.onWindows9x);
    EXPECT_EQ(h.host.state().moduleInstance, h.windows.ownModule);
  }
}

// The exit code is 0 even when no password change could be made. A library that was loaded is
// freed once, also when it lacks the function, and one that was not found is not freed.
TEST(HostMain, PasswordChangeGoesThroughMprWhenItIsThere) {
  struct Case {
    const char* name;
    std::map<std::string, std::set<std::string>> libraries;
    std::size_t changes;
    std::int32_t frees;
  };
  const Case cases[] = {
      {"MPR.DLL with the function", {{"MPR.DLL", {"PwdChangePasswordA"}}}, 1, 1},
      {"MPR.DLL without it", {{"MPR.DLL", {}}}, 0, 1},
      {"no MPR.DLL", {}, 0, 0},
  };
  for (const Case& c : cases) {
    HostHarness h;
    h.windows.UseWindows9x();
    h.windows.libraries = c.libraries;
    h.windows.AddWindow(kControlPanel, {});
    EXPECT_EQ(h.host.HostMain("saver.scr /a 500"), 0) << c.name;
    EXPECT_EQ(h.windows.passwordChanges.size(), c.changes) << c.name;
    EXPECT_EQ(h.windows.frees["MPR.DLL"], c.frees) << c.name;
    if (c.changes == 1) {
      // The recorded call carries the provider name and the parent window, 500 being
      // kControlPanel.
      EXPECT_NE(std::find(h.windows.calls.begin(), h.windows.calls.end(), "PwdChangePasswordA SCRSAVE 500"),
                h.windows.calls.end());
    }
  }
}

// The renderer faults while the saver is starting, after the running state was switched on, so the
// ordinary way out is never reached. The guard has to switch it off, hence true and then false.
TEST(HostMain, FaultGuardSwitchesTheRunningStateOff) {
  HostHarness h;
  h.windows.UseWindows9x();
  h.windows.UsePassword();
  h.renderer.faultOnStart = true;
  EXPECT_EQ(h.host.HostMain("saver.scr /s"), h.windows.faultExitCode);
  EXPECT_TRUE(h.windows.guardHandledFault);
  EXPECT_EQ(h.windows.saverRunningChanges, (std::vector<bool>{true, false}));
}

// The guard handles this fault too, but outside Windows 9x it must not touch the running state.
TEST(HostMain, FaultGuardLeavesTheRunningStateAloneOutsideTheFamily) {
  HostHarness h;
  h.panel.faultOnStart = true;
  h.host.HostMain("saver.scr");
  EXPECT_TRUE(h.windows.guardHandledFault);
  EXPECT_TRUE(h.windows.saverRunningChanges.empty());
}

// With the handler not run, the fault leaves HostMain as an exception and the running state is not
// touched, although this is the Windows 9x family.
TEST(HostMain, FaultTheFilterDeclinesGoesOnToThePlatform) {
  HostHarness h;
  h.windows.UseWindows9x();
  h.windows.faultFilterRunsHandler = false;
  h.panel.faultOnStart = true;
  EXPECT_THROW(h.host.HostMain("saver.scr /c"), FakeFault);
  EXPECT_TRUE(h.windows.saverRunningChanges.empty());
}

}  // namespace
