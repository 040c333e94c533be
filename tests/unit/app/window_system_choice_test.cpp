/*
 * Checks how ChooseHowToRun settles on a window system and on the line to print if that choice
 * fails. Each table row gives the arguments, the host command and the values of the two display
 * variables, then the expected way and failure line. ArgumentsOf expands a row's short form into
 * LinuxArguments, and the helpers below build the expected messages. The variables go in as plain
 * parameters, so the rows don't depend on the environment the tests run in.
 */
#include "app/window_system_choice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using enum WindowSystemChoice;
using Target = std::optional<XScreensaverTarget>;

// What a command line asks for, as far as the decision looks.
struct Asked {
  // Not copied by ArgumentsOf: ChooseHowToRun takes the command as a parameter of its own.
  HostCommand command;
  WindowSystemChoice windowSystem;
  Target xscreensaver;  // xscreensaver's options, and which window they name
  bool wallpaper;
  const char* display;  // -display's (empty: none)
};

// Fields that Asked lacks keep the defaults of LinuxArguments; the lock test sets its flag on the
// result.
LinuxArguments ArgumentsOf(const Asked& asked) {
  LinuxArguments arguments;
  arguments.windowSystem = asked.windowSystem;
  arguments.wallpaper = asked.wallpaper;
  arguments.display = asked.display;
  // Without a target the optional stays unset, which keeps a plain /s or /p distinct from a run
  // with xscreensaver's options.
  if (asked.xscreensaver) {
    XScreensaverRun run;
    run.target = *asked.xscreensaver;
    // The same id goes in for every target, also for Root and NewWindow; no expected line contains
    // it.
    run.windowId = 0x400001;
    arguments.xscreensaver = run;
  }
  return arguments;
}

const HostCommand kSaver{HostCommandKind::RunFullScreen, 0};
const HostCommand kPanel{HostCommandKind::ShowPanelDetached, 0};
// The number beside the kind is the window to draw in. With 0 instead of 1234 the same kind ends
// as Headless, as the last row of the first table expects.
const HostCommand kPreview{HostCommandKind::RunInWindow, 1234};
const Target kNone = std::nullopt;
const std::string kNoDisplaySet = "glimmerdash: no X display: DISPLAY is not set";
// The display is -display's if given, else DISPLAY's: with ":112" and ":0" both present the
// message names ":112".
std::string CannotOpen(const std::string& display) {
  return "glimmerdash: cannot open the X display \"" + display + "\"";
}
// Where WAYLAND_DISPLAY is unset the expected name is "wayland-0".
std::string NoCompositor(const std::string& display) {
  return "glimmerdash: no Wayland compositor answers on \"" + display + "\"";
}
// Expected for refusals and also for some X11 runs: /p with WAYLAND_DISPLAY set goes to X11 but
// fails with this line, while without it the line is CannotOpen(":0").
std::string ForeignOnWayland(const std::string& mode) {
  return "glimmerdash: " + mode +
         " draws in another program's window, which Wayland does not allow: it needs an X display";
}

