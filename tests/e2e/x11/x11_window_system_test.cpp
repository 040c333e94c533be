// The Xlib window system against a real X server (tests/e2e/x11/run_all.sh runs it on its
// Xvfb): windows, messages, timers, dialogs, foreign windows and presentation.
// A second connection plays the other programs: it owns foreign windows and
// sends the events a user or a window manager would cause.
// GoogleTest and the canvas before Xlib, whose None, Window and Font would clash.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/messages.h"
#include "platform/posix/monotonic_clock.h"
#include "platform/x11/x11_window_system.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

constexpr std::uint32_t kWatchdogTimer = 99;
constexpr std::uint32_t kWatchdogMs = 5000;

struct Seen {
  std::uint32_t message;
  std::uintptr_t wParam;
  std::intptr_t lParam;
};

// Records every message; `onMessage` may act on one.
class RecordingProcedure final : public WindowProcedure {
 public:
  explicit RecordingProcedure(WindowSystem& windows) : windows_(windows) {}
  std::vector<Seen> seen;
  std::function<void(WindowHandle, std::uint32_t)> onMessage;

  std::intptr_t HandleMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                              std::intptr_t lParam) override {
    seen.push_back({message, wParam, lParam});
    if (onMessage) onMessage(window, message);
    if (message == msg::kDestroy) windows_.PostQuitMessage(0);
    return windows_.DefWindowProc(window, message, wParam, lParam);
  }

  int Count(std::uint32_t message) const {
    int count = 0;
    for (const auto& s : seen) count += s.message == message;
    return count;
  }

 private:
  WindowSystem& windows_;
};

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
    WindowClass windowClass;
    windowClass.style = msg::kCsDblClks;
    windowClass.procedure = procedure.get();
    windowClass.background = windows->BlackBrush();
    windowClass.className = "WindowsScreenSaverClass";
    ASSERT_TRUE(windows->RegisterClass(windowClass));
  }

  void TearDown() override {
    windows.reset();
    if (other) XCloseDisplay(other);
  }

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
    XSync(other, False);
    return window;
  }

  // Runs the loop until the quit message; false when the watchdog fired first.
  bool RunUntilQuit(WindowHandle watchdogWindow) {
    windows->SetTimer(watchdogWindow, kWatchdogTimer, kWatchdogMs);
    Message message;
    while (windows->GetMessage(message)) {
      if (message.message == msg::kTimer && message.wParam == kWatchdogTimer) return false;
      windows->DispatchMessage(message);
    }
    return true;
  }

  // The next message that is not a timer tick, within the watchdog's time.
  std::optional<Message> NextMessage(WindowHandle window) {
    windows->SetTimer(window, kWatchdogTimer, kWatchdogMs);
    Message message;
    while (windows->GetMessage(message)) {
      if (message.message == msg::kTimer && message.wParam == kWatchdogTimer) return std::nullopt;
      if (message.message != msg::kTimer && message.message != msg::kPaint) return message;
    }
    return std::nullopt;
  }

  // Waits until the server shows the window, as reading its pixels needs.
  void WaitUntilViewable(Window window) {
    for (int attempt = 0; attempt < 500; ++attempt) {
      Message message;
      while (windows->PeekMessage(message, kNoWindow, 0, 0, msg::kPmRemove)) windows->DispatchMessage(message);
      XWindowAttributes attributes{};
      if (XGetWindowAttributes(other, window, &attributes) && attributes.map_state == IsViewable) return;
      clock.Sleep(10);
    }
    FAIL() << "window never shown";
  }

  void SendEvent(XEvent event, long mask) {
    XSendEvent(other, event.xany.window, False, mask, &event);
    XSync(other, False);
  }

  MonotonicClock clock;
  std::unique_ptr<X11WindowSystem> windows;
  std::unique_ptr<RecordingProcedure> procedure;
  Display* other = nullptr;
};

