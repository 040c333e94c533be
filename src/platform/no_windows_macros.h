// No include guard: each interface header checks again, so that <windows.h>
// between two of them is caught too.
//
// Some interface methods carry Win32 function names that <windows.h> turns
// into macros (CreateWindowEx into CreateWindowExA). A file that saw those
// macros would declare the interfaces with other method names than their
// implementations, two definitions of one class that agree only by their
// vtable order. Include "platform/win32/win32_api.h", which removes them,
// instead of <windows.h>.
#if defined(CharNext) || defined(CreateFont) || defined(CreateWindowEx) || defined(DefWindowProc) ||       \
    defined(DialogBoxParam) || defined(DispatchMessage) || defined(FindWindow) || defined(GetMessage) ||     \
    defined(LoadIcon) || defined(LoadLibrary) || defined(MessageBox) || defined(PeekMessage) ||               \
    defined(PostMessage) || defined(RegisterClass) || defined(RegisterWindowMessage) || defined(RegOpenKey) || \
    defined(RegQueryValue) || defined(SendMessage) || defined(TextOut)
#error "<windows.h> renames interface methods: include platform/win32/win32_api.h instead"
#endif
