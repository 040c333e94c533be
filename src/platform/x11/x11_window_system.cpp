#include "platform/x11/x11_window_system.h"

#include <poll.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/messages.h"
#include "platform/linux_windows/frame_rate_line.h"
#include "platform/linux_windows/made_on_first_use.h"
#include "platform/linux_windows/window_classes.h"
#include "platform/x11/input_translation.h"
#include "platform/x11/randr_monitors.h"
#include "platform/x11/resource_dpi.h"
#include "platform/x11/surface_presenter.h"
#include "platform/x11/true_color_visual.h"
#include "platform/x11/window_events.h"
#include "platform/x11/x_error_trap.h"

namespace {

constexpr std::uintptr_t kBlackBrush = 1;
constexpr ModuleHandle kOwnModule = 1;
constexpr std::intptr_t kHitClient = 1;  // HTCLIENT
constexpr std::string_view kFrameClass = "GlimmerDash";
constexpr int kConnectRetries = 10;
constexpr std::uint32_t kConnectRetryMs = 20;

// Another program's window: its input belongs to that program.
constexpr long kAdoptedEvents = ExposureMask | StructureNotifyMask;

std::string ReadTitle(Display* display, Window window, Atom netWmName, Atom utf8String) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(display, window, netWmName, 0, 1024, False, utf8String, &type, &format, &count, &after,
                         &data) == Success &&
      data && type == utf8String && format == 8) {
    title.assign(reinterpret_cast<const char*>(data), count);
  } else {
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
      title = name;
      XFree(name);
    }
  }
  if (data) XFree(data);
  return title;
}

bool HasClassAndTitle(Display* display, Window window, std::string_view className, std::string_view title,
                      Atom netWmName, Atom utf8String) {
  XClassHint hint{};
  if (!XGetClassHint(display, window, &hint)) return false;
  const bool classMatches = hint.res_class && className == hint.res_class;
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  return classMatches && ReadTitle(display, window, netWmName, utf8String) == title;
}

// X grabs the pointer for the window a button was pressed in, until the
// release; Win32 sends a window that has not captured the mouse nothing while
// the pointer is outside it. Nothing here captures it, so a window's pointer
// input stops at its edge: a drag that leaves the window and comes back goes
// on, a release outside is not seen.
bool PointerInside(std::int32_t width, std::int32_t height, int x, int y) {
  return x >= 0 && y >= 0 && x < width && y < height;
}

std::vector<Window> ChildrenOf(Display* display, Window window) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  std::vector<Window> result;
  if (XQueryTree(display, window, &root, &parent, &children, &count) && children) {
    result.assign(children, children + count);
    XFree(children);
  }
  return result;
}


}  // namespace

std::unique_ptr<X11WindowSystem> X11WindowSystem::Open(const char* displayName, Clock& clock,
                                                       std::string commandLine) {
  Display* display = XOpenDisplay(displayName);
  // A busy server's full listen queue refuses a connection for a moment;
  // without any display name there is nothing to wait for.
  const char* named = displayName ? displayName : std::getenv("DISPLAY");
  for (int retry = 0; !display && named && *named && retry < kConnectRetries; ++retry) {
    clock.Sleep(kConnectRetryMs);
    display = XOpenDisplay(displayName);
  }
  if (!display) return nullptr;
  InstallXErrorRecorder();
  return std::unique_ptr<X11WindowSystem>(new X11WindowSystem(display, clock, std::move(commandLine)));
}

X11WindowSystem::X11WindowSystem(Display* display, Clock& clock, std::string commandLine)
    : display_(display),
      clock_(clock),
      commandLine_(std::move(commandLine)),
      wmProtocols_(XInternAtom(display, "WM_PROTOCOLS", False)),
      wmDeleteWindow_(XInternAtom(display, "WM_DELETE_WINDOW", False)),
      netWmName_(XInternAtom(display, "_NET_WM_NAME", False)),
      utf8String_(XInternAtom(display, "UTF8_STRING", False)),
      presenter_(std::make_unique<SurfacePresenter>(display)),
      doubleClicks_(std::make_unique<DoubleClicks>()),
      visual_(ChooseTrueColorVisual(display)),
      dpi_(ResourceDpi(display)),
      grabs_(display, clock),
      monitorChanges_(display) {}

