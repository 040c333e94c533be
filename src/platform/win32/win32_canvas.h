#pragma once
#include <memory>

#include "platform/canvas.h"

// The canvas on GDI itself; texts and faces go through the wide functions.
class Win32Canvas final : public Canvas {
 public:
  Win32Canvas();
  ~Win32Canvas() override;
  Win32Canvas(const Win32Canvas&) = delete;
  Win32Canvas& operator=(const Win32Canvas&) = delete;

  DcHandle GetDC(WindowHandle window) override;
  void ReleaseDC(WindowHandle window, DcHandle dc) override;
  DcHandle BeginPaint(WindowHandle window) override;
  void EndPaint(WindowHandle window, DcHandle dc) override;
  DcHandle CreateCompatibleDC(DcHandle dc) override;
  bool DeleteDC(DcHandle dc) override;

  GdiObject CreateCompatibleBitmap(DcHandle dc, std::int32_t width, std::int32_t height) override;
  GdiObject CreatePen(std::int32_t style, std::int32_t width, ColorRef colour) override;
  GdiObject CreateSolidBrush(ColorRef colour) override;
  GdiObject CreateFont(const FontRequest& request) override;
  GdiObject SelectObject(DcHandle dc, GdiObject object) override;
  // For pens, brushes, fonts and bitmaps made by the methods above, once no DC has them selected.
  bool DeleteObject(GdiObject object) override;

  // This and SetBkMode return the previous setting, which lets a caller restore it.
  ColorRef SetTextColor(DcHandle dc, ColorRef colour) override;
  std::int32_t SetBkMode(DcHandle dc, std::int32_t mode) override;

  void Rectangle(DcHandle dc, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) override;
  void FillRect(DcHandle dc, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                GdiObject brush) override;
  void MoveTo(DcHandle dc, std::int32_t x, std::int32_t y) override;
  void LineTo(DcHandle dc, std::int32_t x, std::int32_t y) override;
  void SetPixel(DcHandle dc, std::int32_t x, std::int32_t y, ColorRef colour) override;
  void TextOut(DcHandle dc, std::int32_t x, std::int32_t y, std::string_view text) override;
  std::int32_t TextExtent(DcHandle dc, std::string_view text) override;
  void SetScale(DcHandle dc, std::int32_t dpi) override;

  void BitBlt(DcHandle destination, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
              DcHandle source, std::int32_t sourceX, std::int32_t sourceY) override;
  void StretchBlt(DcHandle destination, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                  DcHandle source, std::int32_t sourceX, std::int32_t sourceY, std::int32_t sourceWidth,
                  std::int32_t sourceHeight) override;

 private:
  // The PAINTSTRUCT of each paint begun and not yet ended, by its context.
  struct OpenPaints;
  std::unique_ptr<OpenPaints> paints_;
};
