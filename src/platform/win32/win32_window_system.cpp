#include "platform/win32/win32_window_system.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/dialog_fit.h"
#include "platform/win32/win32_api.h"
#include "platform/win32/win32_handles.h"
#include "platform/win32/win32_monitors.h"
#include "platform/win32/wide_text.h"

namespace {

// Win32 keeps one class table per process; so do we, to find the procedure
// of a window's class from its atom.
struct ClassProcedure {
  // 0 marks a free entry; a successful registration never yields atom 0.
  ATOM atom = 0;
  // Not owned: it must outlive the windows of its class, since each message is sent through it.
  WindowProcedure* procedure = nullptr;
};
// Room for eight classes, shared by all Win32WindowSystem objects. Entries are not removed, so a
// ninth registration is refused.
std::array<ClassProcedure, 8> classProcedures;

WindowProcedure* ProcedureOf(HWND window) {
  const ATOM atom = static_cast<ATOM>(GetClassWord(window, GCW_ATOM));
  for (const ClassProcedure& entry : classProcedures) {
    if (entry.atom != 0 && entry.atom == atom) return entry.procedure;
  }
  return nullptr;
}

LRESULT CALLBACK ClassWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowProcedure* procedure = ProcedureOf(window);
  // A window whose class is not in the table still gets the default behaviour.
  if (procedure == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  return procedure->HandleMessage(FromHwnd(window), message, wParam, lParam);
}

// A dialog is drawn at its dpi held within 96 to 480 and, where its frame
// would pass its monitor's work area, at a lower dpi that fits; that dpi
// lives in a property of the dialog, which DpiForWindow answers with.
constexpr const char* kFittedDpi = "GlimmerDashFittedDpi";

// GetDpiForWindow came with Windows 10 (1607); before it a process sees one
// dpi, the screen's.
std::int32_t SystemDpiFor(HWND window) {
  using DpiForWindowFunction = UINT(WINAPI*)(HWND);
  static const auto dpiForWindow = reinterpret_cast<DpiForWindowFunction>(
      reinterpret_cast<void*>(::GetProcAddress(GetModuleHandleA("user32.dll"), "GetDpiForWindow")));
  if (dpiForWindow != nullptr) {
    if (const UINT dpi = dpiForWindow(window); dpi != 0 && dpi <= 0x7FFFFFFF) return static_cast<std::int32_t>(dpi);
  }
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

void FitDialogToWorkArea(HWND dialog) {
  RECT client{};
  RECT outer{};
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!GetClientRect(dialog, &client) || !GetWindowRect(dialog, &outer) ||
      !GetMonitorInfoA(MonitorFromWindow(dialog, MONITOR_DEFAULTTONEAREST), &monitor)) {
    return;
  }
  const std::int32_t dpi = SystemDpiFor(dialog);
  const RECT& area = monitor.rcWork;
  const std::int32_t frameWidth = (outer.right - outer.left) - client.right;
  const std::int32_t frameHeight = (outer.bottom - outer.top) - client.bottom;
  const DialogFit fit = FitDialog(client.right, client.bottom, dpi, frameWidth, frameHeight, area.right - area.left,
                                  area.bottom - area.top);
  if (fit.dpi == dpi) return;
  SetPropA(dialog, kFittedDpi, reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fit.dpi)));
  const std::int32_t width = fit.width + frameWidth;
  const std::int32_t height = fit.height + frameHeight;
  const std::int32_t left = std::max<std::int32_t>(area.left, std::min<std::int32_t>(outer.left, area.right - width));
  const std::int32_t top = std::max<std::int32_t>(area.top, std::min<std::int32_t>(outer.top, area.bottom - height));
  SetWindowPos(dialog, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The dialog's procedure travels in the creation parameter and then lives in
// the dialog's user slot; the panel itself sees the creation parameter 0.
INT_PTR CALLBACK PanelDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    lParam = 0;
    FitDialogToWorkArea(dialog);
  } else if (message == WM_NCDESTROY) {
    RemovePropA(dialog, kFittedDpi);
  }
  auto* procedure = reinterpret_cast<DialogProcedure*>(GetWindowLongPtrA(dialog, DWLP_USER));
  if (procedure == nullptr) return FALSE;
  return procedure->HandleDialogMessage(FromHwnd(dialog), message, wParam, lParam);
}

