#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/screen_vertex.h"
#include "platform/soft/surface/pixel_surface.h"
#include "platform/soft/device/raster_rules.h"
#include "platform/soft/device/soft_device_options.h"

// A texture as the sprite path reads it: each texel an index into at most
// 256 colours, so that one sprite's colour and alpha turn the palette into a
// short table of what each texel adds.
struct IndexedTexture {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> indices;  // row by row
  std::array<std::uint32_t, 256> palette{};
  std::int32_t colours = 0;
};

// False, leaving `indexed` unusable, when the texture holds more than 256 colours.
bool IndexTexture(const PixelSurface& texture, IndexedTexture& indexed);

// The indexed form of one texture, made again whenever its texels change.
class IndexedTextureCache {
 public:
  // Null when the texture cannot be indexed.
  const IndexedTexture* For(const PixelSurface& texture);

 private:
  std::vector<std::uint32_t> source_;
  IndexedTexture indexed_;
  bool usable_ = false;
};

// Whether six indices of a triangle list are one quad's: b, b+1, b+2, b+2, b+1, b+3.
inline bool IsQuadIndices(const std::uint16_t* indices) {
  const std::uint32_t b = indices[0];
  return indices[1] == b + 1 && indices[2] == b + 2 && indices[3] == b + 2 && indices[4] == b + 1 &&
         indices[5] == b + 3;
}

// Whether draws in this state may take the sprite path: the additive preset
// (source × vertex alpha + destination) with point sampling either way.
bool SpriteStateSupported(const RasterState& state);

// The pixels whose centres a quad with these corners covers, within the
// target, by the rasteriser's fill rule: left and top edges in, right and
// bottom edges out, corners snapped to 1/256 pixel. Empty when it covers none.
struct PixelRect {
  std::int32_t left, top, right, bottom;  // right and bottom excluded
  bool Empty() const { return right <= left || bottom <= top; }
  std::int64_t Area() const { return Empty() ? 0 : std::int64_t{right - left} * (bottom - top); }
};
PixelRect CoveredPixels(const ScreenVertex& topLeft, const ScreenVertex& bottomRight, std::int32_t width,
                        std::int32_t height);

// A sprite quad ready to draw: the pixels it covers and what the pixel needs
// of the planes of one of its two triangles, which the other shares exactly
// (so it does not matter which of them covers a pixel).
struct SpriteSetup {
  PixelRect covered;
  const IndexedTexture* texture;
  std::int32_t minX, minY;  // where the planes start
  float w;                  // 1 / rhw, one for every pixel
  FloatPlane s, t;
  std::uint32_t levels[3];  // the vertex colour's red, green and blue
  std::uint32_t alpha;      // the opacity of an opaque texel
};

// For the quad whose corners are top-left, top-right, bottom-left and
// bottom-right (triangles 0-1-2 and 2-1-3), drawn in `state`: whether it is a
// screen-aligned rectangle with one rhw, one colour and texture coordinates 0
// and 1, lying where the rasteriser needs no clipping, whose two triangles
// share their planes. Such a quad is drawn by FillSprite exactly as
// DrawTriangle draws its two triangles; `covered` is empty when it covers no pixel.
bool SetUpSprite(std::int32_t width, std::int32_t height, const ScreenVertex* corners, const IndexedTexture& texture,
                 const RasterState& state, SpriteSetup& sprite);
// Adds per channel, limited to 255; the unused top byte comes out 0, as the
// rasteriser stores it. The three channels at once in a word: each byte's
// low seven bits added, then its top bit, and a byte that carries out set to 255.
inline std::uint32_t SaturatedSum(std::uint32_t destination, std::uint32_t added) {
  const std::uint32_t low = (destination & 0x7F7F7Fu) + (added & 0x7F7F7Fu);
  const std::uint32_t sum = low ^ ((destination ^ added) & 0x808080u);
  const std::uint32_t carried = ((destination & added) | ((destination | added) & low)) & 0x808080u;
  return sum | (carried >> 7) * 0xFFu;
}
// What each of the texture's palette colours adds to a pixel under the
// sprite: the reference pixel's modulation and additive blend, less the
// destination (its `colours` entries).
void SpriteAdditions(const SpriteSetup& sprite, std::uint32_t* added);
// The texel column of each covered column, left to right.
void SpriteColumns(const SpriteSetup& sprite, std::int32_t* columns);
// Rows `top` to `bottom` of a set-up sprite, with its additions and columns:
// sixteen pixels at a time where the processor has AVX-512 and the texture
// is small enough (`width` Widest), else four (SSE2).
void FillSprite(PixelSurface& target, const SpriteSetup& sprite, const std::uint32_t* added,
                const std::int32_t* columns, std::int32_t top, std::int32_t bottom,
                FillWidth width = FillWidth::Widest);

// Whether the processor has AVX-512 (F, BW, VBMI) and the sixteen-lane rows are in.
bool SixteenLaneSpritesAvailable();
// Whether a texture's sprites can take the sixteen-lane rows.
inline bool FitsSixteenLaneSprites(const IndexedTexture& texture) {
  return texture.width <= 64 && texture.colours <= 64;
}
// What the sixteen-lane rows read of an IndexedTexture.
struct SixteenLaneTexture {
  const std::uint8_t* indices;
  std::int32_t width, colours;
};
// `rowCount` rows of `count` pixels from `row` on, `stride` pixels apart, sixteen at a time, only
// where SixteenLaneSpritesAvailable and for a texture that FitsSixteenLaneSprites: pixel i of row k
// becomes SaturatedSum(pixel, added[the texel at columns[i] in texture row texelRows[k]]).
void AddTexelRowsSixteenLanes(std::uint32_t* row, std::ptrdiff_t stride, const SixteenLaneTexture& texture,
                              const std::int32_t* texelRows, std::int32_t rowCount, const std::int32_t* columns,
                              const std::uint32_t* added, std::int32_t count);
