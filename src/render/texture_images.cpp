/*
 * Computes and paints the glow, noise and logo images into a memory context supplied by the
 * caller. Handles the caller must still deselect or delete come back in ImageObjects; zeros mean
 * there is nothing to clean up.
 */
#include "render/texture_images.h"

#include <cmath>

// Texel (35, 36) is 5 away from the centre and gets 255 - 40 = 215. From distance 32 on the value
// would be negative and becomes 0.
std::uint8_t GlowTexel(std::int32_t x, std::int32_t y) {
  const std::int32_t dx = x - 32;
  const std::int32_t dy = y - 32;
  const auto distance = static_cast<std::int32_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
  const std::int32_t grey = 255 - 8 * distance;
  return static_cast<std::uint8_t>(grey < 0 ? 0 : grey);
}

// Multiplying before the integer division keeps the fraction: a draw of 16384 gives 128, where
// dividing first would give 0.
std::uint8_t NoiseTexel(std::int32_t draw) { return static_cast<std::uint8_t>(draw * 256 / 32767); }

FontRequest LogoFont() {
  FontRequest font;
  font.height = 40;
  font.weight = kWeightBold;
  font.italic = true;
  font.charSet = kDefaultCharset;
  font.outPrecision = kOutRasterPrecis;
  font.clipPrecision = kClipDefaultPrecis;
  font.quality = kProofQuality;
  font.pitchAndFamily = kFamilyDecorative | kVariablePitch;
  font.face = "Arial Black";
  return font;
}

ImageObjects DrawGlowImage(Canvas& canvas, DcHandle dc) {
  for (std::int32_t y = 0; y < kGlowTextureSize; ++y) {
    for (std::int32_t x = 0; x < kGlowTextureSize; ++x) {
      const std::uint8_t grey = GlowTexel(x, y);
      canvas.SetPixel(dc, x, y, Rgb(grey, grey, grey));
    }
  }
  return {};
}

ImageObjects DrawNoiseImage(Canvas& canvas, DcHandle dc, RandomGenerator& random) {
  for (std::int32_t y = 0; y < kNoiseTextureSize; ++y) {
    for (std::int32_t x = 0; x < kNoiseTextureSize; ++x) {
      const std::uint8_t grey = NoiseTexel(NextRandom(random));
      canvas.SetPixel(dc, x, y, Rgb(grey, grey, grey));
    }
  }
  return {};
}

ImageObjects DrawLogoImage(Canvas& canvas, DcHandle dc) {
  ImageObjects objects;
  objects.brush = canvas.CreateSolidBrush(kLogoGrey);
  canvas.FillRect(dc, 0, 0, kLogoTextureSize, kLogoTextureSize, objects.brush);
  objects.font = canvas.CreateFont(LogoFont());
  objects.previousFont = canvas.SelectObject(dc, objects.font);
  // With an opaque background each text would paint a box over the grey fill and over neighbouring
  // lines.
  canvas.SetBkMode(dc, kBackgroundTransparent);
  for (const LogoText& text : kLogoTexts) {
    canvas.SetTextColor(dc, text.colour);
    canvas.TextOut(dc, text.left, text.top, text.text);
  }
  // The font is still selected in the context, so the caller deletes it only after putting the
  // previous one back.
  return objects;
}
