// The Xlib window system against a real X server (tests/e2e/x11/run_all.sh runs it on its
// Xvfb): what X11 alone has, its input, foreign windows and presentation.
// A second connection plays the other programs: it owns foreign windows and
// sends the events a user or a window manager would cause.
// GoogleTest and the canvas before Xlib, whose None, Window and Font would clash.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "linux_windows/linux_window_system_cases.h"
#include "linux_windows/recording_procedure.h"
#include "platform/messages.h"
#include "platform/posix/monotonic_clock.h"
#include "platform/x11/x11_window_system.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

// The window system the shared cases run on.
std::unique_ptr<LinuxWindowSystem> OpenWindowSystemUnderTest(Clock& clock, std::string commandLine) {
  return X11WindowSystem::Open(nullptr, clock, std::move(commandLine));
}

namespace {

class X11WindowSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    windows = X11WindowSystem::Open(nullptr, clock, "\"glimmerdash\" /s");
    ASSERT_TRUE(windows) << "no X display";
    // The busy server may refuse a connection for a moment, as the window system knows.
    for (int attempt = 0; attempt < 10 && !other; ++attempt) {
      other = XOpenDisplay(nullptr);
      if (!other) clock.Sleep(20);
    }
    ASSERT_NE(other, nullptr);
    procedure = std::make_unique<RecordingProcedure>(*windows);
    ASSERT_TRUE(windows->RegisterClass(SaverClass(*windows, *procedure)));
  }

  void TearDown() override {
    // Closed while the procedure still exists, because the registered class holds a plain pointer
    // to it and messages may still arrive during the shutdown.
    windows.reset();
    if (other) XCloseDisplay(other);
  }

  // The parent decides the kind of window: with one, a child titled "Preview"; without one, a
  // topmost popup titled "Screen Saver". The tests search by these titles. A failed creation comes
  // back as kNoWindow.
  WindowHandle CreateSaver(WindowHandle parent = kNoWindow, std::int32_t width = 320, std::int32_t height = 240) {
    WindowCreation creation;
    creation.className = "WindowsScreenSaverClass";
    creation.title = parent ? "Preview" : "Screen Saver";
    creation.style = (parent ? msg::kWsChild : msg::kWsPopup) | msg::kWsVisible;
    creation.extendedStyle = parent ? 0 : msg::kWsExTopmost;
    creation.width = width;
    creation.height = height;
    creation.parent = parent;
    return windows->CreateWindowEx(creation);
  }

  // Another program's top-level window.
  Window ForeignWindow(unsigned int width, unsigned int height) {
    const Window window = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, width, height, 0, 0, 0);
    XMapWindow(other, window);
    // The server does not order requests of two connections against each other. The sync makes
    // sure the window exists before its id is used on the tested connection.
    XSync(other, False);
    return window;
  }

  bool RunUntilQuit(WindowHandle watchdogWindow) { return ::RunUntilQuit(*windows, watchdogWindow); }
  std::optional<Message> NextMessage(WindowHandle window) { return ::NextMessage(*windows, window); }

  // Waits until the server shows the window, as reading its pixels needs.
  void WaitUntilViewable(Window window) {
    // Up to 500 rounds of 10 ms, about five seconds. Each round also dispatches the tested
    // connection's own messages, so its windows keep being served during the wait.
    for (int attempt = 0; attempt < 500; ++attempt) {
      Message message;
      while (windows->PeekMessage(message, kNoWindow, 0, 0, msg::kPmRemove)) windows->DispatchMessage(message);
      XWindowAttributes attributes{};
      if (XGetWindowAttributes(other, window, &attributes) && attributes.map_state == IsViewable) return;
      clock.Sleep(10);
    }
    // FAIL leaves only this helper; the calling test carries on with the failure recorded.
    FAIL() << "window never shown";
  }

  void SendEvent(XEvent event, long mask) {
    // xany.window shares its place with the window member of each event type, so callers fill in
    // their own type's field. The server passes the event to clients that selected the mask on
    // that window, so an event also shows that the window system asked for its kind.
    XSendEvent(other, event.xany.window, False, mask, &event);
    XSync(other, False);
  }

  // Declared before the window system that is opened with it, so it is destroyed after it.
  MonotonicClock clock;
  std::unique_ptr<X11WindowSystem> windows;
  std::unique_ptr<RecordingProcedure> procedure;
  Display* other = nullptr;
};

