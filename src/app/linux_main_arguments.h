#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// How xscreensaver runs its hacks: on the root window (or the window it
// names in XSCREENSAVER_WINDOW), on a window it made, or in a new window.
enum class XScreensaverTarget : std::uint8_t { NewWindow, Root, WindowId };

// The new window's size and where it goes: the distance of its edges from the
// screen's left (or right) and top (or bottom) edges, or where the window manager puts it.
struct WindowGeometry {
  std::uint32_t width = 800;
  std::uint32_t height = 600;
  std::optional<std::int32_t> x;
  std::optional<std::int32_t> y;
  bool fromRight = false;
  bool fromBottom = false;
};

struct XScreensaverRun {
  XScreensaverTarget target = XScreensaverTarget::NewWindow;
  std::uint32_t windowId = 0;  // for WindowId
  WindowGeometry newWindow;    // for NewWindow
  bool showFrameRate = false;
  // The settings its configuration passes, as lines of the settings file.
  std::string settingLines;
};

// The graphics device: the software one, OpenGL, or OpenGL where its renderer is hardware.
enum class DeviceChoice : std::uint8_t { Auto, Soft, Gl };

// The window system: Wayland where a compositor answers on $WAYLAND_DISPLAY, else X11; or either.
enum class WindowSystemChoice : std::uint8_t { Auto, Wayland, X11 };

// What is asked for before any mode: the usage text or the version.
enum class LinuxRequest : std::uint8_t { Run, PrintUsage, PrintVersion };

// The program's arguments: xscreensaver's conventions when any of them is
// given, else the switch text, the arguments joined by spaces.
struct LinuxArguments {
  LinuxRequest request = LinuxRequest::Run;
  DeviceChoice device = DeviceChoice::Auto;  // in every mode that draws
  WindowSystemChoice windowSystem = WindowSystemChoice::Auto;
  // The scene as the desktop's background on Wayland, ending only when told to.
  bool wallpaper = false;
  // The session locked on Wayland (ext-session-lock-v1) with the scene, until the user's password.
  bool lock = false;
  // The software device's drawing threads. One keeps the frame rate at 4K
  // and leaves the rest of a machine someone may be using from elsewhere.
  int threads = 1;
  std::string display;                       // the X display to open; empty: DISPLAY's
  std::optional<XScreensaverRun> xscreensaver;
  std::string switchText;
  std::string commandLine;  // the program's name, quoted, then the switch text
};

// Options are spelled with one dash or two; a value follows as the next
// argument. "help" (or "h") and "version" end the reading where they stand:
// nothing after them is looked at. A word of two dashes and a letter that
// names none of the options is a mistake; a word of one dash is read as a
// switch. An error is one line that names what is wrong.
std::variant<LinuxArguments, std::string> ParseLinuxArguments(int argc, const char* const* argv);

// A window id in decimal or in hexadecimal after "0x", as X programs print them.
std::optional<std::uint32_t> ParseWindowId(std::string_view text);

// The new window's top-left corner on a screen of that size, when the geometry places it.
struct ScreenPoint {
  std::int32_t x;
  std::int32_t y;
};
std::optional<ScreenPoint> NewWindowCorner(const WindowGeometry& geometry, std::int32_t screenWidth,
                                           std::int32_t screenHeight);

// An X geometry, [=][<width>x<height>][{+-}<x>{+-}<y>], over the default size;
// a size of 0 or beyond X's 32767 is none.
std::optional<WindowGeometry> ParseWindowGeometry(std::string_view text);
