/*
 * Draws single shapes, lines, fills and copies through a SoftCanvas into a surface a few pixels
 * wide and checks the result pixel by pixel. Every test draws on the DC of a Sheet, then either
 * turns its surface into rows of letters with Picture, so that a failure prints as a readable
 * image, or compares raw pixel values. The expected results pin the edge rules: a rectangle's
 * right and bottom edges and a line's end point are left out, and whatever falls outside a surface
 * is dropped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/soft/canvas/soft_canvas.h"

namespace {

// Differs from each colour the tests draw with, so that an untouched pixel cannot pass for a drawn
// one.
constexpr std::uint32_t kPaper = 0x00102030;

// A canvas drawing into one small surface, which starts as plain paper.
struct Sheet {
  explicit Sheet(std::int32_t width = 12, std::int32_t height = 8) : surface(width, height) {
    std::fill(surface.pixels.begin(), surface.pixels.end(), kPaper);
    dc = canvas.AttachSurface(surface);
  }
  // Runs before the members are destroyed, so the DC is detached while canvas and surface still
  // exist.
  ~Sheet() { canvas.DetachSurface(dc); }

  // The surface as rows of characters: '.' paper, then one letter per named colour.
  std::vector<std::string> Picture(const std::vector<std::pair<char, std::uint32_t>>& legend) const {
    std::vector<std::string> rows;
    for (std::int32_t y = 0; y < surface.height; ++y) {
      std::string row;
      for (std::int32_t x = 0; x < surface.width; ++x) {
        const std::uint32_t pixel = surface.Row(y)[x];
        // A colour that is neither paper nor in the legend shows as '?', which no expected picture
        // contains, so a stray pixel fails the comparison.
        char letter = pixel == kPaper ? '.' : '?';
        for (const auto& [name, colour] : legend) {
          if (pixel == colour) letter = name;
        }
        row += letter;
      }
      rows.push_back(row);
    }
    return rows;
  }

  SoftCanvas canvas;
  PixelSurface surface;
  DcHandle dc = 0;
};

TEST(CanvasDrawing, ColourReferencesBecomePixelsWithRedOnTop) {
  Sheet sheet;
  sheet.canvas.SetPixel(sheet.dc, 0, 0, Rgb(0x11, 0x22, 0x33));
  EXPECT_EQ(sheet.surface.Row(0)[0], 0x00112233u);
}

TEST(CanvasDrawing, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
  struct Case {
    std::int32_t left, top, right, bottom;
    std::vector<std::string> picture;
  };
  // Right and bottom are excluded: (1, 1)-(6, 5) covers columns 1 to 5 and rows 1 to 4, and the
  // outline takes the outermost of these. In the clipped case, (-2, 6)-(3, 10), the left outline
  // at column -2 and the bottom one at row 9 fall off the surface; no outline is drawn along the
  // surface's edge in their place, hence "bbp" in the last row.
  const Case cases[] = {
      {1, 1, 6, 5, {"............", ".ppppp......", ".pbbbp......", ".pbbbp......", ".ppppp......",
                    "............", "............", "............"}},
      // Corners given the other way round describe the same rectangle.
      {6, 5, 1, 1, {"............", ".ppppp......", ".pbbbp......", ".pbbbp......", ".ppppp......",
                    "............", "............", "............"}},
      // Two pixels wide: outline only.
      {9, 0, 11, 3, {".........pp.", ".........pp.", ".........pp.", "............", "............",
                     "............", "............", "............"}},
      // Empty rectangles draw nothing.
      {3, 3, 3, 7, {"............", "............", "............", "............", "............",
                    "............", "............", "............"}},
      // Clipped by the surface's edges.
      {-2, 6, 3, 10, {"............", "............", "............", "............", "............",
                      "............", "ppp.........", "bbp........."}},
  };
  for (const Case& c : cases) {
    Sheet sheet;
    const GdiObject pen = sheet.canvas.CreatePen(kPenSolid, 0, Rgb(255, 0, 0));
    const GdiObject brush = sheet.canvas.CreateSolidBrush(Rgb(0, 0, 255));
    const GdiObject oldPen = sheet.canvas.SelectObject(sheet.dc, pen);
    const GdiObject oldBrush = sheet.canvas.SelectObject(sheet.dc, brush);
    sheet.canvas.Rectangle(sheet.dc, c.left, c.top, c.right, c.bottom);
    EXPECT_EQ(sheet.Picture({{'p', 0xFF0000}, {'b', 0x0000FF}}), c.picture)
        << c.left << "," << c.top << "," << c.right << "," << c.bottom;
    // The canvas refuses to delete a selected object, so the old pen and brush go back in before
    // the two deletes are checked.
    sheet.canvas.SelectObject(sheet.dc, oldPen);
    sheet.canvas.SelectObject(sheet.dc, oldBrush);
    EXPECT_TRUE(sheet.canvas.DeleteObject(pen));
    EXPECT_TRUE(sheet.canvas.DeleteObject(brush));
  }
}

TEST(CanvasDrawing, ANewDcDrawsWithABlackPenAndAWhiteBrush) {
  Sheet sheet(4, 4);
  sheet.canvas.Rectangle(sheet.dc, 0, 0, 4, 4);
  EXPECT_EQ(sheet.Picture({{'k', 0x000000}, {'w', 0xFFFFFF}}),
            (std::vector<std::string>{"kkkk", "kwwk", "kwwk", "kkkk"}));
}

TEST(CanvasDrawing, LinesLeaveOutTheirEndPoint) {
  struct Case {
    std::int32_t x0, y0, x1, y1;
    std::vector<std::string> picture;
  };
  // The start point is drawn and the end point is not, whichever way the line runs: from (1, 1) to
  // (5, 1) columns 1 to 4 are set, from (5, 1) to (1, 1) columns 2 to 5. A line that ends where it
  // starts therefore draws nothing.
  const Case cases[] = {
      {1, 1, 5, 1, {"......", ".llll.", "......", "......", "......"}},
      {5, 1, 1, 1, {"......", "..llll", "......", "......", "......"}},
      {2, 0, 2, 3, {"..l...", "..l...", "..l...", "......", "......"}},
      {2, 4, 2, 1, {"......", "......", "..l...", "..l...", "..l..."}},
      {0, 0, 4, 4, {"l.....", ".l....", "..l...", "...l..", "......"}},
      {3, 3, 3, 3, {"......", "......", "......", "......", "......"}},
      // Running off the surface is clipped, not wrapped.
      {4, 2, 9, 2, {"......", "......", "....ll", "......", "......"}},
  };
  for (const Case& c : cases) {
    Sheet sheet(6, 5);
    sheet.canvas.MoveTo(sheet.dc, c.x0, c.y0);
    sheet.canvas.LineTo(sheet.dc, c.x1, c.y1);
    EXPECT_EQ(sheet.Picture({{'l', 0x000000}}), c.picture) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
  }
}

TEST(CanvasDrawing, LineToGoesOnFromWhereTheLastLineEnded) {
  Sheet sheet(6, 5);
  sheet.canvas.MoveTo(sheet.dc, 4, 0);
  sheet.canvas.LineTo(sheet.dc, 4, 3);
  sheet.canvas.LineTo(sheet.dc, 0, 3);
  // The corner is drawn by the second line; the last end point (0, 3) stays paper.
  EXPECT_EQ(sheet.Picture({{'l', 0x000000}}),
            (std::vector<std::string>{"....l.", "....l.", "....l.", ".llll.", "......"}));
}

TEST(CanvasDrawing, FillRectUsesTheGivenBrushAndNoOutline) {
  Sheet sheet(6, 4);
  const GdiObject brush = sheet.canvas.CreateSolidBrush(Rgb(0, 255, 0));
  sheet.canvas.FillRect(sheet.dc, 1, 1, 4, 3, brush);
  EXPECT_EQ(sheet.Picture({{'g', 0x00FF00}}), (std::vector<std::string>{"......", ".ggg..", ".ggg..", "......"}));
  EXPECT_TRUE(sheet.canvas.DeleteObject(brush));
}

TEST(CanvasDrawing, BitBltCopiesTheOverlapOfBothSurfaces) {
  struct Case {
    std::int32_t x, y, width, height, sourceX, sourceY;
    std::vector<std::string> picture;
  };
  // The source is a 3 x 2 image: row 0 "abc", row 1 "def".
  const Case cases[] = {
      {1, 1, 3, 2, 0, 0, {".....", ".abc.", ".def.", "....."}},
      {0, 0, 2, 1, 1, 1, {"ef...", ".....", ".....", "....."}},
      // Parts outside the source or the destination are left alone.
      {3, 3, 3, 2, 0, 0, {".....", ".....", ".....", "...ab"}},
      {-1, -1, 3, 2, 0, 0, {"ef...", ".....", ".....", "....."}},
      {0, 0, 4, 4, 1, 0, {"bc...", "ef...", ".....", "....."}},
      {0, 0, 0, 2, 0, 0, {".....", ".....", ".....", "....."}},
  };
  const std::vector<std::pair<char, std::uint32_t>> legend = {{'a', 1}, {'b', 2}, {'c', 3},
                                                              {'d', 4}, {'e', 5}, {'f', 6}};
  for (const Case& c : cases) {
    Sheet sheet(5, 4);
    PixelSurface image(3, 2);
    image.pixels = {1, 2, 3, 4, 5, 6};
    const DcHandle source = sheet.canvas.AttachSurface(image);
    // Clipping moves the source along with the destination: at (-1, -1) the source's first row and
    // column fall off, and its pixel (1, 1), the 'e', lands at (0, 0). Asked for 4 x 4 from source
    // column 1, the copy stops where the image ends, after two columns and two rows.
    sheet.canvas.BitBlt(sheet.dc, c.x, c.y, c.width, c.height, source, c.sourceX, c.sourceY);
    EXPECT_EQ(sheet.Picture(legend), c.picture) << c.x << "," << c.y;
    sheet.canvas.DetachSurface(source);
  }
}

TEST(CanvasDrawing, BitBltWithinOneSurfaceCopiesAsIfThroughABuffer) {
  Sheet sheet(5, 1);
  sheet.surface.pixels = {1, 2, 3, 4, 5};
  // Source and destination share columns 1 to 3. Copied in place from left to right, the 1 would
  // be read back at each step and fill the row; the expected 1, 1, 2, 3, 4 needs the old values.
  sheet.canvas.BitBlt(sheet.dc, 1, 0, 4, 1, sheet.dc, 0, 0);
  EXPECT_EQ(sheet.surface.pixels, (std::vector<std::uint32_t>{1, 1, 2, 3, 4}));
}

TEST(CanvasDrawing, StretchBltScalesByTheNearestPixel) {
  Sheet sheet(4, 2);
  PixelSurface image(2, 1);
  image.pixels = {7, 8};
  const DcHandle source = sheet.canvas.AttachSurface(image);
  sheet.canvas.StretchBlt(sheet.dc, 0, 0, 4, 2, source, 0, 0, 2, 1);
  EXPECT_EQ(sheet.surface.pixels, (std::vector<std::uint32_t>{7, 7, 8, 8, 7, 7, 8, 8}));
  sheet.canvas.DetachSurface(source);

  PixelSurface wide(4, 1);
  wide.pixels = {1, 2, 3, 4};
  const DcHandle wideSource = sheet.canvas.AttachSurface(wide);
  // Shrinking to half picks one pixel of each pair and blends nothing: columns 0 and 1 read source
  // columns 0 and 2, the values 1 and 3. The other pixels keep what the first stretch left.
  sheet.canvas.StretchBlt(sheet.dc, 0, 1, 2, 1, wideSource, 0, 0, 4, 1);
  EXPECT_EQ(sheet.surface.pixels, (std::vector<std::uint32_t>{7, 7, 8, 8, 1, 3, 8, 8}));
  sheet.canvas.DetachSurface(wideSource);
}

}  // namespace