// What both window systems share is in linux_window_system_cases.cpp; here,
// what X11 alone has.

TEST_F(X11WindowSystemTest, AnotherProgramSeesTheFullScreenSaverUntilItsClose) {
  const WindowHandle saver = CreateSaver(kNoWindow, 640, 480);
  ASSERT_NE(saver, kNoWindow);
  WindowRect client{};
  ASSERT_TRUE(windows->GetClientRect(saver, client));
  EXPECT_EQ(client.right, 640);
  EXPECT_EQ(client.bottom, 480);
  // Another program finds it by its class: the second start's single-instance test.
  XClassHint hint{};
  ASSERT_TRUE(XGetClassHint(other, saver, &hint));
  EXPECT_STREQ(hint.res_class, "WindowsScreenSaverClass");
  XFree(hint.res_name);
  XFree(hint.res_class);
  windows->PostMessage(saver, msg::kClose, 0, 0);
  Message message;
  ASSERT_TRUE(windows->GetMessage(message));
  windows->DispatchMessage(message);
  EXPECT_EQ(procedure->Count(msg::kDestroy), 1);
  XWindowAttributes attributes{};
  XSync(other, False);
  const auto previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  EXPECT_EQ(XGetWindowAttributes(other, saver, &attributes), 0) << "the X window outlived its close";
  XSetErrorHandler(previous);
}

TEST_F(X11WindowSystemTest, InputFromTheServerBecomesWin32Messages) {
  const WindowHandle saver = CreateSaver();
  XSync(other, False);

  XEvent key{};
  key.xkey.type = KeyPress;
  key.xkey.display = other;
  key.xkey.window = saver;
  // Keycodes depend on the server's keyboard map, so the code is looked up from the key symbol.
  // 0x1B below is the Win32 virtual key of Escape.
  key.xkey.keycode = XKeysymToKeycode(other, XK_Escape);
  SendEvent(key, KeyPressMask);
  auto message = NextMessage(saver);
  ASSERT_TRUE(message);
  EXPECT_EQ(message->message, msg::kKeyDown);
  EXPECT_EQ(message->wParam, 0x1Bu);

  XEvent press{};
  press.xbutton.type = ButtonPress;
  press.xbutton.window = saver;
  press.xbutton.button = Button3;
  press.xbutton.x = 12;
  press.xbutton.y = 34;
  SendEvent(press, ButtonPressMask);
  message = NextMessage(saver);
  ASSERT_TRUE(message);
  EXPECT_EQ(message->message, msg::kRButtonDown);
  // x sits in the low 16 bits and y in the high ones: 34 * 65536 + 12 = 2228236.
  EXPECT_EQ(message->lParam, 12 | 34 << 16);

  // NextMessage does not dispatch, so whatever is recorded after this was sent directly while the
  // message was being fetched.
  procedure->seen.clear();
  XEvent motion{};
  motion.xmotion.type = MotionNotify;
  motion.xmotion.window = saver;
  motion.xmotion.x = 5;
  motion.xmotion.y = 6;
  SendEvent(motion, PointerMotionMask);
  message = NextMessage(saver);
  ASSERT_TRUE(message);
  EXPECT_EQ(message->message, msg::kMouseMove);
  // As on Win32, the cursor is asked for before the move is delivered.
  ASSERT_FALSE(procedure->seen.empty());
  EXPECT_EQ(procedure->seen[0].message, msg::kSetCursor);
}

