#pragma once
#include <X11/Xlib.h>

#include <memory>

// The visual the saver's windows are made in. The pixel surfaces hold
// colours, not palette indices, so only a TrueColor visual shows them.
struct WindowVisual {
  Visual* visual = nullptr;
  int depth = 0;
  Colormap colormap = 0;  // made for `visual` when it is not the screen's default, else 0
};

// The screen's default visual when it is TrueColor, else the deepest
// TrueColor visual the screen offers beside it (8-bit screens offer one);
// nullptr when it offers none.
std::unique_ptr<WindowVisual> ChooseTrueColorVisual(Display* display);

// An InputOutput window in `visual`.
Window CreateWindowIn(Display* display, const WindowVisual& visual, Window parent, int x, int y, unsigned int width,
                      unsigned int height, unsigned long mask, XSetWindowAttributes& attributes);

// Whether an existing window shows colours as the saver draws them.
bool ShowsTrueColor(Display* display, Window window);