TEST(HowToRun, OneDecisionTakesTheWindowSystemAndTheLineAFailureEndsWith) {
  struct Case {
    const char* name;
    Asked asked;
    // Null stands for an unset variable; the row with empty strings expects the same outcome as
    // unset ones.
    const char* waylandDisplay;
    const char* xDisplay;
    RunWay way;
    std::string line;  // the refusal, or the line when the window system it takes last does not answer
  };
  // For WaylandElseX11 the line is about X11, the one tried last: the first row has ":0" and
  // expects CannotOpen(":0"), the panel's row has no DISPLAY and expects kNoDisplaySet. Headless
  // rows expect an empty line.
  const Case cases[] = {
      {"/s where WAYLAND_DISPLAY names a compositor", {kSaver, Auto, kNone, false, ""}, "wayland-1", ":0",
       RunWay::WaylandElseX11, CannotOpen(":0")},
      {"/s without WAYLAND_DISPLAY", {kSaver, Auto, kNone, false, ""}, nullptr, nullptr, RunWay::X11, kNoDisplaySet},
      {"/s with empty variables", {kSaver, Auto, kNone, false, ""}, "", "", RunWay::X11, kNoDisplaySet},
      {"/s on DISPLAY's", {kSaver, Auto, kNone, false, ""}, nullptr, ":5", RunWay::X11, CannotOpen(":5")},
      {"the panel", {kPanel, Auto, kNone, false, ""}, "wayland-1", nullptr, RunWay::WaylandElseX11, kNoDisplaySet},
      {"--window", {kSaver, Auto, XScreensaverTarget::NewWindow, false, ""}, "wayland-1", nullptr,
       RunWay::WaylandElseX11, kNoDisplaySet},
      {"--window-system wayland", {kSaver, Wayland, kNone, false, ""}, nullptr, ":0", RunWay::Wayland,
       NoCompositor("wayland-0")},
      {"--window-system wayland on WAYLAND_DISPLAY's", {kSaver, Wayland, kNone, false, ""}, "wayland-7", nullptr,
       RunWay::Wayland, NoCompositor("wayland-7")},
      {"--window-system x11", {kSaver, X11, kNone, false, ""}, "wayland-1", ":0", RunWay::X11, CannotOpen(":0")},
      {"--wallpaper", {kSaver, Auto, kNone, true, ""}, nullptr, ":0", RunWay::Wayland, NoCompositor("wayland-0")},
      {"--wallpaper --window-system x11", {kSaver, X11, kNone, true, ""}, "wayland-1", ":0", RunWay::Refused,
       "glimmerdash: --wallpaper draws on a Wayland compositor's background layer, not on X11"},
      // Another program's window is X11's alone.
      {"/p", {kPreview, Auto, kNone, false, ""}, "wayland-1", nullptr, RunWay::X11, ForeignOnWayland("/p")},
      {"/p without WAYLAND_DISPLAY", {kPreview, Auto, kNone, false, ""}, nullptr, ":0", RunWay::X11,
       CannotOpen(":0")},
      {"/p --window-system wayland", {kPreview, Wayland, kNone, false, ""}, "wayland-1", ":0", RunWay::Refused,
       ForeignOnWayland("/p")},
      {"--root", {kSaver, Auto, XScreensaverTarget::Root, false, ""}, "wayland-1", ":0", RunWay::X11,
       ForeignOnWayland("--root")},
      {"--window-id", {kSaver, Auto, XScreensaverTarget::WindowId, false, ""}, "wayland-1", ":0", RunWay::X11,
       ForeignOnWayland("--window-id")},
      // -display names the X display to run on, whatever WAYLAND_DISPLAY says.
      {"-display :112 /s", {kSaver, Auto, kNone, false, ":112"}, "wayland-1", ":0", RunWay::X11,
       CannotOpen(":112")},
      {"-display :112 --window", {kSaver, Auto, XScreensaverTarget::NewWindow, false, ":112"}, "wayland-1", ":0",
       RunWay::X11, CannotOpen(":112")},
      {"-display :112 --window-system wayland", {kSaver, Wayland, kNone, false, ":112"}, "wayland-1", ":0",
       RunWay::Wayland, NoCompositor("wayland-1")},
      {"-display :112 --wallpaper", {kSaver, Auto, kNone, true, ":112"}, "wayland-1", ":0", RunWay::Wayland,
       NoCompositor("wayland-1")},
      // The modes that end without a display.
      {"/a", {{HostCommandKind::ChangePassword, 0}, Auto, kNone, false, ""}, "wayland-1", ":0", RunWay::Headless,
       ""},
      {"a rejected switch", {{HostCommandKind::Reject, 0}, Wayland, kNone, false, ""}, nullptr, nullptr,
       RunWay::Headless, ""},
      {"/p without a window", {{HostCommandKind::RunInWindow, 0}, Auto, kNone, false, ":112"}, "wayland-1", ":0",
       RunWay::Headless, ""},
  };
  for (const auto& c : cases) {
    const HowToRun how = ChooseHowToRun(ArgumentsOf(c.asked), c.asked.command, c.waylandDisplay, c.xDisplay);
    // EXPECT lets the remaining rows run after a mismatch, and the name tells which row it was.
    EXPECT_EQ(how.way, c.way) << c.name;
    EXPECT_EQ(how.failure, c.line) << c.name;
  }
}

// DISPLAY is ":0" in every row here, yet none falls back to X11: with Auto and no WAYLAND_DISPLAY,
// /s would take X11, but --lock still expects Wayland.
TEST(HowToRun, TheLockIsWaylandsAlone) {
  const struct Case {
    const char* name;
    WindowSystemChoice windowSystem;
    const char* display;  // -display's
    const char* waylandDisplay;
    RunWay way;
    std::string line;
  } cases[] = {
      {"--lock without WAYLAND_DISPLAY", Auto, "", nullptr, RunWay::Wayland, NoCompositor("wayland-0")},
      {"--lock on WAYLAND_DISPLAY's", Auto, "", "wayland-3", RunWay::Wayland, NoCompositor("wayland-3")},
      {"-display :112 --lock", Auto, ":112", "wayland-1", RunWay::Wayland, NoCompositor("wayland-1")},
      {"--lock --window-system x11", X11, "", "wayland-1", RunWay::Refused,
       "glimmerdash: --lock locks a Wayland session (ext-session-lock-v1), not X11"},
  };
  for (const Case& c : cases) {
    // --lock runs the saver full screen; its switch text is empty, the panel's command.
    LinuxArguments arguments = ArgumentsOf({kPanel, c.windowSystem, kNone, false, c.display});
    // This flag is what changes the outcome: the panel's command with "wayland-1" and no flag
    // expects WaylandElseX11 in the table above.
    arguments.lock = true;
    const HowToRun how = ChooseHowToRun(arguments, kPanel, c.waylandDisplay, ":0");
    EXPECT_EQ(how.way, c.way) << c.name;
    EXPECT_EQ(how.failure, c.line) << c.name;
  }
}

}  // namespace
