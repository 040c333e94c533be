/*
 * Implements window creation, lookup, focus and teardown over one Xlib connection. Open makes the
 * connection that the object then owns until its destructor closes it. CreateWindowEx either makes
 * an X window or takes over the one named earlier by DrawDirectlyOn, records its state in the
 * shared windows_ map, and only then calls its procedure. A full-screen window may get a child on
 * the primary monitor, and GetClientRect, PictureWindow and ScreenSurfaceRect then go by that
 * child, so drawing follows its size. Windows of other programs can vanish at any moment, so
 * requests about them run under an XErrorTrap.
 */
#include "platform/x11/x11_window_system.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/messages.h"
#include "platform/x11/input_translation.h"
#include "platform/x11/randr_monitors.h"
#include "platform/x11/resource_dpi.h"
#include "platform/x11/surface_presenter.h"
#include "platform/x11/true_color_visual.h"
#include "platform/x11/window_events.h"
#include "platform/x11/x_error_trap.h"

namespace {

constexpr std::string_view kFrameClass = "GlimmerDash";
constexpr int kConnectRetries = 10;
constexpr std::uint32_t kConnectRetryMs = 20;

// Another program's window: its input belongs to that program.
constexpr long kAdoptedEvents = ExposureMask | StructureNotifyMask | VisibilityChangeMask;

// Prefers the UTF-8 _NET_WM_NAME and falls back to WM_NAME when that property is absent or of
// another type or format. The length 1024 counts 32-bit units, so at most 4096 bytes of a title
// are read and a longer one is cut. With neither name the result is empty.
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
  // Xlib may hand back a buffer even when the type or format was not the wanted one, so it is
  // freed on both paths.
  if (data) XFree(data);
  return title;
}

// Compares the class part of WM_CLASS, not the instance name. The title costs further round trips
// to the server, so it is read only when the class matches.
bool HasClassAndTitle(Display* display, Window window, std::string_view className, std::string_view title,
                      Atom netWmName, Atom utf8String) {
  XClassHint hint{};
  if (!XGetClassHint(display, window, &hint)) return false;
  const bool classMatches = hint.res_class && className == hint.res_class;
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  return classMatches && ReadTitle(display, window, netWmName, utf8String) == title;
}

// Copies the list so that Xlib's array can be freed here. A window without children and a failed
// query both give an empty vector. The order is the server's stacking order, bottom window first.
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
  // One attempt has been made already, so this allows eleven in all, with at most 10 × 20 ms = 200
  // ms of sleep between them.
  for (int retry = 0; !display && named && *named && retry < kConnectRetries; ++retry) {
    clock.Sleep(kConnectRetryMs);
    display = XOpenDisplay(displayName);
  }
  if (!display) return nullptr;
  // Installed before the constructor runs, so that it is in place for the requests made there.
  InstallXErrorRecorder();
  return std::unique_ptr<X11WindowSystem>(new X11WindowSystem(display, clock, std::move(commandLine)));
}

// visual_ stays null on a screen without a TrueColor visual. The methods that make windows
// dereference it, so OffersTrueColor must be true before they are called.
X11WindowSystem::X11WindowSystem(Display* display, Clock& clock, std::string commandLine)
    : LinuxWindowSystem(clock, std::move(commandLine)),
      display_(display),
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

// The presenter drops each window and its picture child before the window goes. The child needs no
// destroy call of its own, since the server destroys subwindows with their parent. Adopted windows
// are left standing for their owner. The connection is closed last because the calls before it
// still use it.
X11WindowSystem::~X11WindowSystem() {
  for (auto& [handle, state] : windows_) {
    presenter_->Forget(handle);
    if (const WindowHandle picture = static_cast<const X11Window&>(*state).picture; picture != kNoWindow) {
      presenter_->Forget(picture);
    }
    if (state->kind != Kind::Adopted) XDestroyWindow(display_, handle);
  }
  if (invisibleCursor_) XFreeCursor(display_, invisibleCursor_);
  if (visual_ && visual_->colormap) XFreeColormap(display_, visual_->colormap);
  XCloseDisplay(display_);
}

WindowHandle X11WindowSystem::ScreenRoot() const { return DefaultRootWindow(display_); }

bool X11WindowSystem::ShowsTrueColor(WindowHandle window) { return ::ShowsTrueColor(display_, window); }

bool X11WindowSystem::UsesSharedMemory() const { return presenter_->UsesSharedMemory(); }

// The reverse of PictureWindow. Exposure of a picture child is reported under the child's id,
// which is not a key of windows_, so HandleEvent maps it back to the window that holds the state.
// An id that is no window's picture comes back unchanged.
WindowHandle X11WindowSystem::OwnerOf(WindowHandle window) {
  for (const auto& [handle, state] : windows_) {
    if (static_cast<const X11Window&>(*state).picture == window) return handle;
  }
  return window;
}

