/*
 * Draws triangles into an in-memory back buffer and copies that buffer onto the window system's
 * screen surface. On the fast path clears, triangles and sprites go to frame_, which may hold
 * them; on the reference path they are filled at once. Held work reads texture pixels and writes
 * the back buffer, so replacing, releasing or exposing either flushes or drops that work first.
 * Creation has an order too: directDraw_ must be set before any surface is made, the back buffer
 * must exist before the device, and draws are ignored until both do.
 */
#include "platform/soft/device/soft_graphics_device.h"

#include <algorithm>
#include <new>

#include "platform/soft/canvas/soft_canvas.h"
#include "platform/soft/device/triangle_fill.h"

namespace {

std::size_t Index(DeviceSurface surface) { return static_cast<std::size_t>(surface); }

}  // namespace

// The reference path gets one thread whatever the options ask for; only the fast path spreads
// bands over several.
SoftGraphicsDevice::SoftGraphicsDevice(SoftCanvas& canvas, WindowSurfaces& windows, const SoftDeviceOptions& options)
    : canvas_(canvas),
      windows_(windows),
      path_(options.path),
      frame_(options.path == RasterPath::Fast ? options.threads : 1, options.fill) {}

// The screen surface is asked for afresh on each call and not kept, so a null result has to be
// handled every time.
PixelSurface* SoftGraphicsDevice::Screen() { return primary_ ? windows_.SurfaceOf(kNoWindow) : nullptr; }

PixelSurface* SoftGraphicsDevice::BackBuffer() {
  auto& slot = surfaces_[Index(DeviceSurface::BackBuffer)];
  return slot ? &*slot : nullptr;
}

// Gives the surface without flushing, so back buffer pixels reached this way may lack held
// drawing. The primary has no slot of its own in surfaces_ and is looked up through Screen().
PixelSurface* SoftGraphicsDevice::Stored(DeviceSurface surface) {
  if (surface == DeviceSurface::Primary) return Screen();
  auto& slot = surfaces_[Index(surface)];
  return slot ? &*slot : nullptr;
}

void SoftGraphicsDevice::FlushHeld() {
  if (PixelSurface* back = BackBuffer()) frame_.Flush(*back);
}

PixelSurface* SoftGraphicsDevice::Surface(DeviceSurface surface) {
  if (surface == DeviceSurface::BackBuffer) FlushHeld();
  return Stored(surface);
}

DeviceResult SoftGraphicsDevice::CreatePrimarySurface() {
  if (!directDraw_ || windows_.SurfaceOf(kNoWindow) == nullptr) return kDeviceFailed;
  primary_ = true;
  return kDeviceOk;
}

DeviceResult SoftGraphicsDevice::GetPrimarySurfaceSize(SurfaceSize& size) {
  const PixelSurface* screen = Screen();
  if (screen == nullptr) return kDeviceFailed;
  size = {screen->width, screen->height};
  return kDeviceOk;
}

DeviceResult SoftGraphicsDevice::CreateBackBuffer(SurfaceSize size) {
  return CreateTexture(DeviceSurface::BackBuffer, size);
}

// Serves the back buffer as well as the textures. A failed allocation leaves the slot empty, not
// holding the earlier surface.
DeviceResult SoftGraphicsDevice::CreateTexture(DeviceSurface texture, SurfaceSize size) {
  if (!directDraw_ || texture == DeviceSurface::Primary || size.width <= 0 || size.height <= 0) return kDeviceFailed;
  if (texture == DeviceSurface::BackBuffer) {
    // Held draws were meant for the surface about to be replaced, so they are discarded, not
    // drawn.
    frame_.Drop();
  } else {
    FlushHeld();  // held draws may read the texture's pixels
  }
  try {
    surfaces_[Index(texture)].emplace(size.width, size.height);
    // Inside the try, so that running out of memory here also gives up the new surface and reports
    // failure.
    if (texture == DeviceSurface::BackBuffer && path_ == RasterPath::Fast) frame_.Fit(size.width, size.height);
  } catch (const std::bad_alloc&) {
    surfaces_[Index(texture)].reset();  // memory for a surface of that size is not there
    return kDeviceFailed;
  }
  // The new surface lives at the same address in its slot as the old one, so a pointer comparison
  // could not tell that the quads came from earlier pixels; the link is cut by hand.
  texelQuads_[Index(texture)].texture = nullptr;
  return kDeviceOk;
}

DeviceResult SoftGraphicsDevice::CreateDevice() {
  if (!direct3D_ || !surfaces_[Index(DeviceSurface::BackBuffer)]) return kDeviceFailed;
  DeviceMade();
  return kDeviceOk;
}

