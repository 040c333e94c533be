/*
 * Paints the settings panel from the current settings and hover state. PaintPanel prepares an
 * off-screen bitmap, draws the frame, titles, sliders and buttons into it, copies it to the window
 * and then releases what it made. DrawSlider and DrawButton use whichever pen and brush are
 * selected, so the highlight is just a brush swapped in around the call. Painting also fills the
 * hit table that the mouse handling relies on.
 */
#include "settings/panel_painting.h"

#include <string>

#include "platform/dpi_scale.h"

namespace {

constexpr ColorRef kNormalColour = Rgb(224, 224, 255);
constexpr ColorRef kHighlightColour = Rgb(240, 240, 255);

struct ControlPaint {
  std::int32_t entry;
  HitRect rect;
  std::string_view label;
};

// A slider's label stands at the left of its row, its value text at the right.
constexpr ControlPaint kSliders[] = {
    {kDrawModeSlider, kDrawModeRect, "表示方法"},
    {kStartTimeSlider, kStartTimeRect, "出現間隔"},
    {kFrameRateSlider, kFrameRateRect, "表示速度"},
};
constexpr std::int32_t kLabelX = 4;
constexpr std::int32_t kValueX = 260;

constexpr ControlPaint kButtons[] = {{kSetButton, kSetRect, "SET"}, {kCancelButton, kCancelRect, "Cancel"}};

std::string ValueText(std::int32_t slider, const Settings& settings) {
  switch (slider) {
    case kDrawModeSlider: return std::to_string(settings.DrawMode);
    case kStartTimeSlider: return std::to_string(settings.StartTime) + "/30Sec";
    // FrameRate 0, 1 and 2 read as 1/30Sec, 1/15Sec and 1/10Sec.
    default: return "1/" + std::to_string(30 / (settings.FrameRate + 1)) + "Sec";
  }
}

FontRequest PanelFont() {
  FontRequest font;
  font.height = 16;
  font.weight = kWeightBold;
  font.charSet = kShiftJisCharset;
  font.outPrecision = kOutDefaultPrecis;
  font.clipPrecision = kClipDefaultPrecis;
  font.quality = kDefaultQuality;
  font.pitchAndFamily = kFixedPitch | kFamilyModern;
  font.face = "MS ゴシック";
  return font;
}

}  // namespace

void DrawSlider(Canvas& canvas, DcHandle dc, std::int32_t left, std::int32_t top, std::int32_t width,
                std::int32_t height, std::int32_t percent) {
  const std::int32_t d = (height - 1) / 2;
  canvas.Rectangle(dc, left, top, left + width, top + height);
  canvas.Rectangle(dc, left, top, left + height / 2, top + height);
  canvas.Rectangle(dc, left + width - height / 2, top, left + width, top + height);
  // These lines double the right and bottom borders just inside each end cap. They must follow the
  // rectangles, whose fill would cover them.
  canvas.MoveTo(dc, left + d - 1, top);
  canvas.LineTo(dc, left + d - 1, top + height - 2);
  canvas.LineTo(dc, left, top + height - 2);
  canvas.MoveTo(dc, left + width - 2, top);
  canvas.LineTo(dc, left + width - 2, top + height - 2);
  canvas.LineTo(dc, left + width - 1 - d, top + height - 2);
  // The knob's travel. At 150 x 16, d is 7 and the full travel 119, so from left = 100 the knob
  // starts at 108 for 0 percent and at 227 for 100, staying between the caps, which end at 108 and
  // begin at 242.
  const std::int32_t k = (width - 2 * height + 1) * percent / 100;
  canvas.MoveTo(dc, left + 3 * d + 1 + k, top);
  canvas.LineTo(dc, left + 3 * d + 1 + k, top + height - 1);
  canvas.Rectangle(dc, left + d + 1 + k, top, left + 3 * d + 1 + k, top + height - 1);
}