// Borrowed from RunGuarded's argument, so it is valid only until that call returns.
const std::function<void()>* faultHandler = nullptr;
LPTOP_LEVEL_EXCEPTION_FILTER filterBeforeGuard = nullptr;

// The fault goes to the platform's own UnhandledExceptionFilter as if the
// guard were not installed (the filter before ours, then the system's report
// or a debugger). Only its "execute handler" lets the guard's handler run;
// any other answer is handed back, so the platform's handling goes on.
LONG WINAPI GuardFilter(EXCEPTION_POINTERS* fault) {
  // Without this step UnhandledExceptionFilter would find GuardFilter installed and call it again,
  // without end.
  SetUnhandledExceptionFilter(filterBeforeGuard);
  const LONG answer = UnhandledExceptionFilter(fault);
  SetUnhandledExceptionFilter(GuardFilter);
  if (answer == EXCEPTION_EXECUTE_HANDLER && faultHandler != nullptr) (*faultHandler)();
  return answer;
}

// Message has no time or cursor position, so both are filled in afresh: the time is that of the
// last message GetMessage took from the queue, the position is where the cursor is now.
MSG ToMsg(const Message& message) {
  MSG msg{};
  msg.hwnd = ToHwnd(message.window);
  msg.message = message.message;
  msg.wParam = message.wParam;
  msg.lParam = message.lParam;
  msg.time = static_cast<DWORD>(GetMessageTime());
  GetCursorPos(&msg.pt);
  return msg;
}

Message FromMsg(const MSG& msg) { return Message{FromHwnd(msg.hwnd), msg.message, msg.wParam, msg.lParam}; }

}  // namespace

const char* Win32WindowSystem::CommandLine() { return GetCommandLineA(); }

// Steps over a whole character, which may be two bytes in a double-byte code page, and stays put
// at the terminating null.
const char* Win32WindowSystem::CharNext(const char* position) { return CharNextA(position); }

ModuleHandle Win32WindowSystem::OwnModule() { return FromModule(GetModuleHandleA(nullptr)); }

// The leading :: selects the Win32 function; a bare name would find this member instead. The same
// holds for the other wrappers that share their name with the API.
bool Win32WindowSystem::IsWindow(WindowHandle window) { return ::IsWindow(ToHwnd(window)) != FALSE; }

WindowHandle Win32WindowSystem::GetForegroundWindow() { return FromHwnd(::GetForegroundWindow()); }

void Win32WindowSystem::SetForegroundWindow(WindowHandle window) { ::SetForegroundWindow(ToHwnd(window)); }

WindowHandle Win32WindowSystem::GetParent(WindowHandle window) { return FromHwnd(::GetParent(ToHwnd(window))); }

WindowHandle Win32WindowSystem::FindWindow(std::string_view className, std::string_view title) {
  // A string view need not end in a null, so both texts are copied first. An empty title looks for
  // a window with an empty title; it does not act as a wildcard, which would take a null pointer.
  const std::string classText(className);
  const std::string titleText(title);
  return FromHwnd(FindWindowA(classText.c_str(), titleText.c_str()));
}

