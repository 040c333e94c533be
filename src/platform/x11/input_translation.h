#pragma once
#include <X11/Xlib.h>

#include <cstdint>
#include <optional>

#include "platform/linux_windows/win32_input.h"

// X input events as the Win32-numbered messages the host and the panel
// expect. Plain functions of the event, so that they need no display.

// WM_KEYDOWN, or WM_SYSKEYDOWN with Alt held and for Alt and F10 themselves.
InputMessage KeyPressMessage(unsigned long keySym, const XKeyEvent& event);

// Tells a double click among X's presses.
bool IsDoubleClick(DoubleClicks& clicks, const XButtonEvent& press);

// The MK_* key-state word of a pointer message from the state before the
// event, with `pressed` (a button number, 0 for none) added and `released` taken away.
std::uintptr_t MouseKeyState(unsigned int state, unsigned int pressed, unsigned int released);

// Buttons 1 to 3; the wheel and further buttons give none. `doubleClick`
// turns the press into its double-click message.
std::optional<InputMessage> ButtonPressMessage(const XButtonEvent& event, bool doubleClick);
std::optional<InputMessage> ButtonReleaseMessage(const XButtonEvent& event);
InputMessage MotionMessage(const XMotionEvent& event);

// WM_ACTIVATEAPP for a change of the input focus that the user or another
// program made: 1 when it came to the window, 0 when it went elsewhere.
// Focus moving among the window's own subwindows, pointer-root focus and
// the focus shifts of keyboard grabs give none.
std::optional<InputMessage> FocusMessage(const XFocusChangeEvent& event);