void DrawButton(Canvas& canvas, DcHandle dc, std::int32_t left, std::int32_t top, std::int32_t width,
                std::int32_t height, std::string_view label) {
  canvas.Rectangle(dc, left, top, left + width, top + height);
  canvas.MoveTo(dc, left + 1, top + height - 2);
  canvas.LineTo(dc, left + width - 2, top + height - 2);
  canvas.LineTo(dc, left + width - 2, top + 1);
  canvas.TextOut(dc, left + 4, top + 2, label);
}

void PaintPanel(Canvas& canvas, DcHandle windowDc, std::int32_t width, std::int32_t height, std::int32_t dpi,
                PanelState& panel, const Settings& settings) {
  const DcHandle dc = canvas.CreateCompatibleDC(windowDc);
  // Made compatible with the window's context, not the new memory context: that one starts with a
  // monochrome bitmap, and the panel would lose its colours.
  const GdiObject bitmap = canvas.CreateCompatibleBitmap(windowDc, width, height);
  const GdiObject firstBitmap = canvas.SelectObject(dc, bitmap);

  // A GDI pen of width 0 stays one pixel wide at any scale.
  const GdiObject pen = canvas.CreatePen(kPenSolid, 0, Rgb(0, 0, 0));
  const GdiObject normal = canvas.CreateSolidBrush(kNormalColour);
  const GdiObject highlight = canvas.CreateSolidBrush(kHighlightColour);
  const GdiObject firstPen = canvas.SelectObject(dc, pen);
  const GdiObject firstBrush = canvas.SelectObject(dc, normal);
  canvas.SetTextColor(dc, Rgb(0, 0, 0));
  canvas.SetBkMode(dc, kBackgroundTransparent);

  // The frame is drawn before the scale is set because width and height are already client pixels;
  // everything after it uses 96 dpi coordinates.
  canvas.Rectangle(dc, 0, 0, width, height);
  canvas.SetScale(dc, dpi);
  const GdiObject font = canvas.CreateFont(PanelFont());
  const GdiObject firstFont = canvas.SelectObject(dc, font);
  canvas.TextOut(dc, 20, 4, "Yuzo_pak's");
  canvas.TextOut(dc, 40, 24, "Glimmer Dash Version 0.1.0");

  for (const ControlPaint& slider : kSliders) {
    const HitRect& r = slider.rect;
    canvas.TextOut(dc, kLabelX, r.top, slider.label);
    if (panel.HoverItem == slider.entry) canvas.SelectObject(dc, highlight);
    DrawSlider(canvas, dc, r.left, r.top, r.width, r.height, SliderPercent(slider.entry, settings));
    // Back to the normal brush, or every later control would be highlighted too.
    canvas.SelectObject(dc, normal);
    canvas.TextOut(dc, kValueX, r.top, ValueText(slider.entry, settings));
    // Stored unscaled: the dialog converts the pointer to 96 dpi before hit-testing, so these
    // rectangles hold for any dpi.
    StoreHitRect(panel, slider.entry, r.left, r.top, r.width, r.height);
  }
  for (const ControlPaint& button : kButtons) {
    const HitRect& r = button.rect;
    if (panel.HoverItem == button.entry) canvas.SelectObject(dc, highlight);
    DrawButton(canvas, dc, r.left, r.top, r.width, r.height, button.label);
    canvas.SelectObject(dc, normal);
    StoreHitRect(panel, button.entry, r.left, r.top, r.width, r.height);
  }

  // The copy measures in client pixels again, so the scale has to be undone first.
  canvas.SetScale(dc, kLayoutDpi);
  canvas.BitBlt(windowDc, 0, 0, width, height, dc, 0, 0);

  // GDI does not delete a bitmap, pen, brush or font properly while a context has it selected, so
  // the original objects go back in before the deletions.
  canvas.SelectObject(dc, firstBitmap);
  canvas.SelectObject(dc, firstPen);
  canvas.SelectObject(dc, firstBrush);
  canvas.SelectObject(dc, firstFont);
  canvas.DeleteObject(bitmap);
  canvas.DeleteObject(pen);
  canvas.DeleteObject(normal);
  canvas.DeleteObject(highlight);
  canvas.DeleteObject(font);
  canvas.DeleteDC(dc);
}
