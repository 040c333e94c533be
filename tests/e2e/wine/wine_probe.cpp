// A small Windows program the Wine tests drive the saver with:
//   wine_probe exit-code <timeout ms> <program> [arguments]
//       runs the program, prints its exit code as a signed number
//   wine_probe client <window title>
//       prints "<left> <top> <width> <height> <handle>" of the window's client area on the screen
//   wine_probe preview <program> [<folder>]
//       makes a parent window of the control panel's preview size, runs
//       "<program> /p <parent>", checks the child "Preview" fills the
//       parent's client area and animates, destroys the parent and prints the
//       saver's exit code; with <folder>, writes the two pictures of the
//       parent's area it compared there as preview-1.bmp and preview-2.bmp
//   wine_probe cwd
//       prints the current directory
//   wine_probe message-text <title>
//       prints, in UTF-8, the text of the message box with that title
//   wine_probe hold
//       stays until killed, so that Wine's desktop process is up all along
//   wine_probe paint-child <window>
//       paints a child of that window red for three seconds
//   wine_probe cover <left> <top> <right> <bottom> <ms>
//       shows a plain top-most popup "Probe Cover" of that screen rectangle
//       for <ms> milliseconds, as any program's window of that size
//   wine_probe monitors
//       prints the number of monitors, the primary one's rectangle, the screen
//       device context's bounding box and whether DirectDraw names a device
//       of its own for the primary monitor
#include <windows.h>
#include <ddraw.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

struct Process {
  HANDLE handle = nullptr;
};

Process Start(const std::string& commandLine) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  std::vector<char> text(commandLine.begin(), commandLine.end());
  text.push_back('\0');
  if (!CreateProcessA(nullptr, text.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
    std::fprintf(stderr, "cannot start: %s\n", commandLine.c_str());
    return {};
  }
  CloseHandle(info.hThread);
  return Process{info.hProcess};
}

// Waits while pumping this thread's messages, so windows of ours stay alive.
bool WaitPumping(HANDLE handle, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= timeoutMs) return false;
    const DWORD result = MsgWaitForMultipleObjects(1, &handle, FALSE, timeoutMs - elapsed, QS_ALLINPUT);
    if (result == WAIT_OBJECT_0) return true;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
}

int ExitCodeOf(HANDLE handle) {
  DWORD code = 0;
  GetExitCodeProcess(handle, &code);
  return static_cast<int>(code);
}

std::string Quoted(const char* text) { return std::string("\"") + text + "\""; }

int RunExitCode(int argc, char** argv) {
  if (argc < 4) return 2;
  const DWORD timeoutMs = static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10));
  std::string commandLine = Quoted(argv[3]);
  for (int i = 4; i < argc; ++i) commandLine += std::string(" ") + argv[i];
  Process process = Start(commandLine);
  if (process.handle == nullptr) return 2;
  if (!WaitPumping(process.handle, timeoutMs)) {
    std::printf("timeout\n");
    TerminateProcess(process.handle, 1);
    return 1;
  }
  std::printf("%d\n", ExitCodeOf(process.handle));
  return 0;
}

int RunClient(int argc, char** argv) {
  if (argc < 3) return 2;
  HWND window = FindWindowA(nullptr, argv[2]);
  if (window == nullptr) return 1;
  RECT client{};
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  std::printf("%ld %ld %ld %ld %llu\n", origin.x, origin.y, client.right, client.bottom,
              static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(window)));
  return 0;
}

LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// The screen's pixels in a rectangle, as 0x00RRGGBB.
std::vector<unsigned int> ScreenPixels(const RECT& area) {
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
  GdiFlush();
  const auto* first = static_cast<const unsigned int*>(bits);
  std::vector<unsigned int> pixels(first, first + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (unsigned int& pixel : pixels) pixel &= 0xFFFFFFu;
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

// A top-down 32-bit BMP of 0x00RRGGBB pixels.
bool WriteBmp(const std::string& path, const std::vector<unsigned int>& pixels, int width, int height) {
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = -height;
  info.biPlanes = 1;
  info.biBitCount = 32;
  const DWORD bytes = static_cast<DWORD>(pixels.size() * sizeof(unsigned int));
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + bytes;
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  const bool written = std::fwrite(&file, sizeof file, 1, out) == 1 && std::fwrite(&info, sizeof info, 1, out) == 1 &&
                       std::fwrite(pixels.data(), bytes, 1, out) == 1;
  return std::fclose(out) == 0 && written;
}

void Pump(DWORD milliseconds) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < milliseconds) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    Sleep(10);
  }
}

