#pragma once
#include <cstdint>
#include <string_view>

#include "platform/no_windows_macros.h"
#include "platform/window_handle.h"

// The GDI subset that draws the textures and the settings panel, with GDI's
// conventions: a rectangle covers left..right-1 and top..bottom-1, outlined
// with the selected pen and filled with the selected brush; a line leaves out
// its end point; a pen of width 0 is one pixel wide.
using DcHandle = std::uintptr_t;   // 0 is none
using GdiObject = std::uintptr_t;  // 0 is none

// 0x00BBGGRR, as GDI's RGB().
using ColorRef = std::uint32_t;
constexpr ColorRef Rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return static_cast<ColorRef>(red) | static_cast<ColorRef>(green) << 8 | static_cast<ColorRef>(blue) << 16;
}

// GDI's own values.
inline constexpr std::int32_t kPenSolid = 0;          // PS_SOLID
inline constexpr std::int32_t kBackgroundTransparent = 1;  // TRANSPARENT
inline constexpr std::int32_t kWeightBold = 700;      // FW_BOLD
inline constexpr std::uint8_t kDefaultCharset = 1;    // DEFAULT_CHARSET
inline constexpr std::uint8_t kShiftJisCharset = 128; // SHIFTJIS_CHARSET
inline constexpr std::uint8_t kOutDefaultPrecis = 0;  // OUT_DEFAULT_PRECIS
inline constexpr std::uint8_t kOutRasterPrecis = 6;   // OUT_RASTER_PRECIS
inline constexpr std::uint8_t kClipDefaultPrecis = 0; // CLIP_DEFAULT_PRECIS
inline constexpr std::uint8_t kDefaultQuality = 0;    // DEFAULT_QUALITY
inline constexpr std::uint8_t kProofQuality = 2;      // PROOF_QUALITY
inline constexpr std::uint8_t kFixedPitch = 1;        // FIXED_PITCH
inline constexpr std::uint8_t kVariablePitch = 2;     // VARIABLE_PITCH
inline constexpr std::uint8_t kFamilyModern = 0x30;   // FF_MODERN
inline constexpr std::uint8_t kFamilyDecorative = 0x50;  // FF_DECORATIVE

struct FontRequest {
  std::int32_t height = 0;
  std::int32_t width = 0;
  std::int32_t escapement = 0;
  std::int32_t orientation = 0;
  std::int32_t weight = 0;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  std::uint8_t charSet = kDefaultCharset;
  std::uint8_t outPrecision = kOutDefaultPrecis;
  std::uint8_t clipPrecision = kClipDefaultPrecis;
  std::uint8_t quality = kDefaultQuality;
  std::uint8_t pitchAndFamily = 0;
  std::string_view face;  // UTF-8
};

class Canvas {
 public:
  virtual ~Canvas() = default;

  // kNoWindow names the screen.
  virtual DcHandle GetDC(WindowHandle window) = 0;
  virtual void ReleaseDC(WindowHandle window, DcHandle dc) = 0;
  // A paint request's context (BeginPaint, EndPaint): drawing through it
  // answers the request, so the default handling erases nothing afterwards.
  // Where no update region is kept, as GetDC and ReleaseDC.
  virtual DcHandle BeginPaint(WindowHandle window) = 0;
  virtual void EndPaint(WindowHandle window, DcHandle dc) = 0;
  virtual DcHandle CreateCompatibleDC(DcHandle dc) = 0;
  virtual bool DeleteDC(DcHandle dc) = 0;

  virtual GdiObject CreateCompatibleBitmap(DcHandle dc, std::int32_t width, std::int32_t height) = 0;
  virtual GdiObject CreatePen(std::int32_t style, std::int32_t width, ColorRef colour) = 0;
  virtual GdiObject CreateSolidBrush(ColorRef colour) = 0;
  virtual GdiObject CreateFont(const FontRequest& request) = 0;
  // Returns the object of the same kind that was selected before.
  virtual GdiObject SelectObject(DcHandle dc, GdiObject object) = 0;
  virtual bool DeleteObject(GdiObject object) = 0;

  virtual ColorRef SetTextColor(DcHandle dc, ColorRef colour) = 0;
  virtual std::int32_t SetBkMode(DcHandle dc, std::int32_t mode) = 0;

  virtual void Rectangle(DcHandle dc, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) = 0;
  virtual void FillRect(DcHandle dc, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                        GdiObject brush) = 0;
  virtual void MoveTo(DcHandle dc, std::int32_t x, std::int32_t y) = 0;
  virtual void LineTo(DcHandle dc, std::int32_t x, std::int32_t y) = 0;
  virtual void SetPixel(DcHandle dc, std::int32_t x, std::int32_t y, ColorRef colour) = 0;
  // Text in UTF-8; each platform encodes it as its text functions need.
  virtual void TextOut(DcHandle dc, std::int32_t x, std::int32_t y, std::string_view text) = 0;
  // The width the text takes in the selected font (GetTextExtentPoint32).
  virtual std::int32_t TextExtent(DcHandle dc, std::string_view text) = 0;

  // From now on `dc` takes coordinates and font heights at 96 dpi and draws
  // them at `dpi`: a point lands on ScaleToDpi of its coordinates, a font on
  // ScaleToDpi of its height, and a one-pixel pen stays one pixel wide. 96
  // draws everything as given. Transfers from or to `dc` need it at 96.
  virtual void SetScale(DcHandle dc, std::int32_t dpi) = 0;

  // SRCCOPY transfers.
  virtual void BitBlt(DcHandle destination, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                      DcHandle source, std::int32_t sourceX, std::int32_t sourceY) = 0;
  virtual void StretchBlt(DcHandle destination, std::int32_t x, std::int32_t y, std::int32_t width,
                          std::int32_t height, DcHandle source, std::int32_t sourceX, std::int32_t sourceY,
                          std::int32_t sourceWidth, std::int32_t sourceHeight) = 0;
};