// Held work is settled before anything is freed: dropped when its target goes, drawn when
// something else does, since it may still need that.
void SoftGraphicsDevice::Release(DeviceObject object) {
  if (object == DeviceObject::BackBuffer) {
    frame_.Drop();
  } else {
    FlushHeld();  // it may read a texture that is going away
  }
  if (ReleaseFlag(object)) return;
  switch (object) {
    case DeviceObject::BackBuffer: surfaces_[Index(DeviceSurface::BackBuffer)].reset(); return;
    case DeviceObject::Device: device_ = false; return;
    case DeviceObject::GlowTexture: surfaces_[Index(DeviceSurface::GlowTexture)].reset(); return;
    case DeviceObject::NoiseTexture: surfaces_[Index(DeviceSurface::NoiseTexture)].reset(); return;
    case DeviceObject::LogoTexture: surfaces_[Index(DeviceSurface::LogoTexture)].reset(); return;
    default: return;  // flags
  }
}

DcHandle SoftGraphicsDevice::GetSurfaceDC(DeviceSurface surface) {
  FlushHeld();  // before GDI reads the back buffer or draws into a texture held draws read
  PixelSurface* pixels = Stored(surface);
  return pixels == nullptr ? 0 : canvas_.AttachSurface(*pixels);
}

void SoftGraphicsDevice::ReleaseSurfaceDC(DeviceSurface surface, DcHandle dc) {
  canvas_.DetachSurface(dc);
  // A texture is drawn once, at the start: index it now, so that frames never have to.
  if (surface != DeviceSurface::Primary && surface != DeviceSurface::BackBuffer && path_ == RasterPath::Fast) {
    if (const PixelSurface* texture = Stored(surface)) {
      // Later calls to For compare the pixels with the copy kept here and reuse the index while
      // they match.
      indexedTextures_[Index(surface)].For(*texture);
      MakeTexelQuads(*texture, texelQuads_[Index(surface)]);
    }
  }
  if (surface == DeviceSurface::Primary) windows_.SurfaceChanged(kNoWindow);
}

void SoftGraphicsDevice::ClearBackBuffer() {
  PixelSurface* back = BackBuffer();
  if (back == nullptr) return;
  if (path_ == RasterPath::Fast) {
    // Goes through the frame to stay in order with held draws; filling the pixels directly would
    // let earlier held triangles land on top of the clear.
    frame_.Clear(*back);
  } else {
    std::fill(back->pixels.begin(), back->pixels.end(), 0u);
  }
}

// A texture that is bound but was never created, or has been released, gives a null texture in the
// state.
RasterState SoftGraphicsDevice::DrawState() { return {states_, texture_ ? Stored(*texture_) : nullptr}; }

void SoftGraphicsDevice::Draw(PixelSurface& back, const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c,
                              const RasterState& state) {
  const TexelQuads* quads = texture_ ? &texelQuads_[Index(*texture_)] : nullptr;
  // The common case passes the raw vertices on; anything needing clipping is set up here, and may
  // become several triangles or none.
  if (path_ == RasterPath::Fast && Unclipped(back.width, back.height, a, b, c)) {
    frame_.UnclippedTriangle(back, a, b, c, state, quads);
    return;
  }
  TriangleSetups setups;
  const int count = SetUpTriangles(back.width, back.height, a, b, c, state, setups);
  for (int i = 0; i < count; ++i) {
    const TriangleSetup& triangle = setups[static_cast<std::size_t>(i)];
    if (path_ == RasterPath::Fast) {
      frame_.Triangle(back, triangle, quads);
    } else {
      FillReference(back, triangle, 0, back.height - 1);
    }
  }
}

// Any type but a strip is read as a list. Writing the bound as i + 2 < vertexCount keeps counts of
// 0 and 1 from wrapping below zero, and leaves out an incomplete last triangle: 7 list vertices
// give 2 triangles.
void SoftGraphicsDevice::DrawPrimitive(PrimitiveType type, std::uint32_t vertexFormat, const ScreenVertex* vertices,
                                       std::uint32_t vertexCount, std::uint32_t) {
  PixelSurface* back = BackBuffer();
  if (!device_ || back == nullptr || vertexFormat != kScreenVertexFormat) return;
  const RasterState state = DrawState();
  if (type == PrimitiveType::TriangleStrip) {
    // Every second triangle of a strip is turned round to keep the strip's winding.
    for (std::uint32_t i = 0; i + 2 < vertexCount; ++i) {
      if (i % 2 == 0) {
        Draw(*back, vertices[i], vertices[i + 1], vertices[i + 2], state);
      } else {
        // With four vertices the strip gives (0, 1, 2) and then (2, 1, 3), both turning the same
        // way, so culling treats them alike.
        Draw(*back, vertices[i + 1], vertices[i], vertices[i + 2], state);
      }
    }
    return;
  }
  for (std::uint32_t i = 0; i + 2 < vertexCount; i += 3) Draw(*back, vertices[i], vertices[i + 1], vertices[i + 2], state);
}

