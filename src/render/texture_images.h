#pragma once
#include <cstdint>
#include <string_view>

#include "platform/canvas.h"
#include "sim/random.h"

inline constexpr std::int32_t kGlowTextureSize = 64;
inline constexpr std::int32_t kNoiseTextureSize = 64;
inline constexpr std::int32_t kLogoTextureSize = 256;

// 255 − 8 × ⌊distance from texel (32, 32)⌋, never below 0.
std::uint8_t GlowTexel(std::int32_t x, std::int32_t y);
// A grey from one draw of the generator, 0 to 255.
std::uint8_t NoiseTexel(std::int32_t draw);

struct LogoText {
  std::int32_t left;
  std::int32_t top;
  ColorRef colour;
  std::string_view text;
};

inline constexpr ColorRef kLogoGrey = Rgb(128, 128, 128);
inline constexpr LogoText kLogoTexts[3] = {
    {8, 4, Rgb(224, 224, 255), "Yuzo_pak's"},
    {24, 40, Rgb(255, 224, 224), "GlimmerDash"},
    {30, 80, Rgb(255, 224, 255), "Version 0.1.0"},
};
FontRequest LogoFont();

// What an image's drawing leaves selected and made, for its release after the copy.
struct ImageObjects {
  GdiObject brush = 0;
  GdiObject font = 0;
  GdiObject previousFont = 0;
};

// Each draws its image into a memory context whose bitmap has the texture's
// size: the glow and the noise texel by texel, the logo as a fill and three texts.
ImageObjects DrawGlowImage(Canvas& canvas, DcHandle dc);
// Takes the generator's next 4096 draws, row by row.
ImageObjects DrawNoiseImage(Canvas& canvas, DcHandle dc, RandomGenerator& random);
ImageObjects DrawLogoImage(Canvas& canvas, DcHandle dc);

// The widest average character width (a font's width field) at which
// `text` takes at most `room` pixels in `request`'s font, between 1 and
// `room`; 1 when even that is too wide. Leaves `dc`'s font as it was.
std::int32_t WidestFittingWidth(Canvas& canvas, DcHandle dc, FontRequest request, std::string_view text,
                                std::int32_t room);