// A top-level window over more than the primary monitor (the full-screen
// saver on a virtual screen of several monitors) has its picture on the
// primary monitor alone, at that monitor's size: its client area is answered
// as that monitor's rectangle, which on the screen starts at the origin, so
// the scene takes that size and the blit of the client rectangle lands there.
// The rest of the window stays the class's black.
bool Win32WindowSystem::GetClientRect(WindowHandle window, WindowRect& rect) {
  HWND handle = ToHwnd(window);
  RECT client{};
  if (!::GetClientRect(handle, &client)) return false;
  rect = WindowRect{client.left, client.top, client.right, client.bottom};
  if ((GetWindowLongA(handle, GWL_STYLE) & WS_CHILD) != 0) return true;
  const std::optional<RECT> primary = PrimaryMonitorOfSeveral();
  if (!primary) return true;
  POINT origin{0, 0};
  ClientToScreen(handle, &origin);
  const RECT onScreen{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
  const bool coversPrimary = onScreen.left <= primary->left && onScreen.top <= primary->top &&
                             onScreen.right >= primary->right && onScreen.bottom >= primary->bottom;
  const bool isPrimary = EqualRect(&onScreen, &*primary) != FALSE;
  if (coversPrimary && !isPrimary) rect = WindowRect{primary->left, primary->top, primary->right, primary->bottom};
  return true;
}

std::int32_t Win32WindowSystem::DpiForWindow(WindowHandle window) {
  if (HANDLE fitted = GetPropA(ToHwnd(window), kFittedDpi); fitted != nullptr) {
    return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(fitted));
  }
  return ClampDpi(SystemDpiFor(ToHwnd(window)));
}

void Win32WindowSystem::InvalidateRect(WindowHandle window) { ::InvalidateRect(ToHwnd(window), nullptr, FALSE); }

WindowRect Win32WindowSystem::ScreenRect() {
  HDC screen = GetDC(nullptr);
  RECT box{};
  GetClipBox(screen, &box);
  // The screen's DC is borrowed from the system and has to be given back after each use.
  ReleaseDC(nullptr, screen);
  return WindowRect{box.left, box.top, box.right, box.bottom};
}

std::uintptr_t Win32WindowSystem::LoadIcon(ModuleHandle module, std::uint32_t resource) {
  // The resource number travels inside the pointer argument, so it must fit in 16 bits.
  return reinterpret_cast<std::uintptr_t>(LoadIconA(ToModule(module), MAKEINTRESOURCEA(resource)));
}

std::uintptr_t Win32WindowSystem::BlackBrush() { return reinterpret_cast<std::uintptr_t>(GetStockObject(BLACK_BRUSH)); }

bool Win32WindowSystem::RegisterClass(const WindowClass& windowClass) {
  ClassProcedure* slot = nullptr;
  // The slot is sought before Win32 is asked, so a full table fails without leaving a class
  // registered that has no procedure to find.
  for (ClassProcedure& entry : classProcedures) {
    if (entry.atom == 0) {
      slot = &entry;
      break;
    }
  }
  if (slot == nullptr) return false;
  const std::string name(windowClass.className);
  WNDCLASSA record{};
  record.style = windowClass.style;
  // Win32 sees the same callback for each class; the class's own procedure is recorded only in the
  // table.
  record.lpfnWndProc = ClassWindowProc;
  record.hInstance = ToModule(windowClass.instance);
  record.hIcon = reinterpret_cast<HICON>(windowClass.icon);
  record.hCursor = reinterpret_cast<HCURSOR>(windowClass.cursor);
  record.hbrBackground = reinterpret_cast<HBRUSH>(windowClass.background);
  record.lpszClassName = name.c_str();
  const ATOM atom = RegisterClassA(&record);
  // A name already registered by this module ends here, and the slot stays free for the next call.
  if (atom == 0) return false;
  *slot = ClassProcedure{atom, windowClass.procedure};
  return true;
}

WindowHandle Win32WindowSystem::CreateWindowEx(const WindowCreation& creation) {
  const std::string className(creation.className);
  const std::string title(creation.title);
  // WM_CREATE and other messages reach the class's procedure before this call returns, so the
  // procedure must cope with a window whose handle the creator does not have yet.
  return FromHwnd(CreateWindowExA(creation.extendedStyle, className.c_str(), title.c_str(), creation.style, creation.x,
                                  creation.y, creation.width, creation.height, ToHwnd(creation.parent), nullptr,
                                  ToModule(creation.instance), nullptr));
}

std::uint32_t Win32WindowSystem::RegisterWindowMessage(std::string_view name) {
  const std::string text(name);
  return RegisterWindowMessageA(text.c_str());
}

void Win32WindowSystem::SetCursorNone() { SetCursor(nullptr); }