// Nothing captures the mouse, so as on Win32 a window hears of the pointer
// only while it is inside: X's grab after a press reports the moves and the
// release outside as well, and those are dropped.
TEST_F(X11WindowSystemTest, PointerInputReachesAWindowOnlyWhileThePointerIsInsideIt) {
  const WindowHandle saver = CreateSaver(kNoWindow, 320, 240);
  WaitUntilViewable(saver);
  struct Case {
    int type;
    int x, y;
    bool delivered;
  };
  // The window is 320 by 240, so 319,239 is its last pixel inside, while x = 320 or y = 240 is
  // already outside. Negative positions are outside too.
  const Case cases[] = {
      {MotionNotify, 0, 0, true},       {MotionNotify, 319, 239, true},  {MotionNotify, 320, 100, false},
      {MotionNotify, 100, 240, false},  {MotionNotify, -1, 100, false},  {MotionNotify, 100, -5, false},
      {ButtonRelease, 500, 100, false}, {ButtonRelease, 200, 100, true}, {ButtonPress, 10, 10, true},
  };
  for (const Case& c : cases) {
    XEvent event{};
    event.type = c.type;
    event.xany.window = saver;
    if (c.type == MotionNotify) {
      event.xmotion.x = c.x;
      event.xmotion.y = c.y;
      // A held button, as in a drag, the state in which X goes on reporting moves beyond the
      // window's edge.
      event.xmotion.state = Button1Mask;
    } else {
      event.xbutton.button = Button1;
      event.xbutton.x = c.x;
      event.xbutton.y = c.y;
    }
    SendEvent(event, c.type == MotionNotify ? PointerMotionMask : c.type == ButtonPress ? ButtonPressMask
                                                                                        : ButtonReleaseMask);
    // A key behind each event shows when the server's events have all been read.
    XEvent key{};
    key.xkey.type = KeyPress;
    key.xkey.display = other;
    key.xkey.window = saver;
    key.xkey.keycode = XKeysymToKeycode(other, XK_space);
    SendEvent(key, KeyPressMask);
    const auto first = NextMessage(saver);
    ASSERT_TRUE(first);
    const std::uint32_t expected = c.type == MotionNotify  ? msg::kMouseMove
                                   : c.type == ButtonPress ? msg::kLButtonDown
                                                           : msg::kLButtonUp;
    // For a dropped event the key sent behind it is the first message to arrive. For example, the
    // move to 320,100 must show up as kKeyDown.
    EXPECT_EQ(first->message, c.delivered ? expected : msg::kKeyDown) << c.type << " at " << c.x << "," << c.y;
    if (c.delivered) {
      EXPECT_EQ(first->lParam, c.x | c.y << 16);
      // Takes the key off the queue as well, so the next case starts with nothing left over from
      // this one.
      const auto next = NextMessage(saver);
      ASSERT_TRUE(next);
      EXPECT_EQ(next->message, msg::kKeyDown);
    }
  }
}

TEST_F(X11WindowSystemTest, AChildLivesInsideAForeignWindowAndEndsWithIt) {
  const Window parent = ForeignWindow(200, 150);
  // The window belongs to the other connection, so the answer has to come from the server and not
  // from a list of own windows.
  EXPECT_TRUE(windows->IsWindow(parent));
  WindowRect client{};
  ASSERT_TRUE(windows->GetClientRect(parent, client));
  EXPECT_EQ(client.right, 200);
  EXPECT_EQ(client.bottom, 150);
  const WindowHandle preview = CreateSaver(parent, 200, 150);
  ASSERT_NE(preview, kNoWindow);
  EXPECT_EQ(windows->GetParent(preview), parent);
  Window root = 0;
  Window xParent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  ASSERT_TRUE(XQueryTree(other, preview, &root, &xParent, &children, &count));
  // The list is null when the window has no children; otherwise Xlib allocated it and it must be
  // freed.
  if (children) XFree(children);
  EXPECT_EQ(xParent, parent);

  // The server destroys the child along with its parent. The window system did not ask for that,
  // so it has to learn of it from an event and still deliver kDestroy exactly once.
  XDestroyWindow(other, parent);
  XSync(other, False);
  EXPECT_TRUE(RunUntilQuit(preview)) << "the child's destruction never arrived";
  EXPECT_EQ(procedure->Count(msg::kDestroy), 1);
  EXPECT_FALSE(windows->IsWindow(preview));
  EXPECT_FALSE(windows->IsWindow(parent));
}

