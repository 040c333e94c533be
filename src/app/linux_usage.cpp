#include "app/linux_usage.h"

// One option a line, so that a new option is one new line.
std::string_view LinuxUsage() {
  return "usage: glimmerdash [/s | /p <window> | /c[:<window>]]\n"
         "       glimmerdash [--root | --window-id <window> | --window] [--fps]\n"
         "                   [--draw-mode D] [--start-time T] [--frame-rate F]\n"
         "       glimmerdash --help | --version\n"
         "       any of them with --device soft|gl|auto, --threads N and -display D\n"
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
         "  --draw-mode D     the floor: 0 large tiles, 1 small tiles (default 0)\n"
         "  --start-time T    launch spacing in thirtieths of a second, 5 to 100 (default 30)\n"
         "  --frame-rate F    a frame every (F + 1)/30 s, F from 0 to 2 (default 0)\n"
         "  -geometry G       --window's size and place, WIDTHxHEIGHT+X+Y as X programs read it\n"
         "\n"
         "Other hacks' common options, taken as xscreensaver's, with no effect here:\n"
         "  -delay N, -visual V, -fg C, -bg C\n"
         "  -install, -noinstall, -sync, -no-fps, -mono, -pair\n"
         "A word of one dash that is none of these options is a switch, whose first\n"
         "letter counts; a word of two dashes that is none of them is a mistake.\n"
         "\n"
         "  -display D        the X display to open, instead of DISPLAY\n"
         "  --device D        soft: the software device; gl: OpenGL; auto (the default):\n"
         "                    OpenGL where its renderer is hardware, else the software device\n"
         "  --threads N       the software device draws each frame over N threads (default 1)\n"
         "  --help, -h        this text\n"
         "  --version         the name and version\n"
         "\n"
         "Settings: Y-GD.ini in the current directory (under xscreensaver, the one it\n"
         "was started in), lines DrawMode=, StartTime= and FrameRate=, written by the\n"
         "panel's SET. --draw-mode, --start-time and --frame-rate win over the file.\n"
         "See glimmerdash(6).\n";
}

std::string_view LinuxVersion() { return "glimmerdash " GLIMMERDASH_VERSION "\n"; }

std::string_view LinuxUsageHint() { return "Try \"glimmerdash --help\" for the options.\n"; }