WindowHandle X11WindowSystem::PictureWindow(WindowHandle window) {
  const X11Window* state = Find(window);
  return state && state->picture != kNoWindow ? state->picture : window;
}

// The scene is drawn for the primary monitor at its size, as on a machine
// with that monitor alone; the rest of the window is its black background.
// The child takes no input: key and button presses in it go to the window.
// Once made, the child stays, over the whole window when the monitors
// become one: GL may be drawing in it.
void X11WindowSystem::PlacePictureOnPrimaryMonitor(WindowHandle window, X11Window& state,
                                                   const WindowRect& covered) {
  const std::optional<WindowRect> primary = PrimaryMonitorOfSeveral(display_);
  // Example: a window covering 0,0 to 3840,1080 with the primary monitor at 1920,0 to 3840,1080
  // covers it without being equal to it, so the child is placed at 1920,0 with 1920 × 1080 pixels.
  // A window exactly as large as the primary monitor needs no child.
  const bool coversPrimary = primary && covered.left <= primary->left && covered.top <= primary->top &&
                             covered.right >= primary->right && covered.bottom >= primary->bottom;
  const bool isPrimary = primary && covered.left == primary->left && covered.top == primary->top &&
                         covered.right == primary->right && covered.bottom == primary->bottom;
  const bool onPrimary = coversPrimary && !isPrimary;
  // Leaves pictureScreen_ unset too, so ScreenSurfaceRect goes on using the whole screen.
  if (!onPrimary && state.picture == kNoWindow) return;
  const WindowRect placed = onPrimary ? *primary : covered;
  const std::int32_t width = placed.right - placed.left;
  const std::int32_t height = placed.bottom - placed.top;
  if (state.picture == kNoWindow) {
    XSetWindowAttributes attributes{};
    attributes.background_pixel = 0;  // black in TrueColor
    attributes.event_mask = ExposureMask;
    // A child's position is relative to its parent, hence the subtraction of the window's own
    // corner. When `placed` is `covered`, the offset is 0,0.
    state.picture = CreateWindowIn(display_, *visual_, window, placed.left - covered.left, placed.top - covered.top,
                                   Extent(width), Extent(height), CWBackPixel | CWEventMask, attributes);
    XMapWindow(display_, state.picture);
  } else {
    XMoveResizeWindow(display_, state.picture, placed.left - covered.left, placed.top - covered.top, Extent(width),
                      Extent(height));
  }
  // This is the size GetClientRect reports from now on, and pictureScreen_ gives the screen
  // surface the same one. The two must change together, or the picture would no longer match the
  // window that shows it.
  state.pictureWidth = width;
  state.pictureHeight = height;
  pictureScreen_ = WindowRect{0, 0, width, height};
}

// A full-screen window keeps covering the screen and showing the scene on
// the primary monitor at that monitor's size, whatever RandR changes.
void X11WindowSystem::FollowMonitors() {
  const WindowRect screen = ScreenRect();
  for (auto& [handle, each] : windows_) {
    auto& state = static_cast<X11Window&>(*each);
    if (state.kind != Kind::Saver || !state.fullScreen || state.destroying) continue;
    WindowRect before{};
    // Measured through GetClientRect, before and after, because the host knows the picture child's
    // size where there is one, not the X window's.
    GetClientRect(handle, before);
    if (state.width != screen.right || state.height != screen.bottom) {
      XMoveResizeWindow(display_, handle, 0, 0, Extent(screen.right), Extent(screen.bottom));
      // Recorded at once rather than on ConfigureNotify. HandleEvent ignores that event when the
      // size is already known, so the change is not announced a second time.
      state.width = screen.right;
      state.height = screen.bottom;
    }
    PlacePictureOnPrimaryMonitor(handle, state, screen);
    WindowRect after{};
    GetClientRect(handle, after);
    // A primary monitor that only moved, keeping its size, has had its child moved above. The
    // surface still fits, and no size message is due.
    if (after.right == before.right && after.bottom == before.bottom) continue;
    // The screen surface is made again at the new size when next asked for.
    screen_ = PixelSurface();
    // Height goes in the upper 16 bits and width in the lower: 1920 × 1080 becomes 1080 × 65536 +
    // 1920 = 70780800.
    queue_.Post(Message{handle, msg::kSize, 0,
                        static_cast<std::intptr_t>((after.bottom & 0xFFFF) << 16 | (after.right & 0xFFFF))});
  }
}

// Sets both title properties, the ones ReadTitle looks at, and the class that FindWindow compares.
// The views are copied into strings because Xlib wants terminated text, and writable pointers in
// the class hint.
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

