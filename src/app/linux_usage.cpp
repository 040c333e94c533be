/*
 * Builds the texts printed for help, for the version and after a mistake. The help text takes its
 * ranges and defaults from the settings table through the three constants, so a change in the
 * table reaches the text without an edit here. It is put together at the first call and kept for
 * the rest of the process, while the other two are plain literals.
 */
#include "app/linux_usage.h"

#include <string>

#include "sim/user_settings.h"

namespace {

// The ranges and defaults as the settings table has them; a key it lacks does not compile.
constexpr const UserSetting& kDrawMode = SettingOfKey("DrawMode");
// Counted in thirtieths of a second: a value of 45 would be a launch every 1.5 s.
constexpr const UserSetting& kStartTime = SettingOfKey("StartTime");
// The value is one less than the number of thirtieths a frame lasts: 1 would mean 2/30 s, about 67
// ms.
constexpr const UserSetting& kFrameRate = SettingOfKey("FrameRate");

// These three return std::string, not a number, because Usage joins them to literals with +, which
// needs a string on one side.
std::string Least(const UserSetting& setting) { return std::to_string(setting.least); }
std::string Most(const UserSetting& setting) { return std::to_string(setting.most); }
std::string Fallback(const UserSetting& setting) { return std::to_string(setting.fallback); }

// Adjacent literals merge at compile time, before any + runs, so the + signs stand just around the
// inserted numbers. A new number needs a + on both sides of its call, and two bare literals with a
// + between them would not compile. The line breaks and the column alignment are part of the
// literals, so an inserted number of more digits lengthens its line without wrapping it.
std::string Usage() {
  // One option a line, so that a new option is one new line.
  return "usage: glimmerdash [/s | /p <window> | /c[:<window>]]\n"
         "       glimmerdash [--root | --window-id <window> | --window] [--fps]\n"
         "                   [--draw-mode D] [--start-time T] [--frame-rate F]\n"
         "       glimmerdash --wallpaper\n"
         "       glimmerdash --lock\n"
         "       glimmerdash --help | --version\n"
         "       any of them with --device soft|gl|auto, --threads N, -display D and\n"
         "       --window-system wayland|x11|auto\n"
         "\n"
         "The screen saver's switches (the first letter counts, after any '-' or '/'):\n"
         "  /s                full screen; a key, a mouse button or a change of focus ends it\n"
         "  /p <window>       inside the X window with that decimal id, until it is destroyed\n"
         "  /c, /c:<window>   the settings panel, also when no switch is given\n"
         "\n"
         "xscreensaver's options (one dash or two; the caller ends the saver):\n"
         "  --root            on the root window, or on the window in XSCREENSAVER_WINDOW\n"
         "  --window-id <id>  on that window (decimal, or hexadecimal after 0x)\n"
         "  --window          in a new 800x600 window\n"
         "  --fps             with a frame-rate line in the top left corner\n"
         "  --draw-mode D     the floor: " + Least(kDrawMode) + " large tiles, " + Most(kDrawMode) +
         " small tiles (default " + Fallback(kDrawMode) + ")\n"
         "  --start-time T    launch spacing in thirtieths of a second, " + Least(kStartTime) + " to " +
         Most(kStartTime) + " (default " + Fallback(kStartTime) + ")\n"
         "  --frame-rate F    a frame every (F + 1)/30 s, F from " + Least(kFrameRate) + " to " + Most(kFrameRate) +
         " (default " + Fallback(kFrameRate) + ")\n"
         "  -geometry G       --window's size and place, WIDTHxHEIGHT+X+Y as X programs read it\n"
         "\n"
         "  --wallpaper       Wayland: the scene as the background of every output, under\n"
         "                    the windows; no input ends it, SIGTERM or SIGINT does\n"
         "  --lock            Wayland: locks the session with the scene on the top left\n"
         "                    output until the user's password is typed (ext-session-lock-v1:\n"
         "                    sway, labwc and other wlroots compositors)\n"
         "\n"
         "Other hacks' common options, taken as xscreensaver's, with no effect here:\n"
         "  -delay N, -visual V, -fg C, -bg C\n"
         "  -install, -noinstall, -sync, -no-fps, -mono, -pair\n"
         "A word of one dash that is none of these options is a switch, whose first\n"
         "letter counts; a word of two dashes that is none of them is a mistake.\n"
         "\n"
         "  -display D        the X display to open, instead of DISPLAY; it runs on X11\n"
         "                    unless --window-system wayland or --wallpaper is given\n"
         "  --device D        soft: the software device; gl: OpenGL; auto (the default):\n"
         "                    OpenGL where its renderer is hardware, else the software device\n"
         "  --threads N       the software device draws each frame over N threads (default 1)\n"
         "  --window-system W wayland, x11, or auto (the default): Wayland where a compositor\n"
         "                    answers on WAYLAND_DISPLAY, else X11; /p, --root and\n"
         "                    --window-id draw in another program's window: X11 alone\n"
         "  --help, -h        this text\n"
         "  --version         the name and version\n"
         "\n"
         "Settings: Y-GD.ini in the current directory (under xscreensaver, the one it\n"
         "was started in), lines DrawMode=, StartTime= and FrameRate=, written by the\n"
         "panel's SET. --draw-mode, --start-time and --frame-rate win over the file.\n"
         "See glimmerdash(6).\n";
}

}  // namespace

// The string is static because the returned view owns nothing: a view of a local string would
// dangle as soon as the function returned. Initialisation happens once, even with several threads
// calling, and later calls return the same characters. The view holds until static objects are
// destroyed at exit.
std::string_view LinuxUsage() {
  static const std::string usage = Usage();
  return usage;
}

// GLIMMERDASH_VERSION has to be a macro that expands to a string literal, since it is joined to
// its neighbours at compile time. The view then points at storage that lasts as long as the
// program.
std::string_view LinuxVersion() { return "glimmerdash " GLIMMERDASH_VERSION "\n"; }

// A literal as well, so printing it after a mistake does not build the long usage text.
std::string_view LinuxUsageHint() { return "Try \"glimmerdash --help\" for the options.\n"; }
