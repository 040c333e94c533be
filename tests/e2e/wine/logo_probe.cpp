// logo_probe FILE.bmp: the logo texture's image as the saver draws it at
// start, through GDI into a bitmap compatible with the screen, written as a
// 24-bit BMP, for the Wine tests (tests/e2e/wine/logo.sh). Prints each text's
// width in the logo's font as the face answers it, and the room it has:
// "<width> <room> <text>", one line each.
#include <cstdio>
#include <vector>

#include "app/capture_bitmap_file.h"
#include "platform/win32/win32_api.h"
#include "platform/win32/win32_canvas.h"
#include "render/texture_images.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: logo_probe FILE.bmp\n");
    return 2;
  }
  Win32Canvas canvas;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, kLogoTextureSize, kLogoTextureSize);
  HGDIOBJ firstBitmap = SelectObject(memory, bitmap);
  const auto dc = reinterpret_cast<DcHandle>(memory);
  const GdiObject font = canvas.CreateFont(LogoFont());
  const GdiObject firstFont = canvas.SelectObject(dc, font);
  for (const LogoText& text : kLogoTexts) {
    std::printf("%d %d %.*s\n", canvas.TextExtent(dc, text.text), kLogoTextureSize - text.left,
                static_cast<int>(text.text.size()), text.text.data());
  }
  canvas.SelectObject(dc, firstFont);
  canvas.DeleteObject(font);
  const ImageObjects objects = DrawLogoImage(canvas, dc);
  SelectObject(memory, reinterpret_cast<HGDIOBJ>(objects.previousFont));
  SelectObject(memory, firstBitmap);
  DeleteObject(reinterpret_cast<HGDIOBJ>(objects.font));
  DeleteObject(reinterpret_cast<HGDIOBJ>(objects.brush));

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kLogoTextureSize;
  info.bmiHeader.biHeight = -kLogoTextureSize;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kLogoTextureSize) * kLogoTextureSize, 0u);
  const int rows = GetDIBits(memory, bitmap, 0, kLogoTextureSize, pixels.data(), &info, DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (rows != kLogoTextureSize) return 1;
  for (std::uint32_t& pixel : pixels) pixel &= 0x00FFFFFF;
  return WriteBitmapFile(argv[1], kLogoTextureSize, kLogoTextureSize, pixels) ? 0 : 1;
}