X11WindowSystem::~X11WindowSystem() {
  for (auto& [handle, state] : windows_) {
    presenter_->Forget(handle);
    if (state.picture != kNoWindow) presenter_->Forget(state.picture);
    if (state.kind != Kind::Adopted) XDestroyWindow(display_, handle);
  }
  if (invisibleCursor_) XFreeCursor(display_, invisibleCursor_);
  if (visual_ && visual_->colormap) XFreeColormap(display_, visual_->colormap);
  XCloseDisplay(display_);
}

WindowHandle X11WindowSystem::ScreenRoot() const { return DefaultRootWindow(display_); }

bool X11WindowSystem::ShowsTrueColor(WindowHandle window) { return ::ShowsTrueColor(display_, window); }

bool X11WindowSystem::UsesSharedMemory() const { return presenter_->UsesSharedMemory(); }

X11WindowSystem::WindowState* X11WindowSystem::Find(WindowHandle window) {
  const auto found = windows_.find(window);
  return found == windows_.end() ? nullptr : &found->second;
}

WindowHandle X11WindowSystem::OwnerOf(WindowHandle window) {
  for (const auto& [handle, state] : windows_) {
    if (state.picture == window) return handle;
  }
  return window;
}

WindowHandle X11WindowSystem::PictureWindow(WindowHandle window) {
  const WindowState* state = Find(window);
  return state && state->picture != kNoWindow ? state->picture : window;
}

// The scene is drawn for the primary monitor at its size, as on a machine
// with that monitor alone; the rest of the window is its black background.
// The child takes no input: key and button presses in it go to the window.
// Once made, the child stays, over the whole window when the monitors
// become one: GL may be drawing in it.
void X11WindowSystem::PlacePictureOnPrimaryMonitor(WindowHandle window, WindowState& state,
                                                   const WindowRect& covered) {
  const std::optional<WindowRect> primary = PrimaryMonitorOfSeveral(display_);
  const bool coversPrimary = primary && covered.left <= primary->left && covered.top <= primary->top &&
                             covered.right >= primary->right && covered.bottom >= primary->bottom;
  const bool isPrimary = primary && covered.left == primary->left && covered.top == primary->top &&
                         covered.right == primary->right && covered.bottom == primary->bottom;
  const bool onPrimary = coversPrimary && !isPrimary;
  if (!onPrimary && state.picture == kNoWindow) return;
  const WindowRect placed = onPrimary ? *primary : covered;
  const std::int32_t width = placed.right - placed.left;
  const std::int32_t height = placed.bottom - placed.top;
  if (state.picture == kNoWindow) {
    XSetWindowAttributes attributes{};
    attributes.background_pixel = 0;  // black in TrueColor
    attributes.event_mask = ExposureMask;
    state.picture = CreateWindowIn(display_, *visual_, window, placed.left - covered.left, placed.top - covered.top,
                                   Extent(width), Extent(height), CWBackPixel | CWEventMask, attributes);
    XMapWindow(display_, state.picture);
  } else {
    XMoveResizeWindow(display_, state.picture, placed.left - covered.left, placed.top - covered.top, Extent(width),
                      Extent(height));
  }
  state.pictureWidth = width;
  state.pictureHeight = height;
  pictureScreen_ = WindowRect{0, 0, width, height};
}

