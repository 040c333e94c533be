#include "platform/win32/win32_canvas.h"

#include <map>
#include <string>

#include "platform/dpi_scale.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_api.h"

namespace {
HDC ToHdc(DcHandle dc) { return reinterpret_cast<HDC>(dc); }
DcHandle FromHdc(HDC dc) { return reinterpret_cast<DcHandle>(dc); }
HGDIOBJ ToObject(GdiObject object) { return reinterpret_cast<HGDIOBJ>(object); }
GdiObject FromObject(HGDIOBJ object) { return reinterpret_cast<GdiObject>(object); }
HWND ToHwnd(WindowHandle window) { return reinterpret_cast<HWND>(window); }
}  // namespace

// The leading :: reaches GDI's function; without it the name would find this member. A null window
// gives the DC of the whole screen.
DcHandle Win32Canvas::GetDC(WindowHandle window) { return FromHdc(::GetDC(ToHwnd(window))); }

void Win32Canvas::ReleaseDC(WindowHandle window, DcHandle dc) { ::ReleaseDC(ToHwnd(window), ToHdc(dc)); }

struct Win32Canvas::OpenPaints {
  std::map<DcHandle, PAINTSTRUCT> byDc;
};

Win32Canvas::Win32Canvas() : paints_(std::make_unique<OpenPaints>()) {}

Win32Canvas::~Win32Canvas() = default;

DcHandle Win32Canvas::BeginPaint(WindowHandle window) {
  PAINTSTRUCT paint{};
  const DcHandle dc = FromHdc(::BeginPaint(ToHwnd(window), &paint));
  if (dc != 0) paints_->byDc[dc] = paint;
  return dc;
}

void Win32Canvas::EndPaint(WindowHandle window, DcHandle dc) {
  const auto open = paints_->byDc.find(dc);
  if (open == paints_->byDc.end()) return;
  ::EndPaint(ToHwnd(window), &open->second);
  paints_->byDc.erase(open);
}

// A new memory DC starts with a monochrome bitmap of one pixel, so a bitmap has to be selected
// into it before it can hold a picture.
DcHandle Win32Canvas::CreateCompatibleDC(DcHandle dc) { return FromHdc(::CreateCompatibleDC(ToHdc(dc))); }

bool Win32Canvas::DeleteDC(DcHandle dc) { return ::DeleteDC(ToHdc(dc)) != FALSE; }

// The bitmap takes the colour format of `dc`; asked of a fresh memory DC, it would be monochrome.
GdiObject Win32Canvas::CreateCompatibleBitmap(DcHandle dc, std::int32_t width, std::int32_t height) {
  return FromObject(::CreateCompatibleBitmap(ToHdc(dc), width, height));
}

GdiObject Win32Canvas::CreatePen(std::int32_t style, std::int32_t width, ColorRef colour) {
  return FromObject(::CreatePen(style, width, colour));
}

GdiObject Win32Canvas::CreateSolidBrush(ColorRef colour) { return FromObject(::CreateSolidBrush(colour)); }

GdiObject Win32Canvas::CreateFont(const FontRequest& request) {
  // Held in a local so that the characters outlive the call that reads them.
  const std::wstring face = WideFromUtf8(request.face);
  return FromObject(CreateFontW(request.height, request.width, request.escapement, request.orientation,
                                request.weight, request.italic, request.underline, request.strikeOut,
                                request.charSet, request.outPrecision, request.clipPrecision, request.quality,
                                request.pitchAndFamily, face.c_str()));
}

// Returns the object selected before. Callers put it back before deleting their own, because an
// object must not be deleted while a DC has it selected.
GdiObject Win32Canvas::SelectObject(DcHandle dc, GdiObject object) {
  return FromObject(::SelectObject(ToHdc(dc), ToObject(object)));
}

bool Win32Canvas::DeleteObject(GdiObject object) { return ::DeleteObject(ToObject(object)) != FALSE; }

