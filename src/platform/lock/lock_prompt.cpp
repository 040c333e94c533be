/*
 * Draws the lock's prompt as a bordered box with a title, a row of dots and, while checking or
 * after a refusal, a message. Paint works in 96-dpi units and lets the canvas scale them, while
 * PixelWidth and PixelHeight give the matching size in pixels.
 */
#include "platform/lock/lock_prompt.h"

#include <algorithm>

namespace lock_prompt {

namespace {

constexpr std::int32_t kTitleTop = 14;
constexpr std::int32_t kMessageTop = 72;
constexpr std::int32_t kFontHeight = -15;  // 11 points at 96 dpi
constexpr const char* kFace = "DejaVu Sans";

// Multiplying first keeps the fraction until the end: 15 units at 144 dpi give 2160 / 96 = 22,
// where 144 / 96 first would give 15.
std::int32_t Scaled(std::int32_t units, std::int32_t dpi) { return units * dpi / 96; }

void CentredText(Canvas& canvas, DcHandle dc, std::int32_t top, const char* text, ColorRef colour) {
  canvas.SetTextColor(dc, colour);
  // The extent depends on the selected font, so Paint selects it before calling this.
  const std::int32_t width = canvas.TextExtent(dc, text);
  canvas.TextOut(dc, (kWidth - width) / 2, top, text);
}

}  // namespace

std::int32_t PixelWidth(std::int32_t dpi) { return Scaled(kWidth, dpi); }
std::int32_t PixelHeight(std::int32_t dpi) { return Scaled(kHeight, dpi); }

void Paint(Canvas& canvas, DcHandle dc, const PromptView& view, std::int32_t dpi) {
  canvas.SetScale(dc, dpi);
  const GdiObject background = canvas.CreateSolidBrush(kBackground);
  const GdiObject border = canvas.CreatePen(kPenSolid, 1, kBorder);
  const GdiObject dot = canvas.CreateSolidBrush(kDot);
  FontRequest request;
  request.height = kFontHeight;
  request.face = kFace;
  const GdiObject font = canvas.CreateFont(request);

  const GdiObject oldPen = canvas.SelectObject(dc, border);
  const GdiObject oldBrush = canvas.SelectObject(dc, background);
  const GdiObject oldFont = canvas.SelectObject(dc, font);
  canvas.Rectangle(dc, 0, 0, kWidth, kHeight);
  canvas.SetBkMode(dc, kBackgroundTransparent);
  CentredText(canvas, dc, kTitleTop, kTitle, kText);

  // The count is clamped before narrowing, so a long password cannot overflow the row.
  const auto dots = static_cast<std::int32_t>(std::min<std::size_t>(view.characters, kMostDots));
  // The row is measured for the full number of dots, less the gap after the last, so the first dot
  // stays in place as more are typed.
  const std::int32_t rowWidth = kMostDots * kDotStep - (kDotStep - kDotSize);
  const std::int32_t left = (kWidth - rowWidth) / 2;
  for (std::int32_t i = 0; i < dots; ++i) {
    const std::int32_t x = left + i * kDotStep;
    canvas.FillRect(dc, x, kDotsTop, x + kDotSize, kDotsTop + kDotSize, dot);
  }
  if (view.state == PromptState::Checking) CentredText(canvas, dc, kMessageTop, kCheckingText, kText);
  if (view.state == PromptState::Refused) CentredText(canvas, dc, kMessageTop, kRefusedLine, kRefusedText);

  // The old objects go back first, since GDI's rule is that a selected object must not be deleted.
  canvas.SelectObject(dc, oldFont);
  canvas.SelectObject(dc, oldBrush);
  canvas.SelectObject(dc, oldPen);
  canvas.DeleteObject(font);
  canvas.DeleteObject(dot);
  canvas.DeleteObject(border);
  canvas.DeleteObject(background);
  canvas.SetScale(dc, 96);
}

}  // namespace lock_prompt