TEST_F(X11WindowSystemTest, CreationRunsCreateThenShowAndTheWindowIsFoundByClassAndTitle) {
  const WindowHandle saver = CreateSaver(kNoWindow, 640, 480);
  ASSERT_NE(saver, kNoWindow);
  ASSERT_GE(procedure->seen.size(), 2u);
  EXPECT_EQ(procedure->seen[0].message, msg::kCreate);
  EXPECT_EQ(procedure->seen[1].message, msg::kShowWindow);
  EXPECT_EQ(procedure->seen[1].wParam, 1u);
  WindowRect client{};
  ASSERT_TRUE(windows->GetClientRect(saver, client));
  EXPECT_EQ(client.right, 640);
  EXPECT_EQ(client.bottom, 480);
  EXPECT_TRUE(windows->IsWindow(saver));
  EXPECT_EQ(windows->FindWindow("WindowsScreenSaverClass", "Screen Saver"), saver);
  EXPECT_EQ(windows->FindWindow("WindowsScreenSaverClass", "Preview"), kNoWindow);
  EXPECT_EQ(windows->FindWindow("OtherClass", "Screen Saver"), kNoWindow);
  // Another program sees it too: the second start's single-instance test.
  XClassHint hint{};
  ASSERT_TRUE(XGetClassHint(other, saver, &hint));
  EXPECT_STREQ(hint.res_class, "WindowsScreenSaverClass");
  XFree(hint.res_name);
  XFree(hint.res_class);
}

TEST_F(X11WindowSystemTest, ARegisteredClassCannotBeRegisteredAgain) {
  WindowClass again;
  again.className = "WindowsScreenSaverClass";
  EXPECT_FALSE(windows->RegisterClass(again));
}

TEST_F(X11WindowSystemTest, CloseDestroysThroughDestroyAndDropsWhatWasQueued) {
  const WindowHandle saver = CreateSaver();
  windows->SetTimer(saver, 0x7FFF, 1);
  windows->PostMessage(saver, msg::kClose, 0, 0);
  windows->PostMessage(saver, msg::kApp, 0, 0);  // after the close: never delivered
  Message message;
  ASSERT_TRUE(windows->GetMessage(message));
  EXPECT_EQ(message.message, msg::kClose);
  windows->DispatchMessage(message);
  EXPECT_EQ(procedure->Count(msg::kDestroy), 1);
  EXPECT_FALSE(windows->IsWindow(saver));
  ASSERT_FALSE(windows->GetMessage(message));  // WM_DESTROY posted the quit
  EXPECT_EQ(procedure->Count(msg::kApp), 0);
  EXPECT_EQ(windows->FindWindow("WindowsScreenSaverClass", "Screen Saver"), kNoWindow);
  XWindowAttributes attributes{};
  XSync(other, False);
  const auto previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  EXPECT_EQ(XGetWindowAttributes(other, saver, &attributes), 0) << "the X window outlived its close";
  XSetErrorHandler(previous);
}

TEST_F(X11WindowSystemTest, SentMessagesRunAtOncePostedOnesInOrder) {
  const WindowHandle saver = CreateSaver();
  procedure->seen.clear();
  windows->PostMessage(saver, msg::kApp + 1, 1, 0);
  windows->PostMessage(saver, msg::kApp + 2, 2, 0);
  windows->SendMessage(saver, msg::kApp, 7, 8);
  ASSERT_EQ(procedure->seen.size(), 1u);
  EXPECT_EQ(procedure->seen[0].message, msg::kApp);
  EXPECT_EQ(procedure->seen[0].lParam, 8);
  for (const std::uint32_t expected : {msg::kApp + 1, msg::kApp + 2}) {
    const auto message = NextMessage(saver);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->message, expected);
  }
}

TEST_F(X11WindowSystemTest, AOneMillisecondTimerTicksAndPeekRemovesItsMessage) {
  const WindowHandle saver = CreateSaver();
  ASSERT_TRUE(windows->SetTimer(saver, 0x7FFF, 1));
  int ticks = 0;
  procedure->onMessage = [&](WindowHandle window, std::uint32_t message) {
    if (message == msg::kTimer && ++ticks == 20) windows->PostMessage(window, msg::kClose, 0, 0);
  };
  EXPECT_TRUE(RunUntilQuit(saver));
  EXPECT_EQ(ticks, 20);

  const WindowHandle second = CreateSaver();
  windows->SetTimer(second, 5, 1);
  clock.Sleep(5);
  Message message;
  ASSERT_TRUE(windows->PeekMessage(message, second, msg::kTimer, msg::kTimer, msg::kPmRemove | msg::kPmNoYield));
  EXPECT_EQ(message.wParam, 5u);
  EXPECT_FALSE(windows->PeekMessage(message, second, msg::kTimer, msg::kTimer, msg::kPmRemove));
  windows->KillTimer(second, 5);
  clock.Sleep(5);
  EXPECT_FALSE(windows->PeekMessage(message, second, msg::kTimer, msg::kTimer, msg::kPmRemove));
}