// With this protocol set, the window manager sends a ClientMessage when the close box is used
// instead of cutting the connection. HandleEvent turns that message into kClose.
void X11WindowSystem::WatchCloseBox(WindowHandle window) {
  Atom protocol = wmDeleteWindow_;
  XSetWMProtocols(display_, window, &protocol, 1);
}

// Names, close protocol and hints are all set before the window is mapped, since a window manager
// reads them when it first handles the window. The event mask leaves out keys, buttons and pointer
// motion.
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
    // The first index is the horizontal side, the second the vertical: fromRight with fromBottom
    // false picks NorthEastGravity.
    hints.win_gravity = kGravity[placement->fromRight][placement->fromBottom];
    XSetWMNormalHints(display_, window, &hints);
  }
  auto state = std::make_unique<X11Window>();
  DescribeFrame(*state, kFrameClass, title, width, height);
  Add(window, std::move(state));
  XMapWindow(display_, window);
  return window;
}

// Only remembers the window. CreateWindowEx acts on it when a child with this parent is asked for,
// so the call has to come before that creation.
void X11WindowSystem::DrawDirectlyOn(WindowHandle window) { drawOn_ = window; }

// Pictures.

WindowRect X11WindowSystem::ScreenSurfaceRect() {
  // The window drawn on wins over the primary monitor's size, and that over the whole screen. If
  // the window's size cannot be read, GetClientRect leaves the earlier choice in place.
  WindowRect screen = pictureScreen_.value_or(ScreenRect());
  if (drawOn_) GetClientRect(*drawOn_, screen);
  return screen;
}

void X11WindowSystem::Present(WindowHandle window, WindowState& state, PixelSurface& picture) {
  // A bare pointer, read again when the window is exposed, so the surface must stay alive as long
  // as it is recorded here.
  state.showing = &picture;
  presenter_->PresentBeforeNext(PictureWindow(window), picture);
}

WindowSurfaces::WholePicture X11WindowSystem::SurfaceForWholePicture(WindowHandle window, std::int32_t width,
                                                                     std::int32_t height) {
  // The screen alternates between two shared images where one window shows it.
  WindowHandle shownBy = kNoWindow;
  int showing = 0;
  // Counts the windows that could show the screen surface: dialogs, windows without a procedure
  // and those with a GL picture are passed over. With none or several, the base class supplies the
  // surface.
  for (const auto& [handle, state] : windows_) {
    if (state->kind != Kind::Dialog && state->procedure && !state->glPicture) {
      shownBy = handle;
      ++showing;
    }
  }
  // The order matters: SurfaceOf is asked for the screen's surface before its size is compared,
  // and the image is lent only once every other condition holds.
  if (window == kNoWindow && showing == 1 && SurfaceOf(kNoWindow) && screen_.width == width &&
      screen_.height == height && presenter_->LendForWholePicture(PictureWindow(shownBy), screen_)) {
    return {&screen_, 0};
  }
  return LinuxWindowSystem::SurfaceForWholePicture(window, width, height);
}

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
  // None and PointerRoot are special focus values, not window ids.
  return focus == None || focus == PointerRoot ? kNoWindow : focus;
}

void X11WindowSystem::SetForegroundWindow(WindowHandle window) {
  if (X11Window* state = Find(window); state && !state->mapped) {
    // The focus can only go to a window the server shows: given at its MapNotify.
    state->wantsFocus = true;
    return;
  }
  // `mapped` is only as recent as the last event read, so the window may be unmapped or gone by
  // now and the server may refuse the focus.
  XErrorTrap trap(display_);
  XRaiseWindow(display_, window);
  XSetInputFocus(display_, window, RevertToParent, CurrentTime);
}

// For windows in the map this is the parent recorded in their state. For others it is the X
// parent, which may be a window manager's frame; a parent that is the root counts as none.
WindowHandle X11WindowSystem::GetParent(WindowHandle window) {
  if (const X11Window* state = Find(window)) return state->parent;
  XErrorTrap trap(display_);
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display_, window, &root, &parent, &children, &count)) return kNoWindow;
  if (children) XFree(children);
  return parent == root ? kNoWindow : parent;
}

// Searches two levels below the root and no deeper, returning the first match. The list may be out
// of date while it is walked, and a window that has gone simply does not match.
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

