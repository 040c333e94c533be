// glimmerdash-capture: the saver's frames drawn by the real DirectDraw 7 /
// Direct3D 7 device, with the clock and seed of glimmerdash-render, so that
// the two pictures can be compared.
#include "platform/win32/win32_api.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "app/capture_bitmap_file.h"
#include "app/render_arguments.h"
#include "app/render_run.h"
#include "platform/win32/win32_canvas.h"
#include "platform/win32/win32_graphics_device.h"
#include "platform/win32/win32_settings_storage.h"
#include "platform/win32/win32_window_system.h"

namespace {

constexpr const char* kUsage =
    "usage: glimmerdash-capture --out DIR [--size WxH] [--frames N] [--every K] [--seed S] [--frame-time MS]\n"
    "                           [--draw-mode D] [--start-time T] [--frame-rate F]\n";

constexpr const char* kHelp =
    "Draws the saver's frames with DirectDraw 7 and the Direct3D 7 HAL device in a hidden\n"
    "window and writes the top left WxH of the back buffer to DIR/frame-NNNNNN.bmp, for\n"
    "every K-th frame and the last. The arguments, the settings, the seed and the\n"
    "simulated clock are those of glimmerdash-render. WxH may not exceed the screen.\n";

// Every message gets the default handling; the window exists only to give the device a handle to
// work with.
LRESULT CALLBACK HiddenWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// A window that is never shown, with a client area of the scene's size.
HWND CreateHiddenWindow(std::int32_t width, std::int32_t height) {
  WNDCLASSA record{};
  record.lpfnWndProc = HiddenWindowProc;
  record.hInstance = GetModuleHandleA(nullptr);
  record.lpszClassName = "GlimmerDashCapture";
  // A class name can be registered only once per process, so a second call would fail here and
  // return null.
  if (RegisterClassA(&record) == 0) return nullptr;
  // WS_POPUP has no border or caption, so the window's size is also its client size. Without
  // WS_VISIBLE it stays hidden.
  return CreateWindowExA(0, record.lpszClassName, "GlimmerDash capture", WS_POPUP, 0, 0, width, height, nullptr,
                         nullptr, record.hInstance, nullptr);
}

// The top left width x height of the back buffer as 0x00RRGGBB, through its device context.
std::vector<std::uint32_t> ReadBackBuffer(GraphicsDevice& device, std::int32_t width, std::int32_t height) {
  // Zeroed, so the caller gets a black image of the right size when there is no device context.
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
  const HDC source = reinterpret_cast<HDC>(device.GetSurfaceDC(DeviceSurface::BackBuffer));
  if (source == nullptr) return pixels;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height makes the bitmap top-down, which matches the row order of the returned
  // pixels.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  // At 32 bits a pixel the rows need no padding, so the copy below can run through the bitmap with
  // a single index.
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC memory = CreateCompatibleDC(source);
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
  // GDI may batch its drawing; the flush makes sure the copy has landed before the bits are read
  // directly.
  GdiFlush();
  const auto* rows = static_cast<const std::uint32_t*>(bits);
  // The top byte of a 32-bit BI_RGB pixel carries no colour, so it is cleared to give 0x00RRGGBB.
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = rows[i] & 0x00FFFFFFu;
  // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
  // first. The bits die with the bitmap and must not be read after this.
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  // DirectDraw keeps a surface locked while its device context is out, so it must be handed back
  // before drawing goes on.
  device.ReleaseSurfaceDC(DeviceSurface::BackBuffer, reinterpret_cast<DcHandle>(source));
  return pixels;
}

// Zero padding keeps the names in frame order up to frame 999999. Even a ten-digit frame number
// needs only 21 characters with its terminator, so the buffer is large enough.
std::string FramePath(const std::filesystem::path& directory, std::uint32_t frame) {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%06u.bmp", frame);
  return (directory / name).string();
}

// Hands the code back so that a caller can report and leave in one return statement.
int Fail(const std::string& line, int code) {
  std::fprintf(stderr, "glimmerdash-capture: %s\n", line.c_str());
  return code;
}

}  // namespace

// Exits with 2 for bad arguments, an output directory that cannot be made or too large a size, and
// with 1 when the window cannot be created. After that the exit code is the run's own result.
int main(int argc, char** argv) {
  auto parsed = ParseRenderArguments(argc, argv);
  if (const std::string* error = std::get_if<std::string>(&parsed)) {
    std::fprintf(stderr, "glimmerdash-capture: %s\n", error->c_str());
    std::fputs(kUsage, stderr);
    return 2;
  }
  const RenderArguments& arguments = std::get<RenderArguments>(parsed);
  if (arguments.help) {
    std::fputs(kUsage, stdout);
    std::fputs(kHelp, stdout);
    return 0;
  }
  const std::filesystem::path directory = arguments.outDirectory;
  // With an error code the call reports failure instead of throwing. A directory that already
  // exists is no failure.
  std::error_code failure;
  std::filesystem::create_directories(directory, failure);
  if (failure) return Fail(arguments.outDirectory + ": " + failure.message(), 2);

  Win32WindowSystem windows;
  const WindowRect screen = windows.ScreenRect();
  if (arguments.width > screen.right - screen.left || arguments.height > screen.bottom - screen.top) {
    return Fail("--size is larger than the screen", 2);
  }
  const HWND window = CreateHiddenWindow(arguments.width, arguments.height);
  if (window == nullptr) return Fail("cannot create the window", 1);
  const WindowHandle handle = reinterpret_cast<WindowHandle>(window);

  Win32Canvas canvas;
  Win32GraphicsDevice device;
  Win32SettingsStorage file;
  // Frames that are not kept return true at once, so only kept ones cost a read of the back buffer
  // and a file. When a write fails, the path goes into the problem text and the result is false.
  const auto writeKeptFrame = [&](std::uint32_t frame, bool kept, std::string& problem) {
    if (!kept) return true;
    const std::string path = FramePath(directory, frame);
    if (WriteBitmapFile(path, arguments.width, arguments.height,
                        ReadBackBuffer(device, arguments.width, arguments.height))) {
      return true;
    }
    problem = path + ": cannot write";
    return false;
  };
  std::string error;
  const int result = RunRenderedFrames(arguments, {device, windows, canvas}, handle, file, writeKeptFrame, error);
  DestroyWindow(window);
  return result == 0 ? 0 : Fail(error, result);
}
