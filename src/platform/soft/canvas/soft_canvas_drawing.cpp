/*
 * Writes solid rectangles, frames, lines and copied blocks straight into the 32-bit rows of pixel
 * surfaces. Every function clips to the surface, so callers may pass coordinates outside it, and
 * edges are worked out in 64 bits so that sums near the 32-bit limits do not overflow. Rectangles
 * include their left and top edges but not the right and bottom ones. Frames and straight lines
 * are built from FillPixels, sloping lines are plotted pixel by pixel, and a stretch that keeps
 * the size becomes a plain copy.
 */
#include "platform/soft/canvas/soft_canvas_drawing.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

void PlotPixel(PixelSurface& surface, std::int64_t x, std::int64_t y, std::uint32_t colour) {
  if (x < 0 || y < 0 || x >= surface.width || y >= surface.height) return;
  surface.Row(static_cast<std::int32_t>(y))[x] = colour;
}

}  // namespace

void FillPixels(PixelSurface& surface, std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                std::uint32_t colour) {
  left = std::max<std::int64_t>(left, 0);
  top = std::max<std::int64_t>(top, 0);
  right = std::min<std::int64_t>(right, surface.width);
  bottom = std::min<std::int64_t>(bottom, surface.height);
  for (std::int64_t y = top; y < bottom; ++y) {
    std::uint32_t* row = surface.Row(static_cast<std::int32_t>(y));
    // Clipping can leave left beyond right: on a surface 100 wide, a rectangle from 120 to 130
    // becomes 120 to 100. Taking the larger as the end makes that an empty range instead of a
    // backward one.
    std::fill(row + left, row + std::max(left, right), colour);
  }
}

void OutlineAndFill(PixelSurface& surface, std::int32_t left, std::int32_t top, std::int32_t right,
                    std::int32_t bottom, std::uint32_t outline, std::uint32_t inside) {
  // The corners may come in either order.
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (left == right || top == bottom) return;
  // The last column and row that belong to the rectangle. From left 2 to right 6 the outline takes
  // columns 2 and 5 and the inside 3 and 4. In a rectangle one pixel wide both sides fall on the
  // same column and the inside is empty.
  const std::int64_t lastX = static_cast<std::int64_t>(right) - 1;
  const std::int64_t lastY = static_cast<std::int64_t>(bottom) - 1;
  FillPixels(surface, static_cast<std::int64_t>(left) + 1, static_cast<std::int64_t>(top) + 1, lastX, lastY, inside);
  FillPixels(surface, left, top, right, static_cast<std::int64_t>(top) + 1, outline);
  FillPixels(surface, left, lastY, right, bottom, outline);
  FillPixels(surface, left, top, static_cast<std::int64_t>(left) + 1, bottom, outline);
  FillPixels(surface, lastX, top, right, bottom, outline);
}

void DrawLine(PixelSurface& surface, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
              std::uint32_t colour) {
  // The starting pixel is drawn and the end pixel is not, in either direction: from x 2 to 5 fills
  // 2, 3 and 4, from 5 to 2 fills 5, 4 and 3. Equal ends draw nothing.
  if (y0 == y1) {
    if (x0 < x1) FillPixels(surface, x0, y0, x1, static_cast<std::int64_t>(y0) + 1, colour);
    if (x0 > x1) FillPixels(surface, static_cast<std::int64_t>(x1) + 1, y0, static_cast<std::int64_t>(x0) + 1,
                            static_cast<std::int64_t>(y0) + 1, colour);
    return;
  }
  if (x0 == x1) {
    if (y0 < y1) FillPixels(surface, x0, y0, static_cast<std::int64_t>(x0) + 1, y1, colour);
    if (y0 > y1) FillPixels(surface, x0, static_cast<std::int64_t>(y1) + 1, static_cast<std::int64_t>(x0) + 1,
                            static_cast<std::int64_t>(y0) + 1, colour);
    return;
  }
  // Bresenham's method, with dy held negative so that one error term serves all slopes. From (0,
  // 0) to (3, 1) the error starts at 2 and the pixels are (0, 0), (1, 0) and (2, 1).
  const std::int64_t dx = std::llabs(static_cast<std::int64_t>(x1) - x0);
  const std::int64_t dy = -std::llabs(static_cast<std::int64_t>(y1) - y0);
  const std::int64_t stepX = x0 < x1 ? 1 : -1;
  const std::int64_t stepY = y0 < y1 ? 1 : -1;
  std::int64_t error = dx + dy;
  std::int64_t x = x0;
  std::int64_t y = y0;
  // Stops on reaching the end point, before plotting it, to match the straight cases.
  while (x != x1 || y != y1) {
    PlotPixel(surface, x, y, colour);
    // Taken once, so that both tests below judge the same error although the first may change it.
    // When both pass, the step is diagonal.
    const std::int64_t doubled = 2 * error;
    if (doubled >= dy) {
      error += dy;
      x += stepX;
    }
    if (doubled <= dx) {
      error += dx;
      y += stepY;
    }
  }
}