// A full-screen window keeps covering the screen and showing the scene on
// the primary monitor at that monitor's size, whatever RandR changes.
void X11WindowSystem::FollowMonitors() {
  const WindowRect screen = ScreenRect();
  for (auto& [handle, state] : windows_) {
    if (state.kind != Kind::Saver || !state.fullScreen || state.destroying) continue;
    WindowRect before{};
    GetClientRect(handle, before);
    if (state.width != screen.right || state.height != screen.bottom) {
      XMoveResizeWindow(display_, handle, 0, 0, Extent(screen.right), Extent(screen.bottom));
      state.width = screen.right;
      state.height = screen.bottom;
    }
    PlacePictureOnPrimaryMonitor(handle, state, screen);
    WindowRect after{};
    GetClientRect(handle, after);
    if (after.right == before.right && after.bottom == before.bottom) continue;
    // The screen surface is made again at the new size when next asked for.
    screen_ = PixelSurface();
    queue_.Post(Message{handle, msg::kSize, 0,
                        static_cast<std::intptr_t>((after.bottom & 0xFFFF) << 16 | (after.right & 0xFFFF))});
  }
}

void X11WindowSystem::SetNames(WindowHandle window, std::string_view className, std::string_view title) {
  const std::string name(title);
  XStoreName(display_, window, name.c_str());
  XChangeProperty(display_, window, netWmName_, utf8String_, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(name.data()), static_cast<int>(name.size()));
  std::string instance = "glimmerdash";
  std::string windowClass(className);
  XClassHint hint{instance.data(), windowClass.data()};
  XSetClassHint(display_, window, &hint);
}

void X11WindowSystem::WatchCloseBox(WindowHandle window) {
  Atom protocol = wmDeleteWindow_;
  XSetWMProtocols(display_, window, &protocol, 1);
}

WindowHandle X11WindowSystem::CreateFrameWindow(std::int32_t width, std::int32_t height, std::string_view title,
                                                const std::optional<FramePlacement>& placement) {
  XSetWindowAttributes attributes{};
  attributes.background_pixel = 0;  // black in TrueColor
  attributes.event_mask = kAdoptedEvents;
  const Window window = CreateWindowIn(display_, *visual_, DefaultRootWindow(display_), placement ? placement->left : 0,
                                       placement ? placement->top : 0, Extent(width), Extent(height),
                                       CWBackPixel | CWEventMask, attributes);
  SetNames(window, kFrameClass, title);
  WatchCloseBox(window);
  if (placement) {
    // Asked for by the user, so the window manager keeps it, with its frame
    // grown away from the screen edge the place is counted from.
    XSizeHints hints{};
    hints.flags = USPosition | USSize | PWinGravity;
    hints.x = placement->left;
    hints.y = placement->top;
    hints.width = width;
    hints.height = height;
    static constexpr int kGravity[2][2] = {{NorthWestGravity, SouthWestGravity}, {NorthEastGravity, SouthEastGravity}};
    hints.win_gravity = kGravity[placement->fromRight][placement->fromBottom];
    XSetWMNormalHints(display_, window, &hints);
  }
  WindowState state;
  state.kind = Kind::Frame;
  state.className = kFrameClass;
  state.width = width;
  state.height = height;
  windows_.emplace(window, std::move(state));
  XMapWindow(display_, window);
  return window;
}

void X11WindowSystem::DrawDirectlyOn(WindowHandle window) { drawOn_ = window; }

void X11WindowSystem::LeavePictureToGl(WindowHandle window) {
  if (WindowState* state = Find(window)) {
    state->glPicture = true;
    state->showing = nullptr;
  }
}

// WindowSurfaces.

PixelSurface* X11WindowSystem::SurfaceOf(WindowHandle window) {
  if (window == kNoWindow) {
    if (screen_.Empty()) {
      // A hack's whole world is the window it was given: a back buffer of
      // that size is shown unscaled, whatever the size of the screen.
      WindowRect screen = pictureScreen_.value_or(ScreenRect());
      if (drawOn_) GetClientRect(*drawOn_, screen);
      return MadeOnFirstUse(screen_, screen.right - screen.left, screen.bottom - screen.top);
    }
    return &screen_;
  }
  WindowState* state = Find(window);
  if (!state) return nullptr;
  return MadeOnFirstUse(state->surface, state->createdWidth, state->createdHeight);
}