int RunPreview(int argc, char** argv) {
  if (argc < 3) return 2;
  WNDCLASSA record{};
  record.lpfnWndProc = ParentProc;
  record.hInstance = GetModuleHandleA(nullptr);
  record.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  record.lpszClassName = "GlimmerDashProbeParent";
  RegisterClassA(&record);
  HWND parent = CreateWindowExA(0, record.lpszClassName, "Probe Parent", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 100, 100, 152, 112,
                                nullptr, nullptr, record.hInstance, nullptr);
  RECT parentClient{};
  GetClientRect(parent, &parentClient);
  POINT origin{0, 0};
  ClientToScreen(parent, &origin);
  const RECT onScreen{origin.x, origin.y, origin.x + parentClient.right, origin.y + parentClient.bottom};

  // Whether this system shows at all what another process draws into a
  // child of our window (Wine 8 does not); only then can the preview's
  // animation be seen.
  Process painter = Start(Quoted(argv[0]) + " paint-child " +
                          std::to_string(reinterpret_cast<std::uintptr_t>(parent)));
  Pump(2000);
  const std::vector<unsigned int> painted = ScreenPixels(onScreen);
  const bool foreignChildrenShown = painted[painted.size() / 2] == 0xFF0000u;
  if (painter.handle != nullptr) WaitPumping(painter.handle, 5000);
  if (!foreignChildrenShown) {
    std::printf("this system does not show another process's drawing in a child window: "
                "the preview's animation cannot be seen here\n");
  }

  Process saver = Start(Quoted(argv[2]) + " /p " + std::to_string(reinterpret_cast<std::uintptr_t>(parent)));
  if (saver.handle == nullptr) return 2;

  HWND child = nullptr;
  for (int i = 0; i < 200 && child == nullptr; ++i) {
    Pump(50);
    child = FindWindowExA(parent, nullptr, "WindowsScreenSaverClass", "Preview");
  }
  int failures = 0;
  if (child == nullptr) {
    std::printf("no child window \"Preview\"\n");
    ++failures;
  } else {
    RECT childRect{};
    GetWindowRect(child, &childRect);
    std::printf("parent client %ldx%ld at %ld,%ld; child %ldx%ld at %ld,%ld\n", parentClient.right,
                parentClient.bottom, origin.x, origin.y, childRect.right - childRect.left,
                childRect.bottom - childRect.top, childRect.left, childRect.top);
    if (childRect.left != origin.x || childRect.top != origin.y ||
        childRect.right - childRect.left != parentClient.right ||
        childRect.bottom - childRect.top != parentClient.bottom) {
      std::printf("the child does not fill the parent's client area\n");
      ++failures;
    }
    Pump(1500);
    const std::vector<unsigned int> first = ScreenPixels(onScreen);
    Pump(1000);
    const std::vector<unsigned int> second = ScreenPixels(onScreen);
    if (argc >= 4) {
      const std::string folder = argv[3];
      if (!WriteBmp(folder + "\\preview-1.bmp", first, parentClient.right, parentClient.bottom) ||
          !WriteBmp(folder + "\\preview-2.bmp", second, parentClient.right, parentClient.bottom)) {
        std::printf("the pictures could not be written to %s\n", folder.c_str());
        ++failures;
      }
    }
    if (!IsWindow(child)) {
      std::printf("the preview ended by itself\n");
      ++failures;
    } else if (foreignChildrenShown && first == second) {
      std::printf("the preview does not animate\n");
      ++failures;
    } else if (foreignChildrenShown) {
      std::printf("the preview animates\n");
    }
  }
  DestroyWindow(parent);
  if (!WaitPumping(saver.handle, 5000)) {
    std::printf("the saver did not end with its parent\n");
    TerminateProcess(saver.handle, 1);
    return 1;
  }
  std::printf("exit code %d\n", ExitCodeOf(saver.handle));
  return failures == 0 && ExitCodeOf(saver.handle) == 0 ? 0 : 1;
}

// Paints a child window of another process's window red for a few seconds:
// the means to tell whether this system shows a child's drawing at all when
// its parent belongs to another process.
int RunPaintChild(int argc, char** argv) {
  if (argc < 3) return 2;
  HWND parent = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::strtoull(argv[2], nullptr, 10)));
  RECT client{};
  GetClientRect(parent, &client);
  HWND child = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, client.right, client.bottom, parent,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < 3000) {
    HDC dc = GetDC(child);
    FillRect(dc, &client, red);
    ReleaseDC(child, dc);
    Pump(50);
  }
  DestroyWindow(child);
  DeleteObject(red);
  return 0;
}

// The longest text among the box's static controls: its message.
BOOL CALLBACK CollectStaticText(HWND control, LPARAM found) {
  char className[16] = {};
  GetClassNameA(control, className, sizeof className);
  if (lstrcmpiA(className, "Static") != 0) return TRUE;
  wchar_t text[512] = {};
  GetWindowTextW(control, text, 512);
  auto* longest = reinterpret_cast<std::wstring*>(found);
  if (std::wcslen(text) > longest->size()) *longest = text;
  return TRUE;
}