bool Win32WindowSystem::GetMessage(Message& message) {
  MSG msg{};
  // -1 (an invalid call) ends the loop as the quit message does.
  const BOOL result = GetMessageA(&msg, nullptr, 0, 0);
  // Copied even when the loop is to end, so after WM_QUIT the caller can read the exit code from
  // wParam.
  message = FromMsg(msg);
  return result > 0;
}

void Win32WindowSystem::TranslateMessage(const Message& message) {
  const MSG msg = ToMsg(message);
  ::TranslateMessage(&msg);
}

std::intptr_t Win32WindowSystem::DispatchMessage(const Message& message) {
  const MSG msg = ToMsg(message);
  return DispatchMessageA(&msg);
}

bool Win32WindowSystem::PeekMessage(Message& message, WindowHandle window, std::uint32_t first, std::uint32_t last,
                                    std::uint32_t flags) {
  MSG msg{};
  // Returns at once when nothing matches and leaves message as it was. The flags decide whether a
  // found message is also removed from the queue.
  if (!PeekMessageA(&msg, ToHwnd(window), first, last, flags)) return false;
  message = FromMsg(msg);
  return true;
}

void Win32WindowSystem::PostMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                    std::intptr_t lParam) {
  PostMessageA(ToHwnd(window), message, wParam, lParam);
}

std::intptr_t Win32WindowSystem::SendMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                             std::intptr_t lParam) {
  // Returns only after the window's procedure has handled the message, unlike PostMessage, which
  // just queues it.
  return SendMessageA(ToHwnd(window), message, wParam, lParam);
}

void Win32WindowSystem::PostQuitMessage(std::int32_t exitCode) { ::PostQuitMessage(exitCode); }

std::intptr_t Win32WindowSystem::DefWindowProc(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                               std::intptr_t lParam) {
  return DefWindowProcA(ToHwnd(window), message, wParam, lParam);
}

bool Win32WindowSystem::SetTimer(WindowHandle window, std::uint32_t id, std::uint32_t periodMs) {
  // With no callback the timer arrives as WM_TIMER messages. Setting the same id on the same
  // window again replaces the running timer.
  return ::SetTimer(ToHwnd(window), id, periodMs, nullptr) != 0;
}

void Win32WindowSystem::KillTimer(WindowHandle window, std::uint32_t id) { ::KillTimer(ToHwnd(window), id); }

std::int32_t Win32WindowSystem::MessageBox(WindowHandle owner, std::string_view text, std::string_view title,
                                           std::uint32_t flags) {
  // The converted texts are temporaries that live until the end of the full expression, so their
  // pointers hold while the box is open.
  return MessageBoxW(ToHwnd(owner), WideFromUtf8(text).c_str(), WideFromUtf8(title).c_str(), flags);
}

std::intptr_t Win32WindowSystem::DialogBoxParam(ModuleHandle module, std::uint32_t templateId, WindowHandle parent,
                                                DialogProcedure& procedure) {
  // The call is modal and returns after EndDialog, so the address of procedure stays valid for the
  // dialog's whole life.
  return DialogBoxParamA(ToModule(module), MAKEINTRESOURCEA(templateId), ToHwnd(parent), PanelDialogProc,
                         reinterpret_cast<LPARAM>(&procedure));
}

void Win32WindowSystem::EndDialog(WindowHandle dialog, std::intptr_t result) { ::EndDialog(ToHwnd(dialog), result); }

// A fault that nothing else handles reaches the process's top-level filter,
// which Win32 consults from its own UnhandledExceptionFilter; when GuardFilter
// answers "execute handler" there, the process ends with the fault's code.
std::int32_t Win32WindowSystem::RunGuarded(const std::function<std::int32_t()>& body,
                                           const std::function<void()>& onFault) {
  // The handler is stored before the filter goes in and cleared after it comes out, so an
  // installed filter finds it set. Calls must not nest, because an inner one would overwrite and
  // then clear the outer one's pointers.
  faultHandler = &onFault;
  filterBeforeGuard = SetUnhandledExceptionFilter(GuardFilter);
  const std::int32_t result = body();
  SetUnhandledExceptionFilter(filterBeforeGuard);
  filterBeforeGuard = nullptr;
  faultHandler = nullptr;
  return result;
}
