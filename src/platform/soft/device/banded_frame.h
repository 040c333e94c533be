#pragma once
#include <cstdint>
#include <vector>

#include "platform/screen_vertex.h"
#include "platform/soft/device/band_team.h"
#include "platform/soft/surface/pixel_surface.h"
#include "platform/soft/device/raster_rules.h"
#include "platform/soft/device/sprite_fill.h"
#include "platform/soft/device/triangle_fill.h"

// A frame's drawing held back and then done band by band: the target is cut
// into bands of rows, and each band, on whichever thread takes it, draws
// every held command clipped to its rows, in the order they came. So every
// pixel sees the same sequence of blends as when drawn at once, with one
// thread or many, and a band's rows stay in the cache while all of the
// frame's passes go over them.
//
// A frame that clears the target, draws and copies it all to one destination
// is drawn for the destination alone: the target's own memory is not written
// at all. Each band is drawn in memory of its thread's own, which stays in
// the cache, and streamed into the destination's rows. Its commands are kept,
// and drawn into the target only if its pixels are asked for (Flush) or the
// next frame builds on them.
//
// With more than one thread the bands are handed out dearest first, judged by
// the pixels their commands' boxes cover, so that the frame does not end
// waiting on one thread that took a floor band last.
//
// What a command needs before any band can draw it, an unclipped triangle's
// set-up and a sprite's additions and columns, is worked out over the threads
// too, at the start of Flush: the caller only records what it is given.
class BandedFrame {
 public:
  // `threads` counts the caller's; `width` is the span filler's build.
  BandedFrame(int threads, FillWidth width);

  // Makes room for each thread's band of targets up to `width` wide, and for
  // the order of the bands of targets up to `height` tall (throws
  // std::bad_alloc); a wider frame is drawn straight into the destination.
  void Fit(std::int32_t width, std::int32_t height);

  void Clear(PixelSurface& target);
  void Triangle(PixelSurface& target, const TriangleSetup& triangle, const TexelQuads* quads);
  // A triangle for which Unclipped holds, set up as SetUpUnclipped does.
  void UnclippedTriangle(PixelSurface& target, const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c,
                         const RasterState& state, const TexelQuads* quads);
  void Sprite(PixelSurface& target, const SpriteSetup& sprite);
  // Rows copied unchanged into `destination`, a surface of the target's width
  // and at least its height, with `setBits` set in every pixel copied.
  void Copy(PixelSurface& target, PixelSurface& destination, std::uint32_t setBits = 0);

  // Draws what is held into `target` and forgets it; after a frame drawn
  // straight into its copy, draws that frame into `target` too.
  void Flush(PixelSurface& target);
  // Forgets what is held (the target is going away).
  void Drop();

 private:
  // A TriangleToSetUp is an unclipped triangle recorded as it was given.
  enum class Kind : std::uint8_t { Clear, Triangle, TriangleToSetUp, Sprite, Copy };
  // How a surface's bands are drawn: with the copies; without them (the
  // destination has had its copy); or for the one copy's destination alone,
  // through each thread's band memory.
  enum class Pass : std::uint8_t { WithCopies, WithoutCopies, Streamed };
  struct Command {
    Kind kind;
    std::int32_t top, bottom;  // the rows it can touch
    std::int32_t columns;      // how many it can touch in a row
    std::uint32_t index;       // into the list of its kind
  };
  struct HeldTriangle {
    TriangleSetup setup;
    const TexelQuads* quads;
  };
  // Recorded as given, set up at the start of Flush, which gives its command its rows then.
  struct HeldToSetUp {
    ScreenVertex vertices[3];
    RasterState state;
    const TexelQuads* quads;
    std::uint32_t command;
    TriangleSetup setup;
  };
  struct HeldSprite {
    SpriteSetup setup;
    std::size_t additions, columns;  // where its additions and columns start
  };

  void Add(PixelSurface& target, Kind kind, std::int32_t top, std::int32_t bottom, std::int32_t columns,
           std::uint32_t index);
  // The set-ups of what was held since the last Flush for `target`, shared over the team.
  void SetUp(PixelSurface& target);
  void SetUpChunk(std::int32_t chunk);
  // A full clear first, the one copy last.
  bool CopiesAFreshFrame() const;
  // The bands of the top `rows` of `surface`.
  void DrawBands(PixelSurface& surface, std::int32_t rows, Pass pass);
  // order_'s first `bands`, dearest first.
  void OrderBands(std::int32_t bands);
  void DrawBand(std::int32_t band, int thread);
  void DrawCommands(PixelSurface& target, std::int32_t top, std::int32_t bottom);

  BandTeam team_;
  FillWidth width_;
  std::vector<Command> commands_;
  std::vector<HeldTriangle> triangles_;
  // Of a fixed size, the first toSetUpCount_ in use: recorded field by field.
  std::vector<HeldToSetUp> toSetUp_;
  std::size_t toSetUpCount_ = 0;
  std::vector<HeldSprite> sprites_;
  // Worked out once for all the bands a sprite crosses; of fixed sizes, the
  // first additionsUsed_ and columnsUsed_ taken.
  std::vector<std::uint32_t> additions_;
  std::vector<std::int32_t> columns_;
  std::size_t additionsUsed_ = 0, columnsUsed_ = 0;
  std::vector<PixelSurface*> copies_;
  std::vector<std::uint32_t> copyBits_;  // by copy
  std::vector<std::vector<std::uint32_t>> bands_;  // by thread
  std::vector<std::int32_t> order_;                // the bands in the order they are handed out
  std::vector<std::uint64_t> bandCosts_;            // pixels the commands' boxes cover, by band
  // The held commands are a frame already drawn into its copy's destination,
  // not into the target, whose pixels are stale until they are drawn there too.
  bool targetStale_ = false;

  // Set for the team's parts and valid only while Flush runs them: the
  // surface they draw into (or set up for), and how its bands are drawn.
  PixelSurface* target_ = nullptr;
  std::int32_t rows_ = 0;
  Pass pass_ = Pass::WithCopies;
  bool ordered_ = false;  // the bands are handed out in order_'s order
  // Of the chunks SetUp hands out, the first take the triangles to set up.
  std::int32_t toSetUpChunks_ = 0;
};
