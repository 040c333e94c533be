/*
 * Checks how command-line arguments and the Wayland display name decide between Wayland and X11.
 * Each case runs through the argument parser, then the host command parser, and both results feed
 * the two decisions under test. A last test pins the message for a foreign window under Wayland.
 */
#include "app/window_system_choice.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Puts a program name in front, since the parser expects an argv layout. A parse error is recorded
// as a test failure and default arguments are returned, so the remaining cases still run.
LinuxArguments Parse(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "glimmerdash");
  auto parsed = ParseLinuxArguments(static_cast<int>(arguments.size()), arguments.data());
  if (const auto* error = std::get_if<std::string>(&parsed)) ADD_FAILURE() << *error;
  const auto* result = std::get_if<LinuxArguments>(&parsed);
  return result ? *result : LinuxArguments{};
}

TEST(WindowSystemChoice, ForeignWindowsNeedX11AndWaylandIsTakenWhereNamedOrAskedFor) {
  struct Case {
    std::vector<const char*> arguments;
    const char* waylandDisplay;
    std::string foreign;
    bool triesWayland;
  };
  // An empty display name counts as unset. Naming wayland or asking for --wallpaper tries Wayland
  // even without a display name, while a foreign window rules it out even when wayland is named.
  const Case cases[] = {
      {{"/s"}, "wayland-1", "", true},
      {{"/s"}, nullptr, "", false},
      {{"/s"}, "", "", false},
      {{"/s", "--window-system", "wayland"}, nullptr, "", true},
      {{"/s", "--window-system", "x11"}, "wayland-1", "", false},
      {{"/c"}, "wayland-1", "", true},
      {{"--window"}, "wayland-1", "", true},
      {{"--wallpaper"}, nullptr, "", true},
      {{"--wallpaper", "--window-system", "x11"}, "wayland-1", "", false},
      {{"/p", "1234"}, "wayland-1", "/p", false},
      {{"/p", "1234", "--window-system", "wayland"}, "wayland-1", "/p", false},
      {{"--root"}, "wayland-1", "--root", false},
      {{"--window-id", "0x400001"}, "wayland-1", "--window-id", false},
  };
  for (const auto& c : cases) {
    const LinuxArguments arguments = Parse(c.arguments);
    const HostCommand command = ParseHostCommand(arguments.switchText.c_str());
    // An empty string means the program draws in a window of its own; otherwise the result is the
    // switch that named the foreign one.
    EXPECT_EQ(ForeignWindowMode(arguments, command), c.foreign) << c.arguments.front();
    EXPECT_EQ(TriesWayland(arguments, command, c.waylandDisplay), c.triesWayland)
        << c.arguments.front() << " with " << (c.waylandDisplay ? c.waylandDisplay : "no WAYLAND_DISPLAY");
  }
}

TEST(WindowSystemChoice, AForeignWindowUnderWaylandAloneSaysWhyInOneLine) {
  const std::string line = ForeignWindowOnWayland("/p");
  EXPECT_EQ(line, "glimmerdash: /p draws in another program's window, which Wayland does not allow: it needs an X display");
  EXPECT_EQ(line.find('\n'), std::string::npos);
}

}  // namespace
