/*
 * Holds a frame's drawing calls as commands, then draws them in horizontal bands that a team of
 * threads shares out, every band replaying the commands in the order they were added. Flush first
 * sets up the held triangles and sprites in parallel chunks, then draws the bands. A frame that
 * begins with a clear and ends with its one copy goes straight to the copy's destination; the
 * target is then stale and the commands stay held. The next Clear drops them, while any other
 * drawing call or Flush first draws them into the target. The lists change only between parallel
 * passes.
 */
#include "platform/soft/device/banded_frame.h"

#include <algorithm>
#include <numeric>

#include "platform/soft/device/rasteriser.h"
#include "platform/soft/surface/streaming_copy.h"

namespace {

// A band's rows of a 3840-wide target fill about half a megabyte: a core's
// second-level cache holds them while the frame's passes go over them.
constexpr std::int32_t kBandRows = 32;
// Commands held at most; a frame with more is drawn in parts, in order.
constexpr std::size_t kHeld = 4096;
// Room for the additions and columns of that many sprites of a 64-colour
// texture and 64 pixels across.
constexpr std::size_t kAdditionsPerSprite = 64;
constexpr std::size_t kColumnsPerSprite = 64;
// Set-ups handed out at a time: enough to outweigh taking them.
constexpr std::size_t kSetUpsPerChunk = 32;

}  // namespace

// One scratch band per thread. Its size is read from team_, which must therefore be initialised
// before bands_.
BandedFrame::BandedFrame(int threads, FillWidth width)
    : team_(threads), width_(width), bands_(static_cast<std::size_t>(team_.Threads())) {
  commands_.reserve(kHeld);
  triangles_.reserve(kHeld);
  toSetUp_.resize(kHeld);
  sprites_.reserve(kHeld);
  additions_.resize(kHeld * kAdditionsPerSprite);
  columns_.resize(kHeld * kColumnsPerSprite);
  copies_.reserve(kHeld);
  copyBits_.reserve(kHeld);
}

// Rounds up to whole bands: 1080 rows make 34, the last with 24 rows.
void BandedFrame::Fit(std::int32_t width, std::int32_t height) {
  for (std::vector<std::uint32_t>& band : bands_) band.resize(static_cast<std::size_t>(width) * kBandRows);
  const auto bands = static_cast<std::size_t>((height + kBandRows - 1) / kBandRows);
  order_.resize(bands);
  bandCosts_.resize(bands);
}

// Callers store their own entry before calling this, because the flush on a full list draws from
// those entries and may empty them.
void BandedFrame::Add(PixelSurface& target, Kind kind, std::int32_t top, std::int32_t bottom, std::int32_t columns,
                      std::uint32_t index) {
  if (commands_.empty()) team_.Ready();  // a frame begins: its bands follow its set-up
  commands_.push_back({kind, top, bottom, columns, index});
  // Every command adds at most one of its kind, so no kind's list fills first.
  if (commands_.size() == kHeld) Flush(target);
}

void BandedFrame::Clear(PixelSurface& target) {
  if (targetStale_) Drop();  // cleared away unseen
  Add(target, Kind::Clear, 0, target.height - 1, target.width, 0);
}

// The quads are kept by address and may be read again after a streamed flush, so they must live
// until the commands are dropped.
void BandedFrame::Triangle(PixelSurface& target, const TriangleSetup& triangle, const TexelQuads* quads) {
  if (targetStale_) Flush(target);
  triangles_.push_back({triangle, quads});
  Add(target, Kind::Triangle, triangle.minY, triangle.maxY, triangle.maxX - triangle.minX + 1,
      static_cast<std::uint32_t>(triangles_.size() - 1));
}

void BandedFrame::UnclippedTriangle(PixelSurface& target, const ScreenVertex& a, const ScreenVertex& b,
                                    const ScreenVertex& c, const RasterState& state, const TexelQuads* quads) {
  if (targetStale_) Flush(target);
  HeldToSetUp& held = toSetUp_[toSetUpCount_];
  held.vertices[0] = a;
  held.vertices[1] = b;
  held.vertices[2] = c;
  held.state = state;
  held.quads = quads;
  // Taken before Add appends the command, so that SetUpChunk can write the triangle's rows and
  // columns back into it.
  held.command = static_cast<std::uint32_t>(commands_.size());
  // No rows until it is set up.
  Add(target, Kind::TriangleToSetUp, 0, -1, 0, static_cast<std::uint32_t>(toSetUpCount_++));
}