// `rect` is written only on success, which ScreenSurfaceRect relies on for its fallback.
bool X11WindowSystem::GetClientRect(WindowHandle window, WindowRect& rect) {
  if (const X11Window* state = Find(window)) {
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

// The whole X screen, which spans all monitors. Left and top are 0, so callers may use right and
// bottom as width and height.
WindowRect X11WindowSystem::ScreenRect() {
  const int screen = DefaultScreen(display_);
  return {0, 0, DisplayWidth(display_, screen), DisplayHeight(display_, screen)};
}

// Returns kNoWindow for an unregistered class, a failed X request, a kCreate answered with -1, or
// a window destroyed by its own procedure along the way.
WindowHandle X11WindowSystem::CreateWindowEx(const WindowCreation& creation) {
  const WindowClass* found = classes_.Find(creation.className);
  if (!found) return kNoWindow;
  const WindowClass& windowClass = *found;
  const bool child = (creation.style & msg::kWsChild) != 0;

  Window window = 0;
  // No child is made here: the given window takes the child's class and its own handle is
  // returned. It is adopted only if it is not in the map yet, so a window from CreateFrameWindow
  // keeps its state.
  if (drawOn_ && child && creation.parent == *drawOn_) {
    window = *drawOn_;
    X11Window* frame = Find(window);
    if (!frame) {
      XErrorTrap trap(display_);
      XWindowAttributes attributes{};
      if (!XGetWindowAttributes(display_, window, &attributes) || !trap.Succeeded()) return kNoWindow;
      XSelectInput(display_, window, kAdoptedEvents);
      if (!trap.Succeeded()) return kNoWindow;
      auto adopted = std::make_unique<X11Window>();
      adopted->kind = Kind::Adopted;
      adopted->width = attributes.width;
      adopted->height = attributes.height;
      // A window already on screen sends no MapNotify, so without this SetForegroundWindow would
      // keep waiting for one.
      adopted->mapped = attributes.map_state == IsViewable;
      frame = &Add(window, std::move(adopted));
    }
    TakeChildClass(*frame, windowClass, creation.parent);
  } else {
    const bool fullScreen = !child && (creation.extendedStyle & msg::kWsExTopmost) != 0;
    XSetWindowAttributes attributes{};
    unsigned long mask = CWEventMask | CWOverrideRedirect;
    attributes.event_mask = kSaverEvents;
    // Override-redirect keeps the window manager from placing or framing the window.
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
    auto state = std::make_unique<X11Window>();
    Describe(*state, windowClass, creation);
    if (fullScreen) {
      monitorChanges_.Watch();
      PlacePictureOnPrimaryMonitor(
          window, *state,
          WindowRect{creation.x, creation.y, creation.x + creation.width, creation.y + creation.height});
    }
    Add(window, std::move(state));
  }

  // The procedure hears of its creation before the window is mapped. It may destroy the window
  // itself, hence the lookups by handle below instead of a kept pointer.
  if (CallProcedure(window, msg::kCreate, 0, 0) == -1) {
    DestroyWindow(window);
    return kNoWindow;
  }
  if ((creation.style & msg::kWsVisible) != 0 && Find(window)) {
    // An adopted window is shown or hidden by its owner, so it is not mapped here, though its
    // procedure still gets kShowWindow.
    if (Find(window)->kind == Kind::Saver) XMapRaised(display_, window);
    CallProcedure(window, msg::kShowWindow, 1, 0);
  }
  return Find(window) ? window : kNoWindow;
}

// The cursor is made on first use and kept until the destructor. It is set on the saver windows
// that exist now; one created later needs another call.
void X11WindowSystem::SetCursorNone() {
  if (!invisibleCursor_) {
    static const char kEmpty[1] = {0};
    const Pixmap blank = XCreateBitmapFromData(display_, DefaultRootWindow(display_), kEmpty, 1, 1);
    XColor black{};
    // The blank bitmap serves as shape and mask alike, and a mask without set bits draws no pixel.
    // The pixmap can be freed at once, as the cursor does not depend on it.
    invisibleCursor_ = XCreatePixmapCursor(display_, blank, blank, &black, &black, 0, 0);
    XFreePixmap(display_, blank);
  }
  for (const auto& [handle, state] : windows_) {
    if (state->kind == Kind::Saver) XDefineCursor(display_, handle, invisibleCursor_);
  }
}

// The presenter forgets the window even when the X window is already gone, but after that no
// request may name the dead id.
void X11WindowSystem::DestroyNative(WindowHandle window, WindowState& state) {
  const auto& native = static_cast<const X11Window&>(state);
  presenter_->Forget(window);
  if (native.picture != kNoWindow) presenter_->Forget(native.picture);
  if (native.xWindowGone) return;
  XErrorTrap trap(display_);
  if (native.kind == Kind::Adopted) {
    XSelectInput(display_, window, NoEventMask);
    // Zero width and height mean the whole window, and True asks for exposure events, so the owner
    // can repaint what the saver drew over.
    XClearArea(display_, window, 0, 0, 0, 0, True);
  } else {
    XDestroyWindow(display_, window);
  }
}