TEST_F(X11WindowSystemTest, InputFromTheServerBecomesWin32Messages) {
  const WindowHandle saver = CreateSaver();
  XSync(other, False);

  XEvent key{};
  key.xkey.type = KeyPress;
  key.xkey.display = other;
  key.xkey.window = saver;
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
  EXPECT_EQ(message->lParam, 12 | 34 << 16);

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
    EXPECT_EQ(first->message, c.delivered ? expected : msg::kKeyDown) << c.type << " at " << c.x << "," << c.y;
    if (c.delivered) {
      EXPECT_EQ(first->lParam, c.x | c.y << 16);
      const auto next = NextMessage(saver);
      ASSERT_TRUE(next);
      EXPECT_EQ(next->message, msg::kKeyDown);
    }
  }
}

TEST_F(X11WindowSystemTest, AChildLivesInsideAForeignWindowAndEndsWithIt) {
  const Window parent = ForeignWindow(200, 150);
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
  if (children) XFree(children);
  EXPECT_EQ(xParent, parent);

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
  XSync(other, False);
  EXPECT_FALSE(windows->IsWindow(parent));
  EXPECT_EQ(CreateSaver(parent), kNoWindow);
}

TEST_F(X11WindowSystemTest, DrawingDirectlyOnAForeignWindowLeavesItToItsOwner) {
  const Window given = ForeignWindow(260, 180);
  windows->DrawDirectlyOn(given);
  const WindowHandle saver = CreateSaver(given, 260, 180);
  EXPECT_EQ(saver, given);
  const PixelSurface* screen = windows->SurfaceOf(kNoWindow);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->width, 260);
  EXPECT_EQ(screen->height, 180);
  // Closing ends the saver but leaves the window to the program that made it.
  windows->PostMessage(saver, msg::kClose, 0, 0);
  EXPECT_TRUE(RunUntilQuit(saver));
  XWindowAttributes attributes{};
  EXPECT_NE(XGetWindowAttributes(other, given, &attributes), 0);
}

// The owner resizes the window drawn on: the saver hears WM_SIZE with the new
// size, and the screen is made again at that size; the same size again says nothing.
TEST_F(X11WindowSystemTest, AResizedForeignWindowIsANewScreenSize) {
  const Window given = ForeignWindow(200, 150);
  windows->DrawDirectlyOn(given);
  ASSERT_EQ(CreateSaver(given, 200, 150), given);
  ASSERT_NE(windows->SurfaceOf(kNoWindow), nullptr);
  for (const auto& [width, height] : {std::pair{600, 450}, std::pair{600, 450}, std::pair{90, 70}}) {
    XResizeWindow(other, given, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(other, False);
  }
  std::vector<std::intptr_t> sizes;
  procedure->onMessage = [&](WindowHandle, std::uint32_t message) {
    if (message == msg::kSize) sizes.push_back(procedure->seen.back().lParam);
    if (sizes.size() == 2) windows->PostMessage(given, msg::kClose, 0, 0);
  };
  WindowRect client{0, 0, 0, 0};
  const std::optional<Message> first = NextMessage(given);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->message, msg::kSize);
  EXPECT_EQ(first->lParam, 450 << 16 | 600);
  EXPECT_TRUE(windows->GetClientRect(given, client));
  const PixelSurface* screen = windows->SurfaceOf(kNoWindow);
  ASSERT_NE(screen, nullptr);
  // The screen has the size the window has now, which may already be a later one.
  EXPECT_NE(client.right, 200);
  EXPECT_EQ(screen->width, client.right);
  EXPECT_EQ(screen->height, client.bottom);
  windows->DispatchMessage(*first);
  EXPECT_TRUE(RunUntilQuit(given));
  EXPECT_EQ(sizes, (std::vector<std::intptr_t>{450 << 16 | 600, 70 << 16 | 90}));
}