ColorRef Win32Canvas::SetTextColor(DcHandle dc, ColorRef colour) { return ::SetTextColor(ToHdc(dc), colour); }

std::int32_t Win32Canvas::SetBkMode(DcHandle dc, std::int32_t mode) { return ::SetBkMode(ToHdc(dc), mode); }

// Outlined with the DC's selected pen and filled with its selected brush.
void Win32Canvas::Rectangle(DcHandle dc, std::int32_t left, std::int32_t top, std::int32_t right,
                            std::int32_t bottom) {
  ::Rectangle(ToHdc(dc), left, top, right, bottom);
}

void Win32Canvas::FillRect(DcHandle dc, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                           GdiObject brush) {
  // Right and bottom are exclusive: 0 to 10 fills pixels 0 to 9. The brush is passed directly, so
  // the DC's selection stays as it was.
  const RECT area{left, top, right, bottom};
  ::FillRect(ToHdc(dc), &area, reinterpret_cast<HBRUSH>(brush));
}

void Win32Canvas::MoveTo(DcHandle dc, std::int32_t x, std::int32_t y) { MoveToEx(ToHdc(dc), x, y, nullptr); }

// Starts at the DC's current position and leaves it at the end point, which itself is not drawn:
// from (0, 0) to (5, 0) paints x 0 to 4.
void Win32Canvas::LineTo(DcHandle dc, std::int32_t x, std::int32_t y) { ::LineTo(ToHdc(dc), x, y); }

void Win32Canvas::SetPixel(DcHandle dc, std::int32_t x, std::int32_t y, ColorRef colour) {
  ::SetPixel(ToHdc(dc), x, y, colour);
}

void Win32Canvas::TextOut(DcHandle dc, std::int32_t x, std::int32_t y, std::string_view text) {
  const std::wstring wide = WideFromUtf8(text);
  // The count is in UTF-16 units of the widened text, not in bytes of the UTF-8.
  TextOutW(ToHdc(dc), x, y, wide.c_str(), static_cast<int>(wide.size()));
}

std::int32_t Win32Canvas::TextExtent(DcHandle dc, std::string_view text) {
  const std::wstring wide = WideFromUtf8(text);
  SIZE extent{};
  if (!GetTextExtentPoint32W(ToHdc(dc), wide.c_str(), static_cast<int>(wide.size()), &extent)) return 0;
  return extent.cx;
}

// GDI's own mapping: it rounds points as ScaleToDpi does and realizes a
// selected font at its height in device pixels.
void Win32Canvas::SetScale(DcHandle dc, std::int32_t dpi) {
  const HDC hdc = ToHdc(dc);
  if (dpi == kLayoutDpi) {
    SetMapMode(hdc, MM_TEXT);
    return;
  }
  SetMapMode(hdc, MM_ANISOTROPIC);
  SetWindowExtEx(hdc, kLayoutDpi, kLayoutDpi, nullptr);
  SetViewportExtEx(hdc, dpi, dpi, nullptr);
}

void Win32Canvas::BitBlt(DcHandle destination, std::int32_t x, std::int32_t y, std::int32_t width,
                         std::int32_t height, DcHandle source, std::int32_t sourceX, std::int32_t sourceY) {
  ::BitBlt(ToHdc(destination), x, y, width, height, ToHdc(source), sourceX, sourceY, SRCCOPY);
}

// When the sizes differ, the stretching mode set in the destination DC decides how pixels are
// combined or repeated.
void Win32Canvas::StretchBlt(DcHandle destination, std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height, DcHandle source, std::int32_t sourceX, std::int32_t sourceY,
                             std::int32_t sourceWidth, std::int32_t sourceHeight) {
  ::StretchBlt(ToHdc(destination), x, y, width, height, ToHdc(source), sourceX, sourceY, sourceWidth, sourceHeight,
               SRCCOPY);
}
