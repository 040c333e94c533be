/*
 * Paints the lock prompt into a memory surface and judges it by its pixels. Painted makes one
 * picture from a view and a dpi; the helpers then count the dots, compare two pictures or look for
 * a colour. No reference image is kept, so a change of layout matters only where it touches the
 * sizes, the dots' row or the colours compared here.
 */
#include "platform/lock/lock_prompt.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/soft/canvas/soft_canvas.h"
#include "platform/soft/surface/pixel_surface.h"

namespace {

// A ColorRef holds red in its lowest byte, a pixel holds blue there: 0x112233 becomes 0x332211.
// The top byte comes out as 0, and pixels are compared whole.
std::uint32_t Argb(ColorRef colour) {
  return (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
}

// The surface is detached before the count, which then has to be 0: an object Paint made and did
// not delete would show up in every test that paints.
PixelSurface Painted(const PromptView& view, std::int32_t dpi) {
  PixelSurface surface(lock_prompt::PixelWidth(dpi), lock_prompt::PixelHeight(dpi));
  SoftCanvas canvas;
  const DcHandle dc = canvas.AttachSurface(surface);
  lock_prompt::Paint(canvas, dc, view, dpi);
  canvas.DetachSurface(dc);
  EXPECT_EQ(canvas.LiveObjectCount(), 0u);
  return surface;
}

// The dots across the row through their middle: runs of the dot colour.
int DotsInRow(const PixelSurface& surface, std::int32_t dpi) {
  // Multiplied before the division by 96, so that the scaling rounds once, at the end.
  const std::int32_t y = (lock_prompt::kDotsTop + lock_prompt::kDotSize / 2) * dpi / 96;
  int runs = 0;
  bool inside = false;
  for (std::int32_t x = 0; x < surface.width; ++x) {
    const bool dot = surface.Row(y)[x] == Argb(lock_prompt::kDot);
    // Counts the steps from background into a dot, however wide it is. Two dots that touched would
    // count as one, so the gaps between them are tested too.
    if (dot && !inside) ++runs;
    inside = dot;
  }
  return runs;
}

// Whether the two pictures differ anywhere outside the dots' row.
bool DifferOutsideTheDots(const PixelSurface& a, const PixelSurface& b, std::int32_t dpi) {
  const std::int32_t top = lock_prompt::kDotsTop * dpi / 96;
  const std::int32_t bottom = (lock_prompt::kDotsTop + lock_prompt::kDotSize) * dpi / 96;
  // Goes by the size of a alone: both pictures have to be painted at the same dpi.
  for (std::int32_t y = 0; y < a.height; ++y) {
    if (y >= top && y < bottom) continue;
    for (std::int32_t x = 0; x < a.width; ++x) {
      if (a.Row(y)[x] != b.Row(y)[x]) return true;
    }
  }
  return false;
}

TEST(LockPrompt, ADotPerCharacterUpToTheRowsLength) {
  // The row ends at 24 dots: 24 and 25 characters look alike, as do 511.
  const struct Case {
    std::size_t characters;
    int dots;
  } cases[] = {{0, 0}, {1, 1}, {7, 7}, {24, 24}, {25, 24}, {511, 24}};
  for (const std::int32_t dpi : {96, 192}) {
    for (const Case& c : cases) {
      const PixelSurface picture = Painted({PromptState::Typing, c.characters}, dpi);
      EXPECT_EQ(picture.width, 320 * dpi / 96);
      EXPECT_EQ(picture.height, 104 * dpi / 96);
      EXPECT_EQ(DotsInRow(picture, dpi), c.dots) << c.characters << " characters at " << dpi << " dpi";
    }
  }
}

TEST(LockPrompt, NothingButTheDotsChangesWithWhatIsTyped) {
  // Three dots against a full row, so a length given away elsewhere, as by a number, would show.
  const PixelSurface few = Painted({PromptState::Typing, 3}, 96);
  const PixelSurface many = Painted({PromptState::Typing, 300}, 96);
  EXPECT_FALSE(DifferOutsideTheDots(few, many, 96));
  // The same 3 characters as in few, so that only the state can make the difference.
  const PixelSurface checking = Painted({PromptState::Checking, 3}, 96);
  EXPECT_TRUE(DifferOutsideTheDots(few, checking, 96)) << "a check under way is said";
}

TEST(LockPrompt, AWrongPasswordIsSaidInItsColour) {
  const auto hasRefusedColour = [](const PixelSurface& picture) {
    for (std::int32_t y = 0; y < picture.height; ++y) {
      for (std::int32_t x = 0; x < picture.width; ++x) {
        if (picture.Row(y)[x] == Argb(lock_prompt::kRefusedText)) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(hasRefusedColour(Painted({PromptState::Refused, 0}, 96)));
  EXPECT_FALSE(hasRefusedColour(Painted({PromptState::Typing, 0}, 96)));
  EXPECT_FALSE(hasRefusedColour(Painted({PromptState::Checking, 0}, 96)));
}

}  // namespace