void X11WindowSystem::SurfaceChanged(WindowHandle window) {
  if (window == kNoWindow) {
    if (frameRate_) frameRate_->DrawOver(screen_);
    for (auto& [handle, state] : windows_) {
      if (state.kind != Kind::Dialog && state.procedure) Show(handle, screen_);
    }
    return;
  }
  WindowState* state = Find(window);
  if (!state) return;
  if (frameRate_ && state->kind != Kind::Dialog) frameRate_->DrawOver(state->surface);
  Show(window, state->surface);
}

void X11WindowSystem::Show(WindowHandle window, PixelSurface& surface) {
  WindowState* state = Find(window);
  if (!state || state->glPicture) return;
  state->showing = &surface;
  presenter_->Present(state->picture != kNoWindow ? state->picture : window, surface);
}

// Process and system.

const char* X11WindowSystem::CharNext(const char* position) { return NextUtf8Character(position); }

ModuleHandle X11WindowSystem::OwnModule() { return kOwnModule; }

// Windows.

bool X11WindowSystem::IsWindow(WindowHandle window) {
  if (window == kNoWindow) return false;
  if (Find(window)) return true;
  XErrorTrap trap(display_);
  XWindowAttributes attributes{};
  return XGetWindowAttributes(display_, window, &attributes) != 0 && trap.Succeeded();
}

WindowHandle X11WindowSystem::GetForegroundWindow() {
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  return focus == None || focus == PointerRoot ? kNoWindow : focus;
}

void X11WindowSystem::SetForegroundWindow(WindowHandle window) {
  if (WindowState* state = Find(window); state && !state->mapped) {
    // The focus can only go to a window the server shows: given at its MapNotify.
    state->wantsFocus = true;
    return;
  }
  XErrorTrap trap(display_);
  XRaiseWindow(display_, window);
  XSetInputFocus(display_, window, RevertToParent, CurrentTime);
}

WindowHandle X11WindowSystem::GetParent(WindowHandle window) {
  if (const WindowState* state = Find(window)) return state->parent;
  XErrorTrap trap(display_);
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display_, window, &root, &parent, &children, &count)) return kNoWindow;
  if (children) XFree(children);
  return parent == root ? kNoWindow : parent;
}

WindowHandle X11WindowSystem::FindWindow(std::string_view className, std::string_view title) {
  XErrorTrap trap(display_);  // windows of other programs come and go
  // Top-level windows, and those a window manager has put into frames.
  for (const Window top : ChildrenOf(display_, DefaultRootWindow(display_))) {
    if (HasClassAndTitle(display_, top, className, title, netWmName_, utf8String_)) return top;
    for (const Window inner : ChildrenOf(display_, top)) {
      if (HasClassAndTitle(display_, inner, className, title, netWmName_, utf8String_)) return inner;
    }
  }
  return kNoWindow;
}

void X11WindowSystem::InvalidateRect(WindowHandle window) {
  if (Find(window) && !queue_.Find(window, msg::kPaint, msg::kPaint, false, clock_.TickCount())) {
    queue_.PostInput(Message{window, msg::kPaint, 0, 0});
  }
}

bool X11WindowSystem::GetClientRect(WindowHandle window, WindowRect& rect) {
  if (const WindowState* state = Find(window)) {
    rect = state->picture != kNoWindow ? WindowRect{0, 0, state->pictureWidth, state->pictureHeight}
                                       : WindowRect{0, 0, state->width, state->height};
    return true;
  }
  XErrorTrap trap(display_);
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display_, window, &attributes) || !trap.Succeeded()) return false;
  rect = {0, 0, attributes.width, attributes.height};
  return true;
}

WindowRect X11WindowSystem::ScreenRect() {
  const int screen = DefaultScreen(display_);
  return {0, 0, DisplayWidth(display_, screen), DisplayHeight(display_, screen)};
}

