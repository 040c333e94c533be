/*
 * Keeps DCs and drawing objects in memory and draws through them into pixel surfaces. A drawing
 * call finds its DC by handle, scales its coordinates from the DC's units to pixels, asks Target
 * for the surface and leaves the pixels to the free functions of soft_canvas_drawing; the two
 * blits skip the scaling. Each object counts the DCs it is selected into: AddDc raises the counts,
 * SelectObject moves them, Deselect lowers them, and DeleteObject refuses while one is above zero.
 * A window DC remembers whether it drew, and ReleaseDC passes that on to the window surfaces.
 */
#include "platform/soft/canvas/soft_canvas.h"

#include "platform/dpi_scale.h"
#include "platform/soft/canvas/soft_canvas_drawing.h"

namespace {

// A seventeenth live DC still works, but makes the vector allocate and move its entries.
constexpr std::size_t kReservedDcs = 16;
constexpr std::int32_t kBackgroundOpaque = 2;                  // OPAQUE
// Already in pixel order: white reads the same with red and blue swapped, so it skips PixelOf.
constexpr std::uint32_t kOpaqueBackground = 0x00FFFFFF;        // a new DC's background colour
// 2^26 pixels, as in a bitmap of 8192 x 8192, take 256 MiB at four bytes each.
constexpr std::int64_t kLargestBitmap = std::int64_t{1} << 26;  // pixels

// Swaps red and blue, since a ColorRef has red in its lowest byte and a pixel has blue there:
// 0x00112233 becomes 0x00332211. The top byte is dropped.
std::uint32_t PixelOf(ColorRef colour) {
  return (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
}

}  // namespace

SoftCanvas::SoftCanvas(WindowSurfaces* windows) : SoftCanvas(FontLibrary::System(), windows) {}

SoftCanvas::SoftCanvas(FontLibrary& fonts, WindowSurfaces* windows) : fonts_(fonts), windows_(windows) {
  dcs_.reserve(kReservedDcs);
  // The stock objects must exist before the first DC, because AddDc selects them by handle and
  // looks them up with at(), which throws on a missing one.
  stockBitmap_ = AddObject(Kind::Bitmap, 0, true);
  objects_.at(stockBitmap_).bitmap = PixelSurface(1, 1);
  stockPen_ = AddObject(Kind::Pen, Rgb(0, 0, 0), true);
  stockBrush_ = AddObject(Kind::Brush, Rgb(255, 255, 255), true);
  stockFont_ = AddObject(Kind::Font, 0, true);
  // Only the request is filled in. The face is opened by FaceOf when text is first drawn or
  // measured with this font.
  FontRequest& system = objects_.at(stockFont_).request;
  system.height = 16;
  system.weight = kWeightBold;
}

SoftCanvas::~SoftCanvas() = default;

GdiObject SoftCanvas::AddObject(Object object) {
  // Objects and DCs share one rising counter, so a handle given back is not handed out again and a
  // stale one finds nothing. Counting starts above 0, which stands for failure or no object.
  const GdiObject handle = nextHandle_++;
  objects_.emplace(handle, std::move(object));
  return handle;
}

GdiObject SoftCanvas::AddObject(Kind kind, ColorRef colour, bool stock) {
  Object object;
  object.kind = kind;
  object.colour = colour;
  object.stock = stock;
  return AddObject(std::move(object));
}

DcHandle SoftCanvas::AddDc(DeviceContext dc) {
  // A memory DC needs some bitmap from the start, since Surface looks its bitmap up without a
  // check. The other kinds draw elsewhere and keep 0 here.
  dc.bitmap = dc.kind == DcKind::Memory ? stockBitmap_ : 0;
  dc.pen = stockPen_;
  dc.brush = stockBrush_;
  dc.font = stockFont_;
  for (GdiObject selected : {dc.bitmap, dc.pen, dc.brush, dc.font}) {
    if (selected != 0) ++objects_.at(selected).selections;
  }
  const DcHandle handle = nextHandle_++;
  // May move the whole vector, so a pointer got from FindDc must not be used after a DC is added.
  dcs_.emplace_back(handle, dc);
  return handle;
}

SoftCanvas::DeviceContext* SoftCanvas::FindDc(DcHandle dc) {
  for (auto& [handle, context] : dcs_) {
    if (handle == dc) return &context;
  }
  return nullptr;
}

void SoftCanvas::RemoveDc(DcHandle dc) {
  for (auto& entry : dcs_) {
    if (entry.first != dc) continue;
    // The last entry fills the gap, so removal shifts nothing but the order of DCs is not kept.
    // Pointers from FindDc to either entry no longer mean the same DC.
    entry = std::move(dcs_.back());
    dcs_.pop_back();
    return;
  }
}

// The pointer stays good while other objects are added, as an unordered_map does not move its
// elements; it ends when this object is erased.
SoftCanvas::Object* SoftCanvas::FindObject(GdiObject object) {
  auto found = objects_.find(object);
  return found == objects_.end() ? nullptr : &found->second;
}

GdiObject& SoftCanvas::Slot(DeviceContext& dc, Kind kind) {
  switch (kind) {
    case Kind::Bitmap: return dc.bitmap;
    case Kind::Pen: return dc.pen;
    case Kind::Brush: return dc.brush;
    case Kind::Font: break;
  }
  return dc.font;
}

// Must run before RemoveDc, which overwrites or drops the entry `dc` refers to. The bitmap handle
// 0 of a window or attached DC finds no object and is passed over.
void SoftCanvas::Deselect(DeviceContext& dc) {
  for (GdiObject selected : {dc.bitmap, dc.pen, dc.brush, dc.font}) {
    if (Object* object = FindObject(selected)) --object->selections;
  }
}

// A window's surface is asked for anew on each call and not kept in the DC.
PixelSurface* SoftCanvas::Surface(const DeviceContext& dc) {
  switch (dc.kind) {
    case DcKind::Memory: return &objects_.at(dc.bitmap).bitmap;
    case DcKind::Attached: return dc.attached;
    case DcKind::Window: break;
  }
  return windows_ != nullptr ? windows_->SurfaceOf(dc.window) : nullptr;
}

PixelSurface* SoftCanvas::Target(DeviceContext& dc) {
  PixelSurface* surface = Surface(dc);
  // Set as soon as a surface is handed out, even if clipping then leaves no pixel to change.
  // ReleaseDC reads it.
  if (surface != nullptr) dc.drew = true;
  return surface;
}

// The face of a font as a DC of the given dpi realizes it: its height and
// width scaled as the DC's points are.
const TextFace* SoftCanvas::FaceOf(Object& font, std::int32_t dpi) {
  // One face is kept per font, for the dpi last used; DCs of different dpi sharing a font make it
  // reopen at each change. A failed opening is remembered too, and not tried again at the same
  // dpi. The pointer returned lasts until the font is reopened or deleted.
  if (font.faceDpi != dpi) {
    FontRequest scaled = font.request;
    // The stored request has its face cleared by CreateFont; the name lives in the object's own
    // string.
    scaled.face = font.faceName;
    scaled.height = ScaleToDpi(scaled.height, dpi);
    scaled.width = ScaleToDpi(scaled.width, dpi);
    font.face = fonts_.Open(scaled);
    font.faceDpi = dpi;
  }
  return font.face.get();
}

DcHandle SoftCanvas::AttachSurface(PixelSurface& surface) {
  DeviceContext dc;
  dc.kind = DcKind::Attached;
  dc.attached = &surface;
  return AddDc(dc);
}

void SoftCanvas::DetachSurface(DcHandle handle) {
  DeviceContext* dc = FindDc(handle);
  // Window and memory DCs are refused here; they go back through ReleaseDC and DeleteDC.
  if (dc == nullptr || dc->kind != DcKind::Attached) return;
  Deselect(*dc);
  RemoveDc(handle);
}

std::size_t SoftCanvas::LiveObjectCount() const {
  std::size_t count = dcs_.size();
  for (const auto& [handle, object] : objects_) count += object.stock ? 0 : 1;
  return count;
}

DcHandle SoftCanvas::GetDC(WindowHandle window) {
  DeviceContext dc;
  dc.kind = DcKind::Window;
  dc.window = window;
  return AddDc(dc);
}

void SoftCanvas::ReleaseDC(WindowHandle window, DcHandle handle) {
  DeviceContext* dc = FindDc(handle);
  if (dc == nullptr || dc->kind != DcKind::Window || dc->window != window) return;
  // Read now, because RemoveDc invalidates `dc`. The surfaces are told only once the DC is gone.
  const bool drew = dc->drew;
  Deselect(*dc);
  RemoveDc(handle);
  if (drew && windows_ != nullptr) windows_->SurfaceChanged(window);
}

DcHandle SoftCanvas::CreateCompatibleDC(DcHandle dc) {
  // 0 is accepted as no reference DC. A real one is only checked for existence: the new DC takes
  // neither its scale nor its selected objects.
  if (dc != 0 && FindDc(dc) == nullptr) return 0;
  return AddDc(DeviceContext{});
}

bool SoftCanvas::DeleteDC(DcHandle handle) {
  DeviceContext* dc = FindDc(handle);
  if (dc == nullptr || dc->kind != DcKind::Memory) return false;
  // The bitmap that was selected stays alive, and can now be deleted or selected into another DC.
  Deselect(*dc);
  RemoveDc(handle);
  return true;
}

GdiObject SoftCanvas::CreateCompatibleBitmap(DcHandle dc, std::int32_t width, std::int32_t height) {
  if (FindDc(dc) == nullptr || width <= 0 || height <= 0) return 0;
  // Widened before multiplying: 65536 x 65536 does not fit in 32 bits.
  if (static_cast<std::int64_t>(width) * height > kLargestBitmap) return 0;
  const GdiObject bitmap = AddObject(Kind::Bitmap, 0, false);
  objects_.at(bitmap).bitmap = PixelSurface(width, height);
  return bitmap;
}

GdiObject SoftCanvas::CreatePen(std::int32_t style, std::int32_t, ColorRef colour) {
  if (style != kPenSolid) return 0;
  return AddObject(Kind::Pen, colour, false);
}

GdiObject SoftCanvas::CreateSolidBrush(ColorRef colour) { return AddObject(Kind::Brush, colour, false); }

GdiObject SoftCanvas::CreateFont(const FontRequest& request) {
  const GdiObject font = AddObject(Kind::Font, 0, false);
  Object& object = objects_.at(font);
  object.request = request;
  // Copied into the object, so the caller's name need not outlive the call.
  object.faceName = request.face;
  object.request.face = {};
  // Opened now, so that a face that nothing stands in for is told at once.
  FaceOf(object, kLayoutDpi);
  // The handle is returned even when no face was found; TextOut then draws nothing and TextExtent
  // gives 0.
  return font;
}

GdiObject SoftCanvas::SelectObject(DcHandle handle, GdiObject selected) {
  DeviceContext* dc = FindDc(handle);
  Object* object = FindObject(selected);
  if (dc == nullptr || object == nullptr) return 0;
  // A bitmap goes only into a memory DC and into one at a time. The stock bitmap is exempt, as
  // every new memory DC holds it.
  if (object->kind == Kind::Bitmap && (dc->kind != DcKind::Memory || (!object->stock && object->selections > 0))) {
    return 0;
  }
  GdiObject& slot = Slot(*dc, object->kind);
  const GdiObject previous = slot;
  if (previous == selected) return previous;
  // `previous` always exists: only memory DCs get here with a bitmap, the other slots are filled
  // by AddDc, and a selected object cannot be deleted.
  --objects_.at(previous).selections;
  ++object->selections;
  slot = selected;
  return previous;
}

bool SoftCanvas::DeleteObject(GdiObject handle) {
  Object* object = FindObject(handle);
  // This refusal is what lets the drawing methods look up a DC's pen, brush and font with at() and
  // no check.
  if (object == nullptr || object->stock || object->selections > 0) return false;
  objects_.erase(handle);
  return true;
}

ColorRef SoftCanvas::SetTextColor(DcHandle handle, ColorRef colour) {
  DeviceContext* dc = FindDc(handle);
  if (dc == nullptr) return 0xFFFFFFFF;  // CLR_INVALID
  const ColorRef previous = dc->textColour;
  dc->textColour = colour;
  return previous;
}

std::int32_t SoftCanvas::SetBkMode(DcHandle handle, std::int32_t mode) {
  DeviceContext* dc = FindDc(handle);
  if (dc == nullptr || (mode != kBackgroundTransparent && mode != kBackgroundOpaque)) return 0;
  const std::int32_t previous = dc->backgroundMode;
  dc->backgroundMode = mode;
  return previous;
}

void SoftCanvas::Rectangle(DcHandle handle, std::int32_t left, std::int32_t top, std::int32_t right,
                           std::int32_t bottom) {
  DeviceContext* dc = FindDc(handle);
  if (dc == nullptr) return;
  if (PixelSurface* surface = Target(*dc)) {
    // Each edge is scaled by itself, not the width, so rectangles that share an edge in DC units
    // share it in pixels too. The outline stays one pixel wide at any scale.
    OutlineAndFill(*surface, ScaleToDpi(left, dc->dpi), ScaleToDpi(top, dc->dpi), ScaleToDpi(right, dc->dpi),
                   ScaleToDpi(bottom, dc->dpi), PixelOf(objects_.at(dc->pen).colour),
                   PixelOf(objects_.at(dc->brush).colour));
  }
}

void SoftCanvas::FillRect(DcHandle handle, std::int32_t left, std::int32_t top, std::int32_t right,
                          std::int32_t bottom, GdiObject brush) {
  DeviceContext* dc = FindDc(handle);
  Object* fill = FindObject(brush);
  // Checked before Target, so a call with a wrong handle does not mark the DC as drawn.
  if (dc == nullptr || fill == nullptr || fill->kind != Kind::Brush) return;
  if (PixelSurface* surface = Target(*dc)) {
    FillPixels(*surface, ScaleToDpi(left, dc->dpi), ScaleToDpi(top, dc->dpi), ScaleToDpi(right, dc->dpi),
               ScaleToDpi(bottom, dc->dpi), PixelOf(fill->colour));
  }
}

void SoftCanvas::MoveTo(DcHandle handle, std::int32_t x, std::int32_t y) {
  if (DeviceContext* dc = FindDc(handle)) {
    // Kept in pixels, so a later SetScale does not move the current position.
    dc->x = ScaleToDpi(x, dc->dpi);
    dc->y = ScaleToDpi(y, dc->dpi);
  }
}

void SoftCanvas::LineTo(DcHandle handle, std::int32_t x, std::int32_t y) {
  DeviceContext* dc = FindDc(handle);
  if (dc == nullptr) return;
  x = ScaleToDpi(x, dc->dpi);
  y = ScaleToDpi(y, dc->dpi);
  if (PixelSurface* surface = Target(*dc)) DrawLine(*surface, dc->x, dc->y, x, y, PixelOf(objects_.at(dc->pen).colour));
  // The position moves on even when there was no surface to draw into.
  dc->x = x;
  dc->y = y;
}

void SoftCanvas::SetPixel(DcHandle handle, std::int32_t x, std::int32_t y, ColorRef colour) {
  DeviceContext* dc = FindDc(handle);
  if (dc == nullptr) return;
  x = ScaleToDpi(x, dc->dpi);
  y = ScaleToDpi(y, dc->dpi);
  if (PixelSurface* surface = Target(*dc)) {
    // One device pixel whatever the scale. The ends are widened so that adding 1 cannot overflow
    // at the largest coordinate.
    FillPixels(*surface, x, y, static_cast<std::int64_t>(x) + 1, static_cast<std::int64_t>(y) + 1, PixelOf(colour));
  }
}

void SoftCanvas::TextOut(DcHandle handle, std::int32_t x, std::int32_t y, std::string_view text) {
  DeviceContext* dc = FindDc(handle);
  if (dc == nullptr) return;
  const TextFace* face = FaceOf(objects_.at(dc->font), dc->dpi);
  if (face == nullptr) return;
  PixelSurface* surface = Target(*dc);
  if (surface == nullptr) return;
  x = ScaleToDpi(x, dc->dpi);
  y = ScaleToDpi(y, dc->dpi);
  // The box goes down before the letters, which it would otherwise cover.
  if (dc->backgroundMode == kBackgroundOpaque) {
    FillPixels(*surface, x, y, static_cast<std::int64_t>(x) + TextWidth(*face, text),
               static_cast<std::int64_t>(y) + CellHeight(*face), kOpaqueBackground);
  }
  DrawText(*surface, *face, x, y, text, PixelOf(dc->textColour));
}

std::int32_t SoftCanvas::TextExtent(DcHandle handle, std::string_view text) {
  DeviceContext* dc = FindDc(handle);
  if (dc == nullptr) return 0;
  const TextFace* face = FaceOf(objects_.at(dc->font), dc->dpi);
  if (face == nullptr) return 0;
  // Back in the DC's own units, rounded.
  const std::int64_t pixels = TextWidth(*face, text);
  // Adding half the divisor rounds to nearest. With a layout dpi of 96 and a DC at 144, 100 pixels
  // give (19200 + 144) / 288 = 67.
  return static_cast<std::int32_t>((2 * pixels * kLayoutDpi + dc->dpi) / (std::int64_t{2} * dc->dpi));
}

void SoftCanvas::SetScale(DcHandle handle, std::int32_t dpi) {
  // Zero must stay out: TextExtent divides by the dpi, and FaceOf takes 0 to mean a font not yet
  // opened.
  if (DeviceContext* dc = FindDc(handle); dc != nullptr && dpi > 0) dc->dpi = dpi;
}

bool SoftCanvas::CopyEnds(DcHandle destination, DcHandle source, PixelSurface*& to, const PixelSurface*& from) {
  DeviceContext* toDc = FindDc(destination);
  DeviceContext* fromDc = FindDc(source);
  if (toDc == nullptr || fromDc == nullptr) return false;
  // The source is fetched with Surface, not Target, so being read from does not mark it as drawn.
  from = Surface(*fromDc);
  to = Target(*toDc);
  return from != nullptr && to != nullptr;
}

void SoftCanvas::BitBlt(DcHandle destination, std::int32_t x, std::int32_t y, std::int32_t width,
                        std::int32_t height, DcHandle source, std::int32_t sourceX, std::int32_t sourceY) {
  PixelSurface* to = nullptr;
  const PixelSurface* from = nullptr;
  // Unlike the drawing calls above, copies take their coordinates as pixels; neither DC's dpi is
  // applied.
  if (CopyEnds(destination, source, to, from)) CopyPixels(*to, x, y, width, height, *from, sourceX, sourceY);
}

void SoftCanvas::StretchBlt(DcHandle destination, std::int32_t x, std::int32_t y, std::int32_t width,
                            std::int32_t height, DcHandle source, std::int32_t sourceX, std::int32_t sourceY,
                            std::int32_t sourceWidth, std::int32_t sourceHeight) {
  PixelSurface* to = nullptr;
  const PixelSurface* from = nullptr;
  if (CopyEnds(destination, source, to, from)) {
    StretchPixels(*to, x, y, width, height, *from, sourceX, sourceY, sourceWidth, sourceHeight);
  }
}