int RunMessageText(int argc, char** argv) {
  if (argc < 3) return 2;
  HWND box = FindWindowA(nullptr, argv[2]);
  if (box == nullptr) return 1;
  std::wstring text;
  EnumChildWindows(box, CollectStaticText, reinterpret_cast<LPARAM>(&text));
  const int length = static_cast<int>(text.size());
  std::string utf8(static_cast<std::size_t>(length) * 3, '\0');
  utf8.resize(static_cast<std::size_t>(
      WideCharToMultiByte(CP_UTF8, 0, text.data(), length, utf8.data(), static_cast<int>(utf8.size()), nullptr,
                          nullptr)));
  std::printf("%s\n", utf8.c_str());
  return 0;
}

BOOL WINAPI FindPrimaryDevice(GUID* device, LPSTR, LPSTR, LPVOID context, HMONITOR monitor) {
  if (device != nullptr && monitor == MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY)) {
    *static_cast<bool*>(context) = true;
    return FALSE;
  }
  return TRUE;
}

int RunMonitors() {
  MONITORINFO primary{};
  primary.cbSize = sizeof primary;
  GetMonitorInfoA(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &primary);
  HDC screen = GetDC(nullptr);
  RECT box{};
  GetClipBox(screen, &box);
  ReleaseDC(nullptr, screen);
  bool named = false;
  using Enumerate = HRESULT(WINAPI*)(LPDDENUMCALLBACKEXA, LPVOID, DWORD);
  HMODULE ddraw = LoadLibraryA("ddraw.dll");
  const auto enumerate =
      reinterpret_cast<Enumerate>(reinterpret_cast<void*>(GetProcAddress(ddraw, "DirectDrawEnumerateExA")));
  if (enumerate != nullptr) enumerate(FindPrimaryDevice, &named, DDENUM_ATTACHEDSECONDARYDEVICES);
  const RECT& p = primary.rcMonitor;
  std::printf("monitors %d\nprimary %ld %ld %ld %ld\nscreen %ld %ld %ld %ld\nprimary device %s\n",
              GetSystemMetrics(SM_CMONITORS), p.left, p.top, p.right, p.bottom, box.left, box.top, box.right,
              box.bottom, named ? "named" : "none");
  return 0;
}

int RunCover(int argc, char** argv) {
  if (argc < 7) return 2;
  const int left = std::atoi(argv[2]), top = std::atoi(argv[3]), right = std::atoi(argv[4]),
            bottom = std::atoi(argv[5]);
  WNDCLASSA record{};
  record.lpfnWndProc = ParentProc;
  record.hInstance = GetModuleHandleA(nullptr);
  record.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  record.lpszClassName = "GlimmerDashProbeCover";
  RegisterClassA(&record);
  HWND cover = CreateWindowExA(WS_EX_TOPMOST, record.lpszClassName, "Probe Cover", WS_POPUP | WS_VISIBLE, left, top,
                               right - left, bottom - top, nullptr, nullptr, record.hInstance, nullptr);
  if (cover == nullptr) return 1;
  Pump(static_cast<DWORD>(std::atoi(argv[6])));
  DestroyWindow(cover);
  return 0;
}

int RunCwd() {
  char directory[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, directory);
  std::printf("%s\n", directory);
  return 0;
}

// Screen pixels whatever the desktop's dpi: a program unaware of the dpi sees
// other programs' windows scaled down to 96 dpi (Wine 10 does as Windows).
void UseScreenPixels() {
  using SetContextFn = BOOL(WINAPI*)(HANDLE);
  const auto setContext = reinterpret_cast<SetContextFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "SetProcessDpiAwarenessContext")));
  // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
  if (setContext != nullptr && setContext(reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-4)))) return;
  SetProcessDPIAware();
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IONBF, 0);
  UseScreenPixels();
  if (argc >= 2 && std::strcmp(argv[1], "exit-code") == 0) return RunExitCode(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "client") == 0) return RunClient(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "preview") == 0) return RunPreview(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "cwd") == 0) return RunCwd();
  if (argc >= 2 && std::strcmp(argv[1], "monitors") == 0) return RunMonitors();
  if (argc >= 2 && std::strcmp(argv[1], "cover") == 0) return RunCover(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "paint-child") == 0) return RunPaintChild(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "message-text") == 0) return RunMessageText(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "hold") == 0) {
    // A desktop client: user32 connects this process to the desktop.
    GetDesktopWindow();
    Sleep(INFINITE);
  }
  std::fprintf(stderr, "usage: wine_probe exit-code|client|preview|cwd|message-text|hold|paint-child|monitors|cover ...\n");
  return 2;
}