std::uintptr_t X11WindowSystem::LoadIcon(ModuleHandle, std::uint32_t) { return 0; }

std::uintptr_t X11WindowSystem::BlackBrush() { return kBlackBrush; }

bool X11WindowSystem::RegisterClass(const WindowClass& windowClass) { return classes_.Register(windowClass); }

WindowHandle X11WindowSystem::CreateWindowEx(const WindowCreation& creation) {
  const WindowClass* found = classes_.Find(creation.className);
  if (!found) return kNoWindow;
  const WindowClass& windowClass = *found;
  const bool child = (creation.style & msg::kWsChild) != 0;

  Window window = 0;
  if (drawOn_ && child && creation.parent == *drawOn_) {
    window = *drawOn_;
    WindowState* frame = Find(window);
    if (!frame) {
      XErrorTrap trap(display_);
      XWindowAttributes attributes{};
      if (!XGetWindowAttributes(display_, window, &attributes) || !trap.Succeeded()) return kNoWindow;
      XSelectInput(display_, window, kAdoptedEvents);
      if (!trap.Succeeded()) return kNoWindow;
      WindowState adopted;
      adopted.kind = Kind::Adopted;
      adopted.width = attributes.width;
      adopted.height = attributes.height;
      adopted.mapped = attributes.map_state == IsViewable;
      frame = &windows_.emplace(window, std::move(adopted)).first->second;
    }
    frame->className = windowClass.className;
    frame->classStyle = windowClass.style;
    frame->procedure = windowClass.procedure;
    frame->parent = creation.parent;
    frame->createdWidth = frame->width;
    frame->createdHeight = frame->height;
  } else {
    const bool fullScreen = !child && (creation.extendedStyle & msg::kWsExTopmost) != 0;
    XSetWindowAttributes attributes{};
    unsigned long mask = CWEventMask | CWOverrideRedirect;
    attributes.event_mask = kSaverEvents;
    attributes.override_redirect = fullScreen ? True : False;
    if (windowClass.background == kBlackBrush) {
      attributes.background_pixel = 0;  // black in TrueColor
      mask |= CWBackPixel;
    }
    const Window parent = creation.parent != kNoWindow ? creation.parent : DefaultRootWindow(display_);
    XErrorTrap trap(display_);  // the parent may be gone
    window = CreateWindowIn(display_, *visual_, parent, creation.x, creation.y, Extent(creation.width),
                            Extent(creation.height), mask, attributes);
    if (!trap.Succeeded()) return kNoWindow;
    SetNames(window, windowClass.className, creation.title);
    if (!child && !fullScreen) WatchCloseBox(window);
    WindowState state;
    state.className = windowClass.className;
    state.classStyle = windowClass.style;
    state.procedure = windowClass.procedure;
    state.parent = creation.parent;
    state.fullScreen = fullScreen;
    state.width = creation.width;
    state.height = creation.height;
    state.createdWidth = std::max(creation.width, 0);
    state.createdHeight = std::max(creation.height, 0);
    if (fullScreen) {
      monitorChanges_.Watch();
      PlacePictureOnPrimaryMonitor(
          window, state,
          WindowRect{creation.x, creation.y, creation.x + creation.width, creation.y + creation.height});
    }
    windows_.emplace(window, std::move(state));
  }

  if (CallProcedure(window, msg::kCreate, 0, 0) == -1) {
    DestroyWindow(window, false);
    return kNoWindow;
  }
  if ((creation.style & msg::kWsVisible) != 0 && Find(window)) {
    if (Find(window)->kind == Kind::Saver) XMapRaised(display_, window);
    CallProcedure(window, msg::kShowWindow, 1, 0);
  }
  return Find(window) ? window : kNoWindow;
}

std::uint32_t X11WindowSystem::RegisterWindowMessage(std::string_view name) {
  return classes_.RegisterMessage(name);
}

