/*
 * Keeps the window table and carries messages and pictures between a display server's derived
 * class and the window procedures. ReadEvents fills the queue, GetMessage or PeekMessage takes a
 * message out, and DispatchMessage passes it to CallProcedure, which picks the dialog's or the
 * window's procedure. Pictures go the other way: a caller draws into what SurfaceOf returns, then
 * SurfaceChanged presents it through Show. Windows are looked up by handle at each step, so a
 * handle that has left the table is ignored.
 */
#include "platform/linux_windows/linux_window_system.h"

#include <algorithm>

#include "platform/linux_windows/frame_rate_line.h"
#include "platform/linux_windows/made_on_first_use.h"
#include "platform/messages.h"

LinuxWindowSystem::LinuxWindowSystem(Clock& clock, std::string commandLine)
    : clock_(clock), commandLine_(std::move(commandLine)) {}

LinuxWindowSystem::WindowState* LinuxWindowSystem::Find(WindowHandle window) {
  const auto found = windows_.find(window);
  return found == windows_.end() ? nullptr : found->second.get();
}

const LinuxWindowSystem::WindowState* LinuxWindowSystem::Find(WindowHandle window) const {
  const auto found = windows_.find(window);
  return found == windows_.end() ? nullptr : found->second.get();
}

// The table owns the state. A handle already present gets the new state and the old one is freed,
// so references to the old one end here; other entries stay where they are.
LinuxWindowSystem::WindowState& LinuxWindowSystem::Add(WindowHandle window, std::unique_ptr<WindowState> state) {
  return *windows_.insert_or_assign(window, std::move(state)).first->second;
}

void LinuxWindowSystem::Describe(WindowState& state, const WindowClass& windowClass,
                                 const WindowCreation& creation) {
  state.className = windowClass.className;
  state.title = creation.title;
  state.classStyle = windowClass.style;
  state.procedure = windowClass.procedure;
  state.parent = creation.parent;
  // Only a topmost window that is not a child counts as full screen.
  state.fullScreen = (creation.style & msg::kWsChild) == 0 && (creation.extendedStyle & msg::kWsExTopmost) != 0;
  state.width = creation.width;
  state.height = creation.height;
  // The surface's size is clamped at 0, while width and height keep the values the creation asked
  // for.
  state.createdWidth = std::max(creation.width, 0);
  state.createdHeight = std::max(creation.height, 0);
}

void LinuxWindowSystem::TakeChildClass(WindowState& state, const WindowClass& windowClass, WindowHandle parent) {
  state.className = windowClass.className;
  state.classStyle = windowClass.style;
  state.procedure = windowClass.procedure;
  state.parent = parent;
  // DescribeFrame leaves the created size at 0, so a frame's surface gets its size here, from the
  // client area as it is now. A surface already made keeps its old size.
  state.createdWidth = state.width;
  state.createdHeight = state.height;
}

// The state has no procedure yet: until TakeChildClass sets one, messages go to DefWindowProc and
// a change of the screen surface is not shown in this window.
void LinuxWindowSystem::DescribeFrame(WindowState& state, std::string_view className, std::string_view title,
                                      std::int32_t width, std::int32_t height) {
  state.kind = Kind::Frame;
  state.className = className;
  state.title = title;
  state.width = width;
  state.height = height;
}

void LinuxWindowSystem::DescribeDialog(WindowState& state, DialogProcedure& procedure, WindowHandle parent,
                                       std::string_view caption, std::int32_t width, std::int32_t height) {
  state.kind = Kind::Dialog;
  state.className = kDialogClass;
  state.title = caption;
  state.dialog = &procedure;
  state.parent = parent;
  state.width = state.createdWidth = width;
  state.height = state.createdHeight = height;
}

void LinuxWindowSystem::LeavePictureToGl(WindowHandle window) {
  if (WindowState* state = Find(window)) {
    state->glPicture = true;
    state->showing = nullptr;
  }
}

// Pictures.

PixelSurface* LinuxWindowSystem::SurfaceOf(WindowHandle window) {
  if (window == kNoWindow) {
    // Asks for the screen's size only while there is no surface. After a failed allocation the
    // surface is still empty, so the next call asks and tries again.
    if (!screen_.Empty()) return &screen_;
    const WindowRect screen = ScreenSurfaceRect();
    return MadeOnFirstUse(screen_, screen.right - screen.left, screen.bottom - screen.top);
  }
  WindowState* state = Find(window);
  return state ? MadeOnFirstUse(state->surface, state->createdWidth, state->createdHeight) : nullptr;
}

void LinuxWindowSystem::SurfaceChanged(WindowHandle window) {
  if (window == kNoWindow) {
    // The screen shows through every saver window.
    if (frameRate_) frameRate_->DrawOver(screen_);
    // The frame-rate line was drawn once, before this loop, so a frame counts once however many
    // windows show it.
    for (auto& [handle, state] : windows_) {
      if (state->kind != Kind::Dialog && state->procedure) Show(handle, screen_);
    }
    return;
  }
  WindowState* state = Find(window);
  if (!state) return;
  if (frameRate_ && state->kind != Kind::Dialog) frameRate_->DrawOver(state->surface);
  Show(window, state->surface);
}

void LinuxWindowSystem::Show(WindowHandle window, PixelSurface& picture) {
  WindowState* state = Find(window);
  if (!state || state->glPicture) return;
  Present(window, *state, picture);
}

