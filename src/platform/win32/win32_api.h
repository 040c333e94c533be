#pragma once
// windows.h, ddraw.h and d3d.h without the macros that would rename our
// interfaces' methods (CreateWindowEx to CreateWindowExA and the like); the
// implementations call the A or W functions by their own names.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <ddraw.h>
#include <d3d.h>

#undef CharNext
#undef CreateFont
#undef CreateWindowEx
#undef DefWindowProc
#undef DialogBoxParam
#undef DispatchMessage
#undef FindWindow
#undef GetMessage
#undef LoadIcon
#undef LoadLibrary
#undef MessageBox
#undef PeekMessage
#undef PostMessage
#undef RegisterClass
#undef RegisterWindowMessage
#undef RegOpenKey
#undef RegQueryValue
#undef SendMessage
#undef TextOut