void BandedFrame::Sprite(PixelSurface& target, const SpriteSetup& sprite) {
  if (sprite.covered.Empty()) return;
  if (targetStale_) Flush(target);
  const auto colours = static_cast<std::size_t>(sprite.texture->colours);
  const auto width = static_cast<std::size_t>(sprite.covered.right - sprite.covered.left);
  if (additionsUsed_ + colours > additions_.size() || columnsUsed_ + width > columns_.size()) Flush(target);
  // The sprite keeps offsets to its own stretch of additions_ and columns_, which SetUpChunk fills
  // later; the stretches do not overlap, so threads can fill them at once.
  sprites_.push_back({sprite, additionsUsed_, columnsUsed_});
  additionsUsed_ += colours;
  columnsUsed_ += width;
  Add(target, Kind::Sprite, sprite.covered.top, sprite.covered.bottom - 1, sprite.covered.right - sprite.covered.left,
      static_cast<std::uint32_t>(sprites_.size() - 1));
}

// Only the destination's address is held, so the surface must live until the flush that writes it.
void BandedFrame::Copy(PixelSurface& target, PixelSurface& destination, std::uint32_t setBits) {
  if (targetStale_) Flush(target);
  copies_.push_back(&destination);
  copyBits_.push_back(setBits);
  Add(target, Kind::Copy, 0, target.height - 1, target.width, static_cast<std::uint32_t>(copies_.size() - 1));
}

// With a clear first, nothing of the target's earlier content shows, so a band can be built from
// nothing in scratch memory. With the only copy last, its destination gets the finished picture.
bool BandedFrame::CopiesAFreshFrame() const {
  return commands_.size() >= 2 && commands_.front().kind == Kind::Clear && commands_.back().kind == Kind::Copy &&
         copies_.size() == 1;
}

// The members set here are what the threads read, so they are written before ForEachPart, which
// returns only when every band is done. A surface with more bands than Fit allowed for is drawn in
// plain order.
void BandedFrame::DrawBands(PixelSurface& surface, std::int32_t rows, Pass pass) {
  target_ = &surface;
  rows_ = rows;
  pass_ = pass;
  const std::int32_t bands = (rows + kBandRows - 1) / kBandRows;
  ordered_ = team_.Threads() > 1 && static_cast<std::size_t>(bands) <= order_.size();
  if (ordered_) OrderBands(bands);
  team_.ForEachPart(
      bands,
      [](void* context, std::int32_t band, int thread) {
        auto* frame = static_cast<BandedFrame*>(context);
        frame->DrawBand(frame->ordered_ ? frame->order_[static_cast<std::size_t>(band)] : band, thread);
      },
      this);
  target_ = nullptr;
}

// Puts the costliest bands first, so that a long one is not begun when the other threads have run
// out of work. Cost is the bounding-box area in the band: a command on rows 20 to 70, 100 columns
// wide, adds 1200, 3200 and 700 to bands 0, 1 and 2.
void BandedFrame::OrderBands(std::int32_t bands) {
  std::fill(bandCosts_.begin(), bandCosts_.begin() + bands, 0u);
  for (const Command& command : commands_) {
    const std::int32_t top = std::max(command.top, 0);
    const std::int32_t bottom = std::min(command.bottom, bands * kBandRows - 1);
    if (top > bottom) continue;
    for (std::int32_t band = top / kBandRows; band <= bottom / kBandRows; ++band) {
      const std::int32_t rows =
          std::min(bottom, band * kBandRows + kBandRows - 1) - std::max(top, band * kBandRows) + 1;
      bandCosts_[static_cast<std::size_t>(band)] += static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(
                                                        std::max(command.columns, 0));
    }
  }
  const auto end = order_.begin() + bands;
  std::iota(order_.begin(), end, 0);
  std::sort(order_.begin(), end, [this](std::int32_t a, std::int32_t b) {
    const std::uint64_t costA = bandCosts_[static_cast<std::size_t>(a)];
    const std::uint64_t costB = bandCosts_[static_cast<std::size_t>(b)];
    return costA != costB ? costA > costB : a < b;
  });
}

// Numbers the triangle chunks first and the sprite chunks after them: 70 triangles and 40 sprites
// give 3 + 2 chunks, and chunk 4 sets up sprites 32 to 39.
void BandedFrame::SetUp(PixelSurface& target) {
  target_ = &target;
  toSetUpChunks_ = static_cast<std::int32_t>((toSetUpCount_ + kSetUpsPerChunk - 1) / kSetUpsPerChunk);
  const auto chunks = toSetUpChunks_ + static_cast<std::int32_t>((sprites_.size() + kSetUpsPerChunk - 1) /
                                                                    kSetUpsPerChunk);
  team_.ForEachPart(
      chunks, [](void* context, std::int32_t chunk, int) { static_cast<BandedFrame*>(context)->SetUpChunk(chunk); },
      this);
  target_ = nullptr;
}

