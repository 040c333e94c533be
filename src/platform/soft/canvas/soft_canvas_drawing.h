#pragma once
#include <cstdint>

#include "platform/soft/surface/pixel_surface.h"

// The canvas's drawing on one surface, clipped to it, with GDI's conventions.
// Colours are pixels (0x00RRGGBB).

// Pixels left..right-1, top..bottom-1.
void FillPixels(PixelSurface& surface, std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                std::uint32_t colour);

// The one-pixel outline of left..right-1, top..bottom-1 and its filled inside.
void OutlineAndFill(PixelSurface& surface, std::int32_t left, std::int32_t top, std::int32_t right,
                    std::int32_t bottom, std::uint32_t outline, std::uint32_t inside);

// A one-pixel line from (x0, y0) towards (x1, y1), the end point left out.
void DrawLine(PixelSurface& surface, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
              std::uint32_t colour);

// Copies width x height pixels from (sourceX, sourceY) to (x, y); pixels
// outside either surface are left alone. The two may be the same surface.
void CopyPixels(PixelSurface& destination, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                const PixelSurface& source, std::int32_t sourceX, std::int32_t sourceY);

// Scales the source rectangle onto the destination rectangle, nearest pixel.
void StretchPixels(PixelSurface& destination, std::int32_t x, std::int32_t y, std::int32_t width,
                   std::int32_t height, const PixelSurface& source, std::int32_t sourceX, std::int32_t sourceY,
                   std::int32_t sourceWidth, std::int32_t sourceHeight);