void SoftGraphicsDevice::DrawIndexedPrimitive(PrimitiveType type, std::uint32_t vertexFormat,
                                              const ScreenVertex* vertices, std::uint32_t vertexCount,
                                              const std::uint16_t* indices, std::uint32_t indexCount, std::uint32_t) {
  PixelSurface* held = BackBuffer();
  if (!device_ || held == nullptr || vertexFormat != kScreenVertexFormat || type != PrimitiveType::TriangleList) {
    return;
  }
  PixelSurface& back = *held;
  const RasterState state = DrawState();
  // Stays null, sending every triangle through Draw, on the reference path, without a texture, for
  // an unsupported state, or when the texture has more than 256 colours.
  const IndexedTexture* sprites =
      path_ == RasterPath::Fast && texture_ && state.texture != nullptr && SpriteStateSupported(state)
          ? indexedTextures_[Index(*texture_)].For(*state.texture)
          : nullptr;
  SpriteSetup sprite;
  // SetUpSprite reads four consecutive corners from the first index, hence the check that index +
  // 3 is within the vertices. When it refuses, the quad's two triangles go through Draw one after
  // the other.
  for (std::uint32_t i = 0; i + 2 < indexCount; i += 3) {
    // Both triangles of a sprite's quad at once, when the sprite path takes it.
    if (sprites != nullptr && i + 5 < indexCount && IsQuadIndices(indices + i) && indices[i] + 3u < vertexCount &&
        SetUpSprite(back.width, back.height, vertices + indices[i], *sprites, state, sprite)) {
      frame_.Sprite(back, sprite);
      // Together with the loop's own step this passes all six indices of the quad: from i = 0 to
      // 6.
      i += 3;
      continue;
    }
    // An index beyond the vertices skips its own triangle only; the rest of the list is still
    // drawn.
    if (indices[i] >= vertexCount || indices[i + 1] >= vertexCount || indices[i + 2] >= vertexCount) continue;
    Draw(back, vertices[indices[i]], vertices[indices[i + 1]], vertices[indices[i + 2]], state);
  }
}

void SoftGraphicsDevice::BlitToPrimary(const ScreenRect& destination) {
  PixelSurface* held = BackBuffer();
  const bool whole = held != nullptr && destination.left == 0 && destination.top == 0 &&
                     destination.right == held->width && destination.bottom == held->height;
  // The full-screen case, the whole back buffer onto the screen's top rows at
  // the same size: copied band by band with the rest of the frame, straight
  // into what the screen is shown from where it is exactly that size.
  if (whole && primary_) {
    if (const auto into = windows_.SurfaceForWholePicture(kNoWindow, held->width, held->height); into.surface) {
      // The copy is queued before the flush so that it runs along with the held drawing; the
      // window system is told only once the pixels are in place.
      frame_.Copy(*held, *into.surface, into.setBits);
      frame_.Flush(*held);
      windows_.SurfaceChanged(kNoWindow);
      return;
    }
  }
  PixelSurface* screen = Screen();
  // A taller screen is accepted, its lower rows left as they are; a different width needs the
  // scaling loop below.
  if (whole && screen != nullptr && screen->width == held->width && screen->height >= held->height) {
    frame_.Copy(*held, *screen);
    frame_.Flush(*held);
    windows_.SurfaceChanged(kNoWindow);
    return;
  }
  // Surface() flushes, so the loop below reads finished pixels.
  const PixelSurface* back = Surface(DeviceSurface::BackBuffer);
  // Worked out in 64 bits, as the difference of two extreme 32-bit edges would overflow.
  const std::int64_t width = std::int64_t{destination.right} - destination.left;
  const std::int64_t height = std::int64_t{destination.bottom} - destination.top;
  if (screen == nullptr || back == nullptr || width <= 0 || height <= 0) return;
  // Nearest source pixel for each destination pixel; same size is a plain copy.
  const std::int32_t top = std::max(destination.top, 0);
  const std::int32_t bottom = std::min(destination.bottom, screen->height);
  const std::int32_t left = std::max(destination.left, 0);
  const std::int32_t right = std::min(destination.right, screen->width);
  const bool sameWidth = width == back->width;
  for (std::int32_t y = top; y < bottom; ++y) {
    // Measured from the unclipped top, so rows cut off above the screen are skipped in the source
    // too. With top -50, height 200 and a 400-row back buffer, y = 0 reads row 50 * 400 / 200 =
    // 100, and the last row, 199, reads 398, still inside.
    const auto sourceY = static_cast<std::int32_t>((y - std::int64_t{destination.top}) * back->height / height);
    const std::uint32_t* source = back->Row(sourceY);
    std::uint32_t* row = screen->Row(y);
    if (sameWidth && left < right) {  // as wide as the back buffer: the row copied as it is
      // The offset drops columns clipped on the left: with destination.left at -10, copying starts
      // from source column 10. The test on left and right keeps a rectangle wholly beside the
      // screen from giving a reversed range.
      std::copy(source + (left - destination.left), source + (right - destination.left), row + left);
      continue;
    }
    for (std::int32_t x = left; x < right; ++x) {
      row[x] = source[(x - std::int64_t{destination.left}) * back->width / width];
    }
  }
  windows_.SurfaceChanged(kNoWindow);
}