void CopyPixels(PixelSurface& destination, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                const PixelSurface& source, std::int32_t sourceX, std::int32_t sourceY) {
  if (width <= 0 || height <= 0) return;
  // Columns i and rows j of the transfer that lie inside both surfaces.
  const std::int64_t firstI = std::max<std::int64_t>({0, -static_cast<std::int64_t>(x), -static_cast<std::int64_t>(sourceX)});
  // With x -3, width 10, a destination 5 wide and a wide enough source, i runs from 3 to 7 and
  // lands on columns 0 to 4. Source and destination skip the same columns, so the picture is cut
  // and not shifted.
  const std::int64_t endI = std::min<std::int64_t>(
      {width, static_cast<std::int64_t>(destination.width) - x, static_cast<std::int64_t>(source.width) - sourceX});
  const std::int64_t firstJ = std::max<std::int64_t>({0, -static_cast<std::int64_t>(y), -static_cast<std::int64_t>(sourceY)});
  const std::int64_t endJ = std::min<std::int64_t>(
      {height, static_cast<std::int64_t>(destination.height) - y, static_cast<std::int64_t>(source.height) - sourceY});
  if (firstI >= endI || firstJ >= endJ) return;
  const auto count = static_cast<std::size_t>(endI - firstI);
  // Within one surface, rows written early could be source rows still to be read, as when
  // scrolling down. All of them are therefore gathered in `rows` first, even if the two blocks do
  // not touch.
  const bool overlapping = &destination == &source;
  std::vector<std::uint32_t> rows;
  if (overlapping) {
    rows.resize(count * static_cast<std::size_t>(endJ - firstJ));
    for (std::int64_t j = firstJ; j < endJ; ++j) {
      const std::uint32_t* from = source.Row(static_cast<std::int32_t>(sourceY + j)) + sourceX + firstI;
      std::copy(from, from + count, rows.begin() + static_cast<std::ptrdiff_t>(count * static_cast<std::size_t>(j - firstJ)));
    }
  }
  for (std::int64_t j = firstJ; j < endJ; ++j) {
    const std::uint32_t* from =
        overlapping ? rows.data() + count * static_cast<std::size_t>(j - firstJ)
                    : source.Row(static_cast<std::int32_t>(sourceY + j)) + sourceX + firstI;
    std::copy(from, from + count, destination.Row(static_cast<std::int32_t>(y + j)) + x + firstI);
  }
}

void StretchPixels(PixelSurface& destination, std::int32_t x, std::int32_t y, std::int32_t width,
                   std::int32_t height, const PixelSurface& source, std::int32_t sourceX, std::int32_t sourceY,
                   std::int32_t sourceWidth, std::int32_t sourceHeight) {
  // Negative sizes draw nothing; they do not mirror the picture.
  if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return;
  if (width == sourceWidth && height == sourceHeight) {
    CopyPixels(destination, x, y, width, height, source, sourceX, sourceY);
    return;
  }
  const PixelSurface* from = &source;
  PixelSurface copy;
  // The whole surface is copied, since writing into it would change pixels still to be sampled.
  if (&destination == &source) {
    copy = source;
    from = &copy;
  }
  // Only the destination is clipped here; the source is checked for each sampled row and column
  // below.
  const std::int64_t firstI = std::max<std::int64_t>(0, -static_cast<std::int64_t>(x));
  const std::int64_t endI = std::min<std::int64_t>(width, static_cast<std::int64_t>(destination.width) - x);
  const std::int64_t firstJ = std::max<std::int64_t>(0, -static_cast<std::int64_t>(y));
  const std::int64_t endJ = std::min<std::int64_t>(height, static_cast<std::int64_t>(destination.height) - y);
  for (std::int64_t j = firstJ; j < endJ; ++j) {
    const std::int64_t toY = y + j;
    // Nearest row, rounded down: stretching 2 rows to 4 reads 0, 0, 1, 1, and shrinking 4 to 2
    // reads 0 and 2. Since j counts from the unclipped top, clipping does not shift the samples.
    const std::int64_t fromY = sourceY + j * sourceHeight / height;
    // Where the source has no such row, the destination keeps its pixels; the same holds for
    // columns.
    if (fromY < 0 || fromY >= from->height) continue;
    std::uint32_t* row = destination.Row(static_cast<std::int32_t>(toY));
    const std::uint32_t* sourceRow = from->Row(static_cast<std::int32_t>(fromY));
    for (std::int64_t i = firstI; i < endI; ++i) {
      const std::int64_t fromX = sourceX + i * sourceWidth / width;
      if (fromX < 0 || fromX >= from->width) continue;
      row[x + i] = sourceRow[fromX];
    }
  }
}
