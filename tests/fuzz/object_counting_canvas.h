/*
 * Hands out plain numbers as handles for device contexts, bitmaps, pens, brushes and fonts, and
 * keeps each in one set until it is given back. Calls that create go through Make and calls that
 * release erase from that set, so the count is back at zero once everything handed out has been
 * returned. The drawing calls leave the set alone.
 */
#pragma once
#include <cstdint>
#include <set>

#include "platform/canvas.h"

// A canvas that keeps track of which contexts and objects are alive and draws
// nothing: the fuzzed panel repaints on most inputs, and pixels would only
// slow it down without telling the mouse rules anything.
class ObjectCountingCanvas final : public Canvas {
 public:
  std::size_t LiveCount() const { return live_.size(); }

  DcHandle GetDC(WindowHandle) override { return Make(); }
  void ReleaseDC(WindowHandle, DcHandle dc) override { live_.erase(dc); }
  DcHandle BeginPaint(WindowHandle) override { return Make(); }
  void EndPaint(WindowHandle, DcHandle dc) override { live_.erase(dc); }
  DcHandle CreateCompatibleDC(DcHandle) override { return Make(); }
  // erase returns how many entries it removed, so a second delete of the same handle, or one never
  // handed out, yields false.
  bool DeleteDC(DcHandle dc) override { return live_.erase(dc) == 1; }
  GdiObject CreateCompatibleBitmap(DcHandle, std::int32_t, std::int32_t) override { return Make(); }
  GdiObject CreatePen(std::int32_t, std::int32_t, ColorRef) override { return Make(); }
  GdiObject CreateSolidBrush(ColorRef) override { return Make(); }
  GdiObject CreateFont(const FontRequest&) override { return Make(); }
  // Selection is not tracked: putting back the "previous" object this returns leaves the count
  // unchanged.
  GdiObject SelectObject(DcHandle, GdiObject) override { return kStockObject; }
  bool DeleteObject(GdiObject object) override { return live_.erase(object) == 1; }
  ColorRef SetTextColor(DcHandle, ColorRef) override { return 0; }
  std::int32_t SetBkMode(DcHandle, std::int32_t) override { return 0; }
  void Rectangle(DcHandle, std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
  void FillRect(DcHandle, std::int32_t, std::int32_t, std::int32_t, std::int32_t, GdiObject) override {}
  void MoveTo(DcHandle, std::int32_t, std::int32_t) override {}
  void LineTo(DcHandle, std::int32_t, std::int32_t) override {}
  void SetPixel(DcHandle, std::int32_t, std::int32_t, ColorRef) override {}
  void TextOut(DcHandle, std::int32_t, std::int32_t, std::string_view) override {}
  std::int32_t TextExtent(DcHandle, std::string_view) override { return 0; }
  void SetScale(DcHandle, std::int32_t) override {}
  void BitBlt(DcHandle, std::int32_t, std::int32_t, std::int32_t, std::int32_t, DcHandle, std::int32_t,
              std::int32_t) override {}
  void StretchBlt(DcHandle, std::int32_t, std::int32_t, std::int32_t, std::int32_t, DcHandle, std::int32_t,
                  std::int32_t, std::int32_t, std::int32_t) override {}

 private:
  // Lies below the first number Make gives out and is never in the set, so DeleteObject on it
  // returns false.
  static constexpr GdiObject kStockObject = 1;
  std::uintptr_t Make() {
    // The first handle is 0x100, the next 0x101; numbers are not reused, so a stale handle cannot
    // release a newer object.
    live_.insert(next_);
    return next_++;
  }
  std::set<std::uintptr_t> live_;
  std::uintptr_t next_ = 0x100;
};