TEST_F(X11WindowSystemTest, CreatingAChildOfAMissingWindowFails) {
  const Window parent = ForeignWindow(50, 50);
  XDestroyWindow(other, parent);
  // Without the sync the tested connection could ask while the server still has the window.
  XSync(other, False);
  EXPECT_FALSE(windows->IsWindow(parent));
  EXPECT_EQ(CreateSaver(parent), kNoWindow);
}

TEST_F(X11WindowSystemTest, DrawingDirectlyOnAForeignWindowLeavesItToItsOwner) {
  const Window given = ForeignWindow(260, 180);
  windows->DrawDirectlyOn(given);
  const WindowHandle saver = CreateSaver(given, 260, 180);
  // After DrawDirectlyOn no child is made: the given window itself serves as the saver's window,
  // under the same handle.
  EXPECT_EQ(saver, given);
  // kNoWindow stands for the screen's surface, which here takes its size from the given window.
  const PixelSurface* screen = windows->SurfaceOf(kNoWindow);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->width, 260);
  EXPECT_EQ(screen->height, 180);
  // Closing ends the saver but leaves the window to the program that made it.
  windows->PostMessage(saver, msg::kClose, 0, 0);
  EXPECT_TRUE(RunUntilQuit(saver));
  XWindowAttributes attributes{};
  // Non-zero means the window still exists on the server.
  EXPECT_NE(XGetWindowAttributes(other, given, &attributes), 0);
}

// The owner resizes the window drawn on: the saver hears WM_SIZE with the new
// size, and the screen is made again at that size; the same size again says nothing.
TEST_F(X11WindowSystemTest, AResizedForeignWindowIsANewScreenSize) {
  const Window given = ForeignWindow(200, 150);
  windows->DrawDirectlyOn(given);
  ASSERT_EQ(CreateSaver(given, 200, 150), given);
  ASSERT_NE(windows->SurfaceOf(kNoWindow), nullptr);
  // All three resizes happen before any message is read. The repeated 600 by 450 must add nothing,
  // so two size messages are expected, not three.
  for (const auto& [width, height] : {std::pair{600, 450}, std::pair{600, 450}, std::pair{90, 70}}) {
    XResizeWindow(other, given, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(other, False);
  }
  std::vector<std::intptr_t> sizes;
  procedure->onMessage = [&](WindowHandle, std::uint32_t message) {
    if (message == msg::kSize) sizes.push_back(procedure->seen.back().lParam);
    // Stays true for messages after the second size, so more than one close may be posted; those
    // still queued go when the window is destroyed.
    if (sizes.size() == 2) windows->PostMessage(given, msg::kClose, 0, 0);
  };
  WindowRect client{0, 0, 0, 0};
  const std::optional<Message> first = NextMessage(given);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->message, msg::kSize);
  // Width in the low 16 bits, height in the high ones: 450 * 65536 + 600 = 29491800.
  EXPECT_EQ(first->lParam, 450 << 16 | 600);
  EXPECT_TRUE(windows->GetClientRect(given, client));
  const PixelSurface* screen = windows->SurfaceOf(kNoWindow);
  ASSERT_NE(screen, nullptr);
  // The screen has the size the window has now, which may already be a later one.
  EXPECT_NE(client.right, 200);
  EXPECT_EQ(screen->width, client.right);
  EXPECT_EQ(screen->height, client.bottom);
  // NextMessage only fetched the first size; dispatching it here lets onMessage record it, which
  // the final comparison of both sizes relies on.
  windows->DispatchMessage(*first);
  EXPECT_TRUE(RunUntilQuit(given));
  EXPECT_EQ(sizes, (std::vector<std::intptr_t>{450 << 16 | 600, 70 << 16 | 90}));
}

