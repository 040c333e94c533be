#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/canvas.h"
#include "platform/soft/surface/pixel_surface.h"
#include "platform/soft/canvas/text.h"
#include "platform/soft/surface/window_surfaces.h"

// The GDI subset drawn in software into X8R8G8B8 surfaces. Pens are solid
// and one pixel wide whatever their width; brushes are solid. A new DC holds
// the stock objects (a 1 x 1 bitmap, a black pen, a white brush, a bold
// system font), black text and an opaque white text background. An object
// cannot be deleted while it is selected into a DC, nor a stock object ever.
class SoftCanvas final : public Canvas {
 public:
  // Window DCs draw into `windows`' surfaces; without it they draw nowhere.
  explicit SoftCanvas(WindowSurfaces* windows = nullptr);
  SoftCanvas(FontLibrary& fonts, WindowSurfaces* windows);
  ~SoftCanvas() override;
  SoftCanvas(const SoftCanvas&) = delete;
  SoftCanvas& operator=(const SoftCanvas&) = delete;

  // A DC that draws straight into `surface`, which must outlive it.
  DcHandle AttachSurface(PixelSurface& surface);
  void DetachSurface(DcHandle dc);

  // DCs, bitmaps, pens, brushes and fonts made and not yet given back.
  std::size_t LiveObjectCount() const;

  DcHandle GetDC(WindowHandle window) override;
  void ReleaseDC(WindowHandle window, DcHandle dc) override;
  DcHandle BeginPaint(WindowHandle window) override { return GetDC(window); }
  void EndPaint(WindowHandle window, DcHandle dc) override { ReleaseDC(window, dc); }
  DcHandle CreateCompatibleDC(DcHandle dc) override;
  bool DeleteDC(DcHandle dc) override;

  GdiObject CreateCompatibleBitmap(DcHandle dc, std::int32_t width, std::int32_t height) override;
  GdiObject CreatePen(std::int32_t style, std::int32_t width, ColorRef colour) override;
  GdiObject CreateSolidBrush(ColorRef colour) override;
  GdiObject CreateFont(const FontRequest& request) override;
  GdiObject SelectObject(DcHandle dc, GdiObject object) override;
  bool DeleteObject(GdiObject object) override;

  ColorRef SetTextColor(DcHandle dc, ColorRef colour) override;
  std::int32_t SetBkMode(DcHandle dc, std::int32_t mode) override;

  void Rectangle(DcHandle dc, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) override;
  void FillRect(DcHandle dc, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                GdiObject brush) override;
  void MoveTo(DcHandle dc, std::int32_t x, std::int32_t y) override;
  void LineTo(DcHandle dc, std::int32_t x, std::int32_t y) override;
  void SetPixel(DcHandle dc, std::int32_t x, std::int32_t y, ColorRef colour) override;
  void TextOut(DcHandle dc, std::int32_t x, std::int32_t y, std::string_view text) override;
  std::int32_t TextExtent(DcHandle dc, std::string_view text) override;
  void SetScale(DcHandle dc, std::int32_t dpi) override;

  void BitBlt(DcHandle destination, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
              DcHandle source, std::int32_t sourceX, std::int32_t sourceY) override;
  void StretchBlt(DcHandle destination, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                  DcHandle source, std::int32_t sourceX, std::int32_t sourceY, std::int32_t sourceWidth,
                  std::int32_t sourceHeight) override;

 private:
  enum class Kind { Bitmap, Pen, Brush, Font };
  struct Object {
    Kind kind = Kind::Pen;
    bool stock = false;
    int selections = 0;
    ColorRef colour = 0;                    // pen, brush
    PixelSurface bitmap;                    // bitmap
    // Font: the request (its face named by faceName) and the face that
    // stands in for it at faceDpi; none when no font stands in.
    FontRequest request;
    std::string faceName;
    std::shared_ptr<const TextFace> face;
    std::int32_t faceDpi = 0;  // 0 until opened
  };
  enum class DcKind { Memory, Window, Attached };
  struct DeviceContext {
    DcKind kind = DcKind::Memory;
    WindowHandle window = kNoWindow;
    PixelSurface* attached = nullptr;
    GdiObject bitmap = 0;
    GdiObject pen = 0;
    GdiObject brush = 0;
    GdiObject font = 0;
    ColorRef textColour = 0;
    std::int32_t backgroundMode = 2;  // OPAQUE
    std::int32_t x = 0;  // the current position, in pixels
    std::int32_t y = 0;
    std::int32_t dpi = 96;
    bool drew = false;
  };

  GdiObject AddObject(Object object);
  GdiObject AddObject(Kind kind, ColorRef colour, bool stock);
  DcHandle AddDc(DeviceContext dc);
  DeviceContext* FindDc(DcHandle dc);
  void RemoveDc(DcHandle dc);
  Object* FindObject(GdiObject object);
  GdiObject& Slot(DeviceContext& dc, Kind kind);
  void Deselect(DeviceContext& dc);
  // The surface a DC shows, or nullptr.
  PixelSurface* Surface(const DeviceContext& dc);
  // The same, for drawing into: marks the DC as having drawn.
  PixelSurface* Target(DeviceContext& dc);
  // A copy's two surfaces, the destination marked as drawn; false when either DC shows none.
  bool CopyEnds(DcHandle destination, DcHandle source, PixelSurface*& to, const PixelSurface*& from);
  const TextFace* FaceOf(Object& font, std::int32_t dpi);

  FontLibrary& fonts_;
  WindowSurfaces* windows_;
  std::uintptr_t nextHandle_ = 0x100;
  std::unordered_map<GdiObject, Object> objects_;
  // Few DCs live at once; a reserved vector keeps taking and giving back a
  // DC free of allocation while frames run.
  std::vector<std::pair<DcHandle, DeviceContext>> dcs_;
  GdiObject stockBitmap_;
  GdiObject stockPen_;
  GdiObject stockBrush_;
  GdiObject stockFont_;
};
