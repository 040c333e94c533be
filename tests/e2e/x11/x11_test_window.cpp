// gd-x11-test-window: the windows the X11 end-to-end tests need from another program.
//   parent W H   makes a W x H top-level window that, like xscreensaver's, takes
//                key and button presses itself; prints its id in decimal, then
//                lives until it is killed, which destroys the window.
//   close ID     asks window ID to close, as a window manager's close box does.
//   grab MS      takes the keyboard and the pointer, as a menu does, prints
//                "grabbed", lets them go after MS milliseconds (never when MS
//                is negative), then lives until it is killed.
//   try-grab     tries both grabs once and prints what the server answered.
#include <unistd.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int MakeParent(Display* display, unsigned int width, unsigned int height) {
  const Window window =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, width, height, 0, 0,
                          WhitePixel(display, DefaultScreen(display)));
  XSelectInput(display, window, KeyPressMask | ButtonPressMask | ExposureMask);
  XStoreName(display, window, "glimmerdash test parent");
  XMapWindow(display, window);
  XSync(display, False);
  std::printf("%lu\n", window);
  std::fflush(stdout);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
  }
}

int Close(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
  return 0;
}

// A small mapped window to grab on; grabs need a viewable window.
Window GrabWindow(Display* display) {
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
  XSelectInput(display, window, StructureNotifyMask);
  XMapWindow(display, window);
  XEvent event;
  do XNextEvent(display, &event);
  while (event.type != MapNotify);
  return window;
}

int GrabKeyboard(Display* display, Window window) {
  return XGrabKeyboard(display, window, False, GrabModeAsync, GrabModeAsync, CurrentTime);
}

int GrabPointer(Display* display, Window window) {
  return XGrabPointer(display, window, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None,
                      CurrentTime);
}

const char* GrabAnswer(int status) {
  switch (status) {
    case GrabSuccess: return "GrabSuccess";
    case AlreadyGrabbed: return "AlreadyGrabbed";
    case GrabNotViewable: return "GrabNotViewable";
    case GrabFrozen: return "GrabFrozen";
    default: return "GrabInvalidTime";
  }
}

int Grab(Display* display, int holdMs) {
  const Window window = GrabWindow(display);
  while (GrabKeyboard(display, window) != GrabSuccess) usleep(10000);
  while (GrabPointer(display, window) != GrabSuccess) usleep(10000);
  std::printf("grabbed\n");
  std::fflush(stdout);
  if (holdMs >= 0) {
    usleep(static_cast<useconds_t>(holdMs) * 1000);
    XUngrabKeyboard(display, CurrentTime);
    XUngrabPointer(display, CurrentTime);
    XSync(display, False);
    std::printf("released\n");
    std::fflush(stdout);
  }
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
  }
}

int TryGrab(Display* display) {
  const Window window = GrabWindow(display);
  const int keyboard = GrabKeyboard(display, window);
  const int pointer = GrabPointer(display, window);
  std::printf("keyboard %s, pointer %s\n", GrabAnswer(keyboard), GrabAnswer(pointer));
  XCloseDisplay(display);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A busy server's full listen queue refuses a connection for a moment.
  Display* display = XOpenDisplay(nullptr);
  for (int attempt = 0; attempt < 10 && !display; ++attempt) {
    usleep(20000);
    display = XOpenDisplay(nullptr);
  }
  if (!display) {
    std::fputs("gd-x11-test-window: cannot open the display\n", stderr);
    return 1;
  }
  if (argc == 4 && std::strcmp(argv[1], "parent") == 0) {
    return MakeParent(display, static_cast<unsigned int>(std::atoi(argv[2])),
                      static_cast<unsigned int>(std::atoi(argv[3])));
  }
  if (argc == 3 && std::strcmp(argv[1], "close") == 0) {
    const int result = Close(display, static_cast<Window>(std::strtoul(argv[2], nullptr, 0)));
    XCloseDisplay(display);
    return result;
  }
  if (argc == 3 && std::strcmp(argv[1], "grab") == 0) return Grab(display, std::atoi(argv[2]));
  if (argc == 2 && std::strcmp(argv[1], "try-grab") == 0) return TryGrab(display);
  std::fputs("usage: gd-x11-test-window parent W H | close ID | grab MS | try-grab\n", stderr);
  return 2;
}