TEST_F(X11WindowSystemTest, SurfacesReachTheScreen) {
  const WindowHandle saver = CreateSaver(kNoWindow, 64, 48);
  WaitUntilViewable(saver);
  for (const std::uint32_t colour : {0x00FF0000u, 0x0000C060u}) {
    // The window's own surface and the screen's surface both end up in the same X window, so both
    // are read back from it.
    for (const WindowHandle target : {saver, kNoWindow}) {
      PixelSurface* surface = windows->SurfaceOf(target);
      ASSERT_NE(surface, nullptr);
      // Through its rows: once shown, the screen's pixels are in the shared image.
      for (std::int32_t y = 0; y < surface->height; ++y) std::fill(surface->Row(y), surface->Row(y) + surface->width, colour);
      windows->SurfaceChanged(target);
      // Read back over the second connection, so the pixels come from the server and not from the
      // tested side's memory. The window has to be viewable for this, hence the wait above.
      XImage* image = XGetImage(other, saver, 0, 0, 64, 48, AllPlanes, ZPixmap);
      ASSERT_NE(image, nullptr);
      EXPECT_EQ(XGetPixel(image, 0, 0) & 0xFFFFFF, colour) << std::hex << colour << " via " << target;
      // Checking the corner opposite 0,0 as well catches a picture that is shifted or only partly
      // copied.
      EXPECT_EQ(XGetPixel(image, 63, 47) & 0xFFFFFF, colour) << std::hex << colour << " via " << target;
      XDestroyImage(image);
    }
  }
  EXPECT_TRUE(windows->UsesSharedMemory()) << "a local server takes the pictures through shared memory";
}

// Once shown, the screen surface is drawn in the window's shared image itself.
// The window's own surface, of the same size, shown in the same window in
// between must neither change the screen's pixels nor stay on screen after
// the screen is shown again.
TEST_F(X11WindowSystemTest, TheScreenKeepsItsPixelsWhenTheWindowsOwnSurfaceIsShown) {
  const WindowRect size = windows->ScreenRect();
  // Made as large as the screen so that both surfaces have the same size, the case in which they
  // could share one image.
  const WindowHandle saver = CreateSaver(kNoWindow, size.right, size.bottom);
  WaitUntilViewable(saver);
  PixelSurface* screen = windows->SurfaceOf(kNoWindow);
  PixelSurface* own = windows->SurfaceOf(saver);
  ASSERT_NE(screen, nullptr);
  ASSERT_NE(own, nullptr);
  ASSERT_EQ(own->width, screen->width);
  auto fill = [](PixelSurface& surface, std::uint32_t colour) {
    for (std::int32_t y = 0; y < surface.height; ++y) std::fill(surface.Row(y), surface.Row(y) + surface.width, colour);
  };
  auto shown = [&] {
    XImage* image = XGetImage(other, saver, 0, 0, 8, 8, AllPlanes, ZPixmap);
    // A failed read gives 0, which matches neither colour used here, so it cannot pass for a shown
    // picture.
    const unsigned long pixel = image ? XGetPixel(image, 5, 5) & 0xFFFFFF : 0;
    if (image) XDestroyImage(image);
    return pixel;
  };
  fill(*screen, 0x00FF0000u);
  windows->SurfaceChanged(kNoWindow);
  EXPECT_EQ(shown(), 0xFF0000u);
  // The screen is filled only once, above, so red after each switch means its pixels survived. The
  // second round starts from a screen that has already been restored once.
  for (int round = 0; round < 2; ++round) {
    fill(*own, 0x000000FFu);
    windows->SurfaceChanged(saver);
    EXPECT_EQ(shown(), 0x0000FFu) << round;
    EXPECT_EQ(screen->Row(5)[5], 0x00FF0000u) << round;
    windows->SurfaceChanged(kNoWindow);
    EXPECT_EQ(shown(), 0xFF0000u) << round;
    EXPECT_EQ(own->Row(5)[5], 0x000000FFu) << round;
  }
}