void LinuxWindowSystem::InvalidateRect(WindowHandle window) {
  // At most one paint message waits for each window: this lookup does not remove anything, and a
  // second call finds the first one's message. Three calls before the loop runs thus give one
  // kPaint.
  if (Find(window) && !queue_.Find(window, msg::kPaint, msg::kPaint, false, clock_.TickCount())) {
    queue_.PostInput(Message{window, msg::kPaint, 0, 0});
  }
}

// Messages.

std::optional<std::uint32_t> LinuxWindowSystem::MsUntil(std::optional<std::uint32_t> deadline) const {
  if (!deadline) return std::nullopt;
  // Ticks wrap: a deadline up to half the range behind is one that has passed.
  const std::uint32_t left = *deadline - clock_.TickCount();
  return left > 0x7FFFFFFFu ? 0 : left;
}

// Returns false for the quit message, which is still stored in `message`, and true for every
// other. The loop goes round again after each wait, so a wait that ends early or brings no message
// does no harm.
bool LinuxWindowSystem::GetMessage(Message& message) {
  for (;;) {
    ReadEvents();
    const std::uint32_t now = clock_.TickCount();
    if (const auto next = queue_.Take(now)) {
      message = *next;
      return message.message != msg::kQuit;
    }
    const auto wait = queue_.MsUntilNextTimer(now);
    // The wait becomes an absolute tick, which may wrap past 0; MsUntil turns such a deadline back
    // into a remaining time.
    WaitForEvents(wait ? std::optional<std::uint32_t>(now + *wait) : std::nullopt);
  }
}

std::intptr_t LinuxWindowSystem::DispatchMessage(const Message& message) {
  return CallProcedure(message.window, message.message, message.wParam, message.lParam);
}

bool LinuxWindowSystem::PeekMessage(Message& message, WindowHandle window, std::uint32_t first, std::uint32_t last,
                                    std::uint32_t flags) {
  // Events are read first so that input the server has already sent can be found. When nothing
  // matches, `message` is left untouched.
  ReadEvents();
  const auto found = queue_.Find(window, first, last, (flags & msg::kPmRemove) != 0, clock_.TickCount());
  if (!found) return false;
  message = *found;
  return true;
}

void LinuxWindowSystem::PostMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                    std::intptr_t lParam) {
  if (window == kNoWindow || Find(window)) queue_.Post(Message{window, message, wParam, lParam});
}

std::intptr_t LinuxWindowSystem::CallProcedure(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                               std::intptr_t lParam) {
  WindowState* state = Find(window);
  // A message still in hand for a window that has since been destroyed ends here. Below, `state`
  // is not touched once a procedure has returned, because the procedure may have destroyed the
  // window and freed it.
  if (!state) return 0;
  if (state->kind == Kind::Dialog) {
    // The dialog's procedure first, then the dialog manager's handling of what it leaves.
    return DialogDefault(*this, window, message, state->dialog->HandleDialogMessage(window, message, wParam, lParam));
  }
  if (!state->procedure) return DefWindowProc(window, message, wParam, lParam);
  return state->procedure->HandleMessage(window, message, wParam, lParam);
}

std::intptr_t LinuxWindowSystem::DefWindowProc(WindowHandle window, std::uint32_t message, std::uintptr_t,
                                               std::intptr_t) {
  // The window is gone when this returns, so a caller must not count on its state afterwards.
  if (message == msg::kClose) DestroyWindow(window);
  return 0;
}

void LinuxWindowSystem::DestroyWindow(WindowHandle window) {
  WindowState* state = Find(window);
  if (!state || state->destroying) return;
  // Set before kDestroy is delivered: a procedure that calls DestroyWindow again from there
  // returns at the check above instead of recursing.
  state->destroying = true;
  CallProcedure(window, msg::kDestroy, 0, 0);
  // Comes after kDestroy so that messages posted and timers set by that handler are dropped too.
  // The state must stay in the table until DestroyNative has used it.
  queue_.DropWindow(window);
  DestroyNative(window, *Find(window));
  windows_.erase(window);
  modals_.Destroyed(window);
}

void LinuxWindowSystem::SetSeen(WindowHandle window, bool seen) {
  WindowState* state = Find(window);
  // Repeated reports of the same visibility stop here; timers are paused or resumed only on a
  // change.
  if (!state || state->unseen == !seen) return;
  state->unseen = !seen;
  queue_.PauseTimers(window, !seen);
}

bool LinuxWindowSystem::SetTimer(WindowHandle window, std::uint32_t id, std::uint32_t periodMs) {
  if (!Find(window)) return false;
  // A period of 0 would be due at every look, and GetMessage would never get to wait. As 1 ms, the
  // timer is not due again within the tick that delivered it.
  queue_.SetTimer(window, id, std::max(periodMs, 1u), clock_.TickCount());
  return true;
}

std::int32_t LinuxWindowSystem::MessageBox(WindowHandle, std::string_view text, std::string_view title,
                                           std::uint32_t) {
  return MessageBoxOnStderr(text, title);
}

// The second callback is never called, and an exception thrown by `body` passes on to the caller.
std::int32_t LinuxWindowSystem::RunGuarded(const std::function<std::int32_t()>& body, const std::function<void()>&) {
  return body();
}