void X11WindowSystem::SetCursorNone() {
  if (!invisibleCursor_) {
    static const char kEmpty[1] = {0};
    const Pixmap blank = XCreateBitmapFromData(display_, DefaultRootWindow(display_), kEmpty, 1, 1);
    XColor black{};
    invisibleCursor_ = XCreatePixmapCursor(display_, blank, blank, &black, &black, 0, 0);
    XFreePixmap(display_, blank);
  }
  for (const auto& [handle, state] : windows_) {
    if (state.kind == Kind::Saver) XDefineCursor(display_, handle, invisibleCursor_);
  }
}

// Messages.

void X11WindowSystem::QueueInput(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                 std::intptr_t lParam) {
  queue_.PostInput(Message{window, message, wParam, lParam});
}

void X11WindowSystem::ReadEvents() {
  while (XPending(display_) > 0) {
    XEvent event{};
    XNextEvent(display_, &event);
    HandleEvent(event);
  }
}

void X11WindowSystem::HandleEvent(XEvent& event) {
  const auto queue = [this](WindowHandle window, const InputMessage& input) {
    QueueInput(window, input.message, input.wParam, input.lParam);
  };
  switch (event.type) {
    case KeyPress: {
      if (!Find(event.xkey.window)) return;
      const KeySym keySym = XLookupKeysym(&event.xkey, 0);
      queue(event.xkey.window, KeyPressMessage(keySym, event.xkey));
      return;
    }
    case ButtonPress: {
      const WindowState* state = Find(event.xbutton.window);
      if (!state || !PointerInside(state->width, state->height, event.xbutton.x, event.xbutton.y)) return;
      const bool doubleClick =
          (state->classStyle & msg::kCsDblClks) != 0 && IsDoubleClick(*doubleClicks_, event.xbutton);
      if (const auto input = ButtonPressMessage(event.xbutton, doubleClick)) queue(event.xbutton.window, *input);
      return;
    }
    case ButtonRelease: {
      const WindowState* state = Find(event.xbutton.window);
      if (!state || !PointerInside(state->width, state->height, event.xbutton.x, event.xbutton.y)) return;
      if (const auto input = ButtonReleaseMessage(event.xbutton)) queue(event.xbutton.window, *input);
      return;
    }
    case MotionNotify: {
      const Window window = event.xmotion.window;
      const WindowState* state = Find(window);
      if (!state) return;
      // Like Win32, only the latest position of a run of moves is delivered.
      while (XCheckTypedWindowEvent(display_, window, MotionNotify, &event)) {
      }
      if (!PointerInside(state->width, state->height, event.xmotion.x, event.xmotion.y)) return;
      CallProcedure(window, msg::kSetCursor, window, kHitClient | static_cast<std::intptr_t>(msg::kMouseMove) << 16);
      if (Find(window)) queue(window, MotionMessage(event.xmotion));
      return;
    }
    case FocusIn:
    case FocusOut: {
      const WindowState* state = Find(event.xfocus.window);
      if (!state || state->kind != Kind::Saver) return;
      if (const auto input = FocusMessage(event.xfocus)) queue(event.xfocus.window, *input);
      return;
    }
    case Expose: {
      const Window window = OwnerOf(event.xexpose.window);
      WindowState* state = Find(window);
      if (!state || event.xexpose.count != 0) return;
      if (state->showing) presenter_->Present(PictureWindow(window), *state->showing);
      if (!queue_.Find(window, msg::kPaint, msg::kPaint, false, clock_.TickCount())) {
        queue_.PostInput(Message{window, msg::kPaint, 0, 0});
      }
      return;
    }
    case ConfigureNotify: {
      const Window window = event.xconfigure.window;
      WindowState* state = Find(window);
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
      if (WindowState* state = Find(event.xmap.window)) {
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
      if (WindowState* state = Find(event.xunmap.window)) state->mapped = false;
      return;
    case DestroyNotify:
      DestroyWindow(event.xdestroywindow.window, true);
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
  QueueInput(grabs_.Window(), msg::kActivateApp, 0, 0);
}

void X11WindowSystem::WaitForEvents(std::optional<std::uint32_t> timeoutMs) {
  XFlush(display_);
  if (XPending(display_) > 0) return;
  pollfd connection{ConnectionNumber(display_), POLLIN, 0};
  poll(&connection, 1, timeoutMs ? static_cast<int>(*timeoutMs) : -1);
}

bool X11WindowSystem::GetMessage(Message& message) {
  for (;;) {
    ReadEvents();
    KeepGrabs();
    if (const auto next = queue_.Take(clock_.TickCount())) {
      message = *next;
      return message.message != msg::kQuit;
    }
    WaitForEvents(grabs_.LimitWait(queue_.MsUntilNextTimer(clock_.TickCount())));
  }
}

void X11WindowSystem::TranslateMessage(const Message&) {}

std::intptr_t X11WindowSystem::DispatchMessage(const Message& message) {
  return CallProcedure(message.window, message.message, message.wParam, message.lParam);
}

bool X11WindowSystem::PeekMessage(Message& message, WindowHandle window, std::uint32_t first, std::uint32_t last,
                                  std::uint32_t flags) {
  ReadEvents();
  const auto found = queue_.Find(window, first, last, (flags & msg::kPmRemove) != 0, clock_.TickCount());
  if (!found) return false;
  message = *found;
  return true;
}

void X11WindowSystem::PostMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                  std::intptr_t lParam) {
  // Messages reach only windows of this process; another program's window gets none.
  if (window == kNoWindow || Find(window)) queue_.Post(Message{window, message, wParam, lParam});
}

std::intptr_t X11WindowSystem::SendMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                           std::intptr_t lParam) {
  return CallProcedure(window, message, wParam, lParam);
}

void X11WindowSystem::PostQuitMessage(std::int32_t exitCode) { queue_.PostQuit(exitCode); }

std::intptr_t X11WindowSystem::CallProcedure(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                             std::intptr_t lParam) {
  WindowState* state = Find(window);
  if (!state) return 0;
  if (state->kind == Kind::Dialog) return CallDialog(window, *state, message, wParam, lParam);
  if (!state->procedure) return DefWindowProc(window, message, wParam, lParam);
  return state->procedure->HandleMessage(window, message, wParam, lParam);
}

std::intptr_t X11WindowSystem::DefWindowProc(WindowHandle window, std::uint32_t message, std::uintptr_t,
                                             std::intptr_t) {
  if (message == msg::kClose) DestroyWindow(window, false);
  return 0;
}

void X11WindowSystem::DestroyWindow(WindowHandle window, bool xWindowGone) {
  WindowState* state = Find(window);
  if (!state || state->destroying) return;
  state->destroying = true;
  CallProcedure(window, msg::kDestroy, 0, 0);
  const Kind kind = Find(window)->kind;
  queue_.DropWindow(window);
  presenter_->Forget(window);
  if (const WindowHandle picture = Find(window)->picture; picture != kNoWindow) presenter_->Forget(picture);
  if (!xWindowGone) {
    XErrorTrap trap(display_);
    if (kind == Kind::Adopted) {
      XSelectInput(display_, window, NoEventMask);
      XClearArea(display_, window, 0, 0, 0, 0, True);
    } else {
      XDestroyWindow(display_, window);
    }
  }
  windows_.erase(window);
  modals_.Destroyed(window);
}

// Timers.

bool X11WindowSystem::SetTimer(WindowHandle window, std::uint32_t id, std::uint32_t periodMs) {
  if (!Find(window)) return false;
  queue_.SetTimer(window, id, std::max(periodMs, 1u), clock_.TickCount());
  return true;
}

void X11WindowSystem::KillTimer(WindowHandle window, std::uint32_t id) { queue_.KillTimer(window, id); }

// A fault on Linux is a signal that ends the process; there is no filter to ask.
std::int32_t X11WindowSystem::RunGuarded(const std::function<std::int32_t()>& body, const std::function<void()>&) {
  return body();
}
