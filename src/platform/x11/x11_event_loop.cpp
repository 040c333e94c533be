// The X server's side of the message loop: its events read and turned into
// the queue's messages, the grabs kept, and the wait for the next event.
#include <poll.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

#include "platform/messages.h"
#include "platform/x11/input_translation.h"
#include "platform/x11/surface_presenter.h"
#include "platform/x11/x11_window_system.h"

namespace {

constexpr std::intptr_t kHitClient = 1;  // HTCLIENT

// X grabs the pointer for the window a button was pressed in, until the
// release; Win32 sends a window that has not captured the mouse nothing while
// the pointer is outside it. Nothing here captures it, so a window's pointer
// input stops at its edge: a drag that leaves the window and comes back goes
// on, a release outside is not seen.
bool PointerInside(std::int32_t width, std::int32_t height, int x, int y) {
  return x >= 0 && y >= 0 && x < width && y < height;
}

}  // namespace

void X11WindowSystem::HandleEvent(XEvent& event) {
  switch (event.type) {
    case KeyPress: {
      if (!Find(event.xkey.window)) return;
      const KeySym keySym = XLookupKeysym(&event.xkey, 0);
      QueueInput(event.xkey.window, KeyPressMessage(keySym, event.xkey));
      return;
    }
    case ButtonPress: {
      const X11Window* state = Find(event.xbutton.window);
      if (!state || !PointerInside(state->width, state->height, event.xbutton.x, event.xbutton.y)) return;
      const bool doubleClick =
          (state->classStyle & msg::kCsDblClks) != 0 && IsDoubleClick(*doubleClicks_, event.xbutton);
      if (const auto input = ButtonPressMessage(event.xbutton, doubleClick)) QueueInput(event.xbutton.window, *input);
      return;
    }
    case ButtonRelease: {
      const X11Window* state = Find(event.xbutton.window);
      if (!state || !PointerInside(state->width, state->height, event.xbutton.x, event.xbutton.y)) return;
      if (const auto input = ButtonReleaseMessage(event.xbutton)) QueueInput(event.xbutton.window, *input);
      return;
    }
    case MotionNotify: {
      const Window window = event.xmotion.window;
      const X11Window* state = Find(window);
      if (!state) return;
      // Like Win32, only the latest position of a run of moves is delivered.
      while (XCheckTypedWindowEvent(display_, window, MotionNotify, &event)) {
      }
      if (!PointerInside(state->width, state->height, event.xmotion.x, event.xmotion.y)) return;
      CallProcedure(window, msg::kSetCursor, window, kHitClient | static_cast<std::intptr_t>(msg::kMouseMove) << 16);
      if (Find(window)) QueueInput(window, MotionMessage(event.xmotion));
      return;
    }
    case FocusIn:
    case FocusOut: {
      const X11Window* state = Find(event.xfocus.window);
      if (!state || state->kind != Kind::Saver) return;
      if (const auto input = FocusMessage(event.xfocus)) QueueInput(event.xfocus.window, *input);
      return;
    }
    case Expose: {
      const Window window = OwnerOf(event.xexpose.window);
      X11Window* state = Find(window);
      if (!state || event.xexpose.count != 0) return;
      if (state->showing) presenter_->Present(PictureWindow(window), *state->showing);
      if (!queue_.Find(window, msg::kPaint, msg::kPaint, false, clock_.TickCount())) {
        queue_.PostInput(Message{window, msg::kPaint, 0, 0});
      }
      return;
    }
    case ConfigureNotify: {
      const Window window = event.xconfigure.window;
      X11Window* state = Find(window);
      if (!state || (state->width == event.xconfigure.width && state->height == event.xconfigure.height)) return;
      state->width = event.xconfigure.width;
      state->height = event.xconfigure.height;
      // The window drawn on is the screen: it is made again at the new size
      // when next asked for, and the old one goes first to keep the peak low.
      if (drawOn_ && window == *drawOn_) screen_ = PixelSurface();
      if (state->kind != Kind::Dialog) {
        queue_.Post(Message{window, msg::kSize, 0,
                            static_cast<std::intptr_t>((event.xconfigure.height & 0xFFFF) << 16 |
                                                       (event.xconfigure.width & 0xFFFF))});
      }
      return;
    }
    case MapNotify:
      if (X11Window* state = Find(event.xmap.window)) {
        state->mapped = true;
        if (state->wantsFocus) {
          state->wantsFocus = false;
          SetForegroundWindow(event.xmap.window);
        }
        // Window managers ignore override-redirect windows and may give the
        // focus back to one of theirs; holding the keyboard and the pointer
        // keeps every key and click for the saver. Only a program setting the
        // focus can take it away.
        if (state->fullScreen) {
          grabs_.Start(event.xmap.window);
          KeepGrabs();
        }
      }
      return;
    case UnmapNotify:
      if (X11Window* state = Find(event.xunmap.window)) state->mapped = false;
      return;
    case DestroyNotify:
      if (X11Window* state = Find(event.xdestroywindow.window)) {
        state->xWindowGone = true;
        DestroyWindow(event.xdestroywindow.window);
      }
      return;
    case VisibilityNotify:
      // Fully obscured, a window shows nothing of a frame (without a compositing manager,
      // which keeps every window's picture and always says unobscured).
      if (const X11Window* state = Find(event.xvisibility.window); state && state->kind != Kind::Dialog) {
        SetSeen(event.xvisibility.window, event.xvisibility.state != VisibilityFullyObscured);
      }
      return;
    case ClientMessage:
      if (event.xclient.message_type == wmProtocols_ &&
          static_cast<Atom>(event.xclient.data.l[0]) == wmDeleteWindow_ && Find(event.xclient.window)) {
        queue_.Post(Message{event.xclient.window, msg::kClose, 0, 0});
      }
      return;
    default:
      if (monitorChanges_.Notes(event)) FollowMonitors();
      return;
  }
}

void X11WindowSystem::KeepGrabs() {
  if (!grabs_.Keep(Find(grabs_.Window()) != nullptr)) return;
  // No key and no click can reach the saver: it must not stay over the screen.
  std::fputs("glimmerdash: another program holds the keyboard and the pointer\n", stderr);
  QueueInput(grabs_.Window(), {msg::kActivateApp, 0, 0});
}

void X11WindowSystem::ReadEvents() {
  while (XPending(display_) > 0) {
    XEvent event{};
    XNextEvent(display_, &event);
    HandleEvent(event);
  }
  KeepGrabs();
}

void X11WindowSystem::WaitForEvents(std::optional<std::uint32_t> deadline) {
  // A frame waits for the next one to be shown, unless that is not soon (the
  // slowest pacing is 90 ms) or not coming (the window unseen).
  constexpr std::uint32_t kHeldFrameMs = 100;
  const std::optional<std::uint32_t> untilDeadline = MsUntil(deadline);
  if (!untilDeadline || *untilDeadline > kHeldFrameMs) presenter_->PutHeld();
  XFlush(display_);
  if (XPending(display_) > 0) return;
  const std::optional<std::uint32_t> timeoutMs = grabs_.LimitWait(untilDeadline);
  pollfd connection{ConnectionNumber(display_), POLLIN, 0};
  poll(&connection, 1, timeoutMs ? static_cast<int>(*timeoutMs) : -1);
}