void BandedFrame::SetUpChunk(std::int32_t chunk) {
  if (chunk < toSetUpChunks_) {
    const std::size_t first = static_cast<std::size_t>(chunk) * kSetUpsPerChunk;
    for (std::size_t i = first; i < std::min(first + kSetUpsPerChunk, toSetUpCount_); ++i) {
      HeldToSetUp& held = toSetUp_[i];
      const ScreenVertex* v = held.vertices;
      // Each triangle writes only its own entry and command, so no lock is needed. One that is
      // refused keeps rows 0 to -1, which OrderBands and DrawCommands both pass over.
      if (SetUpUnclipped(target_->width, target_->height, v[0], v[1], v[2], held.state, held.setup)) {
        Command& command = commands_[held.command];
        command.top = held.setup.minY;
        command.bottom = held.setup.maxY;
        command.columns = held.setup.maxX - held.setup.minX + 1;
      }
    }
    return;
  }
  const std::size_t first = static_cast<std::size_t>(chunk - toSetUpChunks_) * kSetUpsPerChunk;
  for (std::size_t i = first; i < std::min(first + kSetUpsPerChunk, sprites_.size()); ++i) {
    const HeldSprite& held = sprites_[i];
    SpriteAdditions(held.setup, additions_.data() + held.additions);
    SpriteColumns(held.setup, columns_.data() + held.columns);
  }
}

void BandedFrame::Flush(PixelSurface& target) {
  if (commands_.empty()) return;
  // The streamed flush that left these commands has already set them up and made their copy, so
  // only the drawing into the target remains.
  if (targetStale_) {
    DrawBands(target, target.height, Pass::WithoutCopies);
    Drop();
    return;
  }
  SetUp(target);
  if (CopiesAFreshFrame()) {
    // The destination is at least as tall, so the target's bands are its rows.
    DrawBands(*copies_.front(), target.height, Pass::Streamed);
    targetStale_ = true;
    return;
  }
  DrawBands(target, target.height, Pass::WithCopies);
  Drop();
}

// The arrays written by index keep their size, and only their counts go back to zero.
void BandedFrame::Drop() {
  targetStale_ = false;
  commands_.clear();
  triangles_.clear();
  toSetUpCount_ = 0;
  sprites_.clear();
  additionsUsed_ = 0;
  columnsUsed_ = 0;
  copies_.clear();
  copyBits_.clear();
}

void BandedFrame::DrawBand(std::int32_t band, int thread) {
  const std::int32_t top = band * kBandRows;
  const std::int32_t bottom = std::min(top + kBandRows, rows_) - 1;
  std::vector<std::uint32_t>& memory = bands_[static_cast<std::size_t>(thread)];
  const std::size_t pixels = static_cast<std::size_t>(target_->width) * static_cast<std::size_t>(bottom - top + 1);
  // Without enough scratch memory, as on a surface wider than Fit was given, a streamed band is
  // drawn directly in the destination.
  if (pass_ != Pass::Streamed || memory.size() < pixels) {
    DrawCommands(*target_, top, bottom);
    // The Copy command does nothing in a streamed pass, so its bits are set here once the band is
    // finished.
    if (pass_ == Pass::Streamed && copyBits_.front() != 0) {
      const std::uint32_t bits = copyBits_.front();
      std::for_each(target_->Row(top), target_->Row(bottom) + target_->width, [bits](std::uint32_t& pixel) {
        pixel |= bits;
      });
    }
    return;
  }
  // The scratch surface is addressed by the frame's own row numbers, so the commands run on it
  // unchanged. A thread has one band in hand at a time and can reuse its memory for the next.
  PixelSurface own = PixelSurface::BandIn(memory.data(), target_->width, top, bottom - top + 1);
  DrawCommands(own, top, bottom);
  StreamingCopyPixels(target_->Row(top), own.Row(top), pixels, copyBits_.front());
}

void BandedFrame::DrawCommands(PixelSurface& target, std::int32_t top, std::int32_t bottom) {
  for (const Command& command : commands_) {
    if (command.bottom < top || command.top > bottom) continue;
    switch (command.kind) {
      case Kind::Clear:
        // Fills from the first row to the last in one run, which relies on the rows lying end to
        // end.
        std::fill(target.Row(top), target.Row(bottom) + target.width, 0u);
        break;
      case Kind::Triangle: {
        const HeldTriangle& held = triangles_[command.index];
        FillTriangle(target, held.setup, top, bottom, held.quads, width_);
        break;
      }
      case Kind::TriangleToSetUp: {
        const HeldToSetUp& held = toSetUp_[command.index];
        FillTriangle(target, held.setup, top, bottom, held.quads, width_);
        break;
      }
      case Kind::Sprite: {
        const HeldSprite& held = sprites_[command.index];
        FillSprite(target, held.setup, additions_.data() + held.additions, columns_.data() + held.columns, top,
                   bottom, width_);
        break;
      }
      case Kind::Copy:
        // A copy in mid-frame takes these rows as the commands before it left them, since later
        // ones have not yet run on this band.
        if (pass_ == Pass::WithCopies) {
          const std::uint32_t bits = copyBits_[command.index];
          std::transform(target.Row(top), target.Row(bottom) + target.width, copies_[command.index]->Row(top),
                         [bits](std::uint32_t pixel) { return pixel | bits; });
        }
        break;
    }
  }
}