TEST_F(X11WindowSystemTest, SurfacesReachTheScreen) {
  const WindowHandle saver = CreateSaver(kNoWindow, 64, 48);
  WaitUntilViewable(saver);
  for (const std::uint32_t colour : {0x00FF0000u, 0x0000C060u}) {
    for (const WindowHandle target : {saver, kNoWindow}) {
      PixelSurface* surface = windows->SurfaceOf(target);
      ASSERT_NE(surface, nullptr);
      // Through its rows: once shown, the screen's pixels are in the shared image.
      for (std::int32_t y = 0; y < surface->height; ++y) std::fill(surface->Row(y), surface->Row(y) + surface->width, colour);
      windows->SurfaceChanged(target);
      XImage* image = XGetImage(other, saver, 0, 0, 64, 48, AllPlanes, ZPixmap);
      ASSERT_NE(image, nullptr);
      EXPECT_EQ(XGetPixel(image, 0, 0) & 0xFFFFFF, colour) << std::hex << colour << " via " << target;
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
    const unsigned long pixel = image ? XGetPixel(image, 5, 5) & 0xFFFFFF : 0;
    if (image) XDestroyImage(image);
    return pixel;
  };
  fill(*screen, 0x00FF0000u);
  windows->SurfaceChanged(kNoWindow);
  EXPECT_EQ(shown(), 0xFF0000u);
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

// A compositing desktop blends 32-bit windows by their alpha: the picture must arrive opaque.
TEST_F(X11WindowSystemTest, AWindowWithAlphaGetsAnOpaquePicture) {
  XVisualInfo info{};
  if (!XMatchVisualInfo(other, DefaultScreen(other), 32, TrueColor, &info)) GTEST_SKIP() << "no 32-bit visual";
  XSetWindowAttributes attributes{};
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
  std::fill(screen->pixels.begin(), screen->pixels.end(), 0x00336699u);
  windows->SurfaceChanged(kNoWindow);
  XImage* image = XGetImage(other, given, 0, 0, 40, 30, AllPlanes, ZPixmap);
  ASSERT_NE(image, nullptr);
  const unsigned long pixel = XGetPixel(image, 20, 15);
  const unsigned long colours = info.red_mask | info.green_mask | info.blue_mask;
  EXPECT_EQ(pixel & colours, 0x336699u & colours);
  EXPECT_EQ(pixel & ~colours & 0xFFFFFFFFul, ~colours & 0xFFFFFFFFul) << std::hex << pixel;
  XDestroyImage(image);
  XFreeColormap(other, attributes.colormap);
}

class EndingDialog final : public DialogProcedure {
 public:
  explicit EndingDialog(WindowSystem& windows) : windows_(windows) {}
  std::vector<std::uint32_t> seen;
  WindowHandle dialog = kNoWindow;

  std::intptr_t HandleDialogMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                    std::intptr_t) override {
    seen.push_back(message);
    dialog = window;
    if (message == msg::kInitDialog) {
      windows_.PostMessage(window, msg::kClose, 0, 0);
      return 1;
    }
    if (message == msg::kCommand && (wParam == msg::kIdOk || wParam == msg::kIdCancel)) {
      windows_.EndDialog(window, static_cast<std::intptr_t>(wParam));
      return 1;
    }
    return 0;
  }

 private:
  WindowSystem& windows_;
};

TEST_F(X11WindowSystemTest, TheDialogLoopAnswersTheCloseBoxWithCancelAndEndsWithTheResult) {
  EndingDialog panel(*windows);
  EXPECT_EQ(windows->DialogBoxParam(windows->OwnModule(), 2003, kNoWindow, panel), 2);
  ASSERT_FALSE(panel.seen.empty());
  EXPECT_EQ(panel.seen.front(), msg::kInitDialog);
  EXPECT_FALSE(windows->IsWindow(panel.dialog));
  EXPECT_EQ(windows->DialogBoxParam(windows->OwnModule(), 9999, kNoWindow, panel), -1);
}

TEST_F(X11WindowSystemTest, TheCommandLineIsTheGivenOneAndItsCharactersAreUtf8) {
  EXPECT_STREQ(windows->CommandLine(), "\"glimmerdash\" /s");
  const char* text = "\xE8\xA1\xA8x";  // a three-byte character, then one of one byte
  EXPECT_EQ(windows->CharNext(text), text + 3);
  EXPECT_EQ(windows->CharNext(text + 3), text + 4);
  EXPECT_EQ(windows->CharNext(text + 4), text + 4);
}

}  // namespace
