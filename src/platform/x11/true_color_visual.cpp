/*
 * Picks a visual whose pixels are direct colours, creates windows in it, and tests whether an
 * existing window has such a visual. The WindowVisual from the first step is handed to each window
 * creation, and a colormap made for it is left to the caller to free.
 */
#include "platform/x11/true_color_visual.h"

#include <X11/Xutil.h>

#include "platform/x11/x_error_trap.h"

std::unique_ptr<WindowVisual> ChooseTrueColorVisual(Display* display) {
  const int screen = DefaultScreen(display);
  if (DefaultVisual(display, screen)->c_class == TrueColor) {
    return std::make_unique<WindowVisual>(
        WindowVisual{DefaultVisual(display, screen), DefaultDepth(display, screen), 0});
  }
  // Order of preference: a screen with both 24 and 32 bit TrueColor gets 24.
  for (const int depth : {24, 32, 16, 15, 8}) {
    XVisualInfo info{};
    if (XMatchVisualInfo(display, screen, depth, TrueColor, &info)) {
      return std::make_unique<WindowVisual>(WindowVisual{
          info.visual, info.depth, XCreateColormap(display, RootWindow(display, screen), info.visual, AllocNone)});
    }
  }
  return nullptr;
}

Window CreateWindowIn(Display* display, const WindowVisual& visual, Window parent, int x, int y, unsigned int width,
                      unsigned int height, unsigned long mask, XSetWindowAttributes& attributes) {
  if (visual.colormap != 0) {
    // Another visual than the parent's needs its own colormap and border.
    attributes.colormap = visual.colormap;
    // Left unset, the border is copied from the parent, which fails with BadMatch when the depths
    // differ.
    attributes.border_pixel = 0;
    mask |= CWColormap | CWBorderPixel;
  }
  return XCreateWindow(display, parent, x, y, width, height, 0, visual.depth, InputOutput, visual.visual, mask,
                       &attributes);
}

bool ShowsTrueColor(Display* display, Window window) {
  XErrorTrap trap(display);
  XWindowAttributes attributes{};
  return XGetWindowAttributes(display, window, &attributes) != 0 && trap.Succeeded() && attributes.visual != nullptr &&
         attributes.visual->c_class == TrueColor;
}
