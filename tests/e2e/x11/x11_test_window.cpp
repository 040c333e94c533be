// gd-x11-test-window: the windows the X11 end-to-end tests need from another program.
//   parent W H   makes a W x H top-level window that, like xscreensaver's, takes
//                key and button presses itself; prints its id in decimal, then
//                lives until it is killed, which destroys the window.
//   close ID     asks window ID to close, as a window manager's close box does.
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
  std::fputs("usage: gd-x11-test-window parent W H | close ID\n", stderr);
  return 2;
}