// Frames drawn as whole pictures alternate between two images: each is put
// once the next is lent, so the server reads one while the other is drawn,
// and a frame after which no other is due soon is put before the loop waits.
TEST_F(X11WindowSystemTest, AWholePictureIsShownOnceTheNextIsLentOrNoneIsDueSoon) {
  const WindowRect size = windows->ScreenRect();
  const std::int32_t width = size.right;
  const std::int32_t height = size.bottom;
  const WindowHandle saver = CreateSaver(kNoWindow, width, height);
  WaitUntilViewable(saver);
  auto shown = [&] {
    XSync(windows->XDisplay(), False);  // what it sent reaches the server before the other connection asks
    XImage* image = XGetImage(other, saver, width - 1, height - 1, 1, 1, AllPlanes, ZPixmap);
    const unsigned long pixel = image ? XGetPixel(image, 0, 0) & 0xFFFFFF : 0;
    if (image) XDestroyImage(image);
    return pixel;
  };
  const std::uint32_t colours[] = {0x00FF0000u, 0x0000C060u, 0x00123456u};
  const std::uint32_t* lastMemory = nullptr;
  for (int frame = 0; frame < 3; ++frame) {
    const WindowSurfaces::WholePicture into = windows->SurfaceForWholePicture(kNoWindow, width, height);
    ASSERT_EQ(into.surface, windows->SurfaceOf(kNoWindow)) << frame;
    if (frame > 0) {
      EXPECT_EQ(shown(), colours[frame - 1]) << "frame " << frame - 1 << " once the next is lent";
    }
    EXPECT_NE(into.surface->Row(0), lastMemory) << "frame " << frame << " drawn where the last is being read";
    lastMemory = into.surface->Row(0);
    for (std::int32_t y = 0; y < height; ++y) {
      std::fill(into.surface->Row(y), into.surface->Row(y) + width, colours[frame]);
    }
    windows->SurfaceChanged(kNoWindow);
  }
  ASSERT_TRUE(windows->SetTimer(saver, 7, 300));
  Message message;
  while (windows->GetMessage(message) && message.message != msg::kTimer) windows->DispatchMessage(message);
  EXPECT_EQ(message.message, msg::kTimer);
  EXPECT_EQ(shown(), colours[2]) << "the last frame, with none due for 300 ms";
}

// A compositing desktop blends 32-bit windows by their alpha: the picture must arrive opaque.
TEST_F(X11WindowSystemTest, AWindowWithAlphaGetsAnOpaquePicture) {
  XVisualInfo info{};
  if (!XMatchVisualInfo(other, DefaultScreen(other), 32, TrueColor, &info)) GTEST_SKIP() << "no 32-bit visual";
  XSetWindowAttributes attributes{};
  // A window whose visual differs from its parent's needs its own colormap and border pixel, or
  // the server refuses the creation.
  attributes.colormap = XCreateColormap(other, DefaultRootWindow(other), info.visual, AllocNone);
  attributes.border_pixel = 0;
  const Window given = XCreateWindow(other, DefaultRootWindow(other), 0, 0, 40, 30, 0, 32, InputOutput, info.visual,
                                     CWColormap | CWBorderPixel, &attributes);
  XMapWindow(other, given);
  XSync(other, False);
  windows->DrawDirectlyOn(given);
  ASSERT_EQ(CreateSaver(given, 40, 30), given);
  WaitUntilViewable(given);
  PixelSurface* screen = windows->SurfaceOf(kNoWindow);
  ASSERT_NE(screen, nullptr);
  // The top byte is 0, so the opaque alpha expected below has to be added on the way to the
  // server.
  std::fill(screen->pixels.begin(), screen->pixels.end(), 0x00336699u);
  windows->SurfaceChanged(kNoWindow);
  XImage* image = XGetImage(other, given, 0, 0, 40, 30, AllPlanes, ZPixmap);
  ASSERT_NE(image, nullptr);
  const unsigned long pixel = XGetPixel(image, 20, 15);
  const unsigned long colours = info.red_mask | info.green_mask | info.blue_mask;
  EXPECT_EQ(pixel & colours, 0x336699u & colours);
  // The bits outside the three colour masks are the alpha, and all of them must be set. With 8
  // bits per colour in the low 24 bits, that is 0xFF000000.
  EXPECT_EQ(pixel & ~colours & 0xFFFFFFFFul, ~colours & 0xFFFFFFFFul) << std::hex << pixel;
  XDestroyImage(image);
  XFreeColormap(other, attributes.colormap);
}

}  // namespace
