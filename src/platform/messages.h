/*
 * Typed compile-time constants that need only <cstdint>, so code that handles window messages can
 * name them where <windows.h> is not included. The types follow where a value travels: 32 bits for
 * message numbers, flags and styles, pointer width for values that arrive in a message's wParam,
 * and signed 32 bits for the error code. The Win32 interface fixes the values, so a changed one
 * would no longer match what Windows sends or expects.
 */
#pragma once
#include <cstdint>

// Win32's own message numbers and flags, defined once; the Windows build
// checks them against windows.h.
namespace msg {
inline constexpr std::uint32_t kCreate = 0x0001;         // WM_CREATE
inline constexpr std::uint32_t kDestroy = 0x0002;        // WM_DESTROY
inline constexpr std::uint32_t kSize = 0x0005;           // WM_SIZE
inline constexpr std::uint32_t kClose = 0x0010;          // WM_CLOSE
inline constexpr std::uint32_t kQuit = 0x0012;           // WM_QUIT
inline constexpr std::uint32_t kPaint = 0x000F;          // WM_PAINT
inline constexpr std::uint32_t kSetText = 0x000C;        // WM_SETTEXT
inline constexpr std::uint32_t kEraseBkgnd = 0x0014;     // WM_ERASEBKGND
inline constexpr std::uint32_t kShowWindow = 0x0018;     // WM_SHOWWINDOW
inline constexpr std::uint32_t kActivateApp = 0x001C;    // WM_ACTIVATEAPP
inline constexpr std::uint32_t kSetCursor = 0x0020;      // WM_SETCURSOR
inline constexpr std::uint32_t kPower = 0x0048;          // WM_POWER
inline constexpr std::uint32_t kHelp = 0x0053;           // WM_HELP
inline constexpr std::uint32_t kContextMenu = 0x007B;    // WM_CONTEXTMENU
inline constexpr std::uint32_t kKeyDown = 0x0100;        // WM_KEYDOWN
inline constexpr std::uint32_t kKeyUp = 0x0101;          // WM_KEYUP
// A key pressed with Alt held, or F10, comes as this instead of WM_KEYDOWN, so code that wants
// both kinds must handle both messages.
inline constexpr std::uint32_t kSysKeyDown = 0x0104;     // WM_SYSKEYDOWN
inline constexpr std::uint32_t kInitDialog = 0x0110;     // WM_INITDIALOG
inline constexpr std::uint32_t kCommand = 0x0111;        // WM_COMMAND
inline constexpr std::uint32_t kSysCommand = 0x0112;     // WM_SYSCOMMAND
inline constexpr std::uint32_t kTimer = 0x0113;          // WM_TIMER
inline constexpr std::uint32_t kMouseMove = 0x0200;      // WM_MOUSEMOVE
inline constexpr std::uint32_t kLButtonDown = 0x0201;    // WM_LBUTTONDOWN
inline constexpr std::uint32_t kLButtonUp = 0x0202;      // WM_LBUTTONUP
// Sent in place of the second WM_LBUTTONDOWN, and only to windows whose class has CS_DBLCLKS.
inline constexpr std::uint32_t kLButtonDblClk = 0x0203;  // WM_LBUTTONDBLCLK
inline constexpr std::uint32_t kRButtonDown = 0x0204;    // WM_RBUTTONDOWN
inline constexpr std::uint32_t kMButtonDown = 0x0207;    // WM_MBUTTONDOWN
inline constexpr std::uint32_t kPowerBroadcast = 0x0218; // WM_POWERBROADCAST
inline constexpr std::uint32_t kDpiChanged = 0x02E0;     // WM_DPICHANGED
// First of the numbers left to applications for messages of their own, 0x8000 to 0xBFFF; such a
// message is kApp plus a small offset.
inline constexpr std::uint32_t kApp = 0x8000;            // WM_APP

// Windows uses the low four bits of WM_SYSCOMMAND's wParam itself, so mask with 0xFFF0 before
// comparing: 0xF142 & 0xFFF0 is 0xF140, kScScreenSave.
inline constexpr std::uintptr_t kScNextWindow = 0xF040;  // SC_NEXTWINDOW
inline constexpr std::uintptr_t kScPrevWindow = 0xF050;  // SC_PREVWINDOW
inline constexpr std::uintptr_t kScScreenSave = 0xF140;  // SC_SCREENSAVE
inline constexpr std::uintptr_t kPwrCriticalResume = 3;  // PWR_CRITICALRESUME
inline constexpr std::uintptr_t kIdOk = 1;               // IDOK
inline constexpr std::uintptr_t kIdCancel = 2;           // IDCANCEL

inline constexpr std::uint32_t kPmRemove = 0x0001;       // PM_REMOVE
inline constexpr std::uint32_t kPmNoYield = 0x0002;      // PM_NOYIELD
// Zero is the absence of other button flags, so it cannot be tested for with a bitwise and.
inline constexpr std::uint32_t kMbOk = 0x0000;           // MB_OK

inline constexpr std::uint32_t kCsVRedraw = 0x0001;      // CS_VREDRAW
inline constexpr std::uint32_t kCsHRedraw = 0x0002;      // CS_HREDRAW
inline constexpr std::uint32_t kCsDblClks = 0x0008;      // CS_DBLCLKS
inline constexpr std::uint32_t kCsOwnDc = 0x0020;        // CS_OWNDC

inline constexpr std::uint32_t kWsPopup = 0x80000000;        // WS_POPUP
inline constexpr std::uint32_t kWsChild = 0x40000000;        // WS_CHILD
inline constexpr std::uint32_t kWsVisible = 0x10000000;      // WS_VISIBLE
inline constexpr std::uint32_t kWsClipSiblings = 0x04000000; // WS_CLIPSIBLINGS
inline constexpr std::uint32_t kWsClipChildren = 0x02000000; // WS_CLIPCHILDREN
// Goes into the extended style, a value separate from the WS_ styles above; the same bit there
// would not mean topmost.
inline constexpr std::uint32_t kWsExTopmost = 0x00000008;    // WS_EX_TOPMOST

inline constexpr std::uint32_t kVerPlatformWin32Windows = 1;  // VER_PLATFORM_WIN32_WINDOWS
inline constexpr std::uint32_t kVerPlatformWin32Nt = 2;       // VER_PLATFORM_WIN32_NT
inline constexpr std::int32_t kErrorFileNotFound = 2;         // ERROR_FILE_NOT_FOUND
}  // namespace msg
