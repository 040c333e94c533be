/*
 * Checks how a SoftCanvas keeps its handles: what is selected into which DC, what may be deleted
 * when, and what counts as live. A DC comes from CreateCompatibleDC, GetDC or AttachSurface and
 * goes back through the matching DeleteDC, ReleaseDC or DetachSurface. For a window's DC the
 * canvas draws into the surface that TestWindows supplies and tells it on release if the window
 * was drawn on. Refusals show as a 0 handle or false.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/soft/canvas/soft_canvas.h"

namespace {

// Windows whose surfaces a test holds, recording what the canvas tells.
struct TestWindows : WindowSurfaces {
  // Null for a window the test gave no surface. The pointer goes straight into the map, so what
  // the canvas draws can be read from surfaces afterwards; std::map keeps it valid when other
  // windows are added.
  PixelSurface* SurfaceOf(WindowHandle window) override {
    auto found = surfaces.find(window);
    return found == surfaces.end() ? nullptr : &found->second;
  }
  void SurfaceChanged(WindowHandle window) override { changed.push_back(window); }

  std::map<WindowHandle, PixelSurface> surfaces;
  std::vector<WindowHandle> changed;
};

TEST(CanvasObjects, SelectObjectReturnsThePreviousObjectOfTheSameKind) {
  SoftCanvas canvas;
  const DcHandle dc = canvas.CreateCompatibleDC(0);
  const GdiObject pen = canvas.CreatePen(kPenSolid, 0, Rgb(1, 2, 3));
  const GdiObject brush = canvas.CreateSolidBrush(Rgb(4, 5, 6));
  // The pen and the brush each displace their own kind, so the two stock handles returned are
  // different and non-zero; selecting them back hands out the test's own pen and brush.
  const GdiObject stockPen = canvas.SelectObject(dc, pen);
  const GdiObject stockBrush = canvas.SelectObject(dc, brush);
  EXPECT_NE(stockPen, 0u);
  EXPECT_NE(stockBrush, 0u);
  EXPECT_NE(stockPen, stockBrush);
  EXPECT_EQ(canvas.SelectObject(dc, stockPen), pen);
  EXPECT_EQ(canvas.SelectObject(dc, stockBrush), brush);
  EXPECT_TRUE(canvas.DeleteObject(pen));
  EXPECT_TRUE(canvas.DeleteObject(brush));
  EXPECT_TRUE(canvas.DeleteDC(dc));
}

TEST(CanvasObjects, SelectedAndStockObjectsCannotBeDeleted) {
  SoftCanvas canvas;
  const DcHandle dc = canvas.CreateCompatibleDC(0);
  const GdiObject bitmap = canvas.CreateCompatibleBitmap(dc, 4, 4);
  const GdiObject stockBitmap = canvas.SelectObject(dc, bitmap);
  EXPECT_FALSE(canvas.DeleteObject(bitmap));
  EXPECT_FALSE(canvas.DeleteObject(stockBitmap));
  // A bitmap lives in one DC at a time.
  const DcHandle other = canvas.CreateCompatibleDC(dc);
  // Refused with 0 because dc still holds the bitmap; once dc has taken its stock bitmap back, the
  // delete succeeds.
  EXPECT_EQ(canvas.SelectObject(other, bitmap), 0u);
  canvas.SelectObject(dc, stockBitmap);
  EXPECT_TRUE(canvas.DeleteObject(bitmap));
  EXPECT_FALSE(canvas.DeleteObject(bitmap));  // gone already
  EXPECT_TRUE(canvas.DeleteDC(other));
  EXPECT_TRUE(canvas.DeleteDC(dc));
}

TEST(CanvasObjects, DeletingADcLetsGoOfWhatWasSelectedIntoIt) {
  SoftCanvas canvas;
  const DcHandle dc = canvas.CreateCompatibleDC(0);
  const GdiObject bitmap = canvas.CreateCompatibleBitmap(dc, 2, 2);
  canvas.SelectObject(dc, bitmap);
  // The bitmap is still selected here; deleting the DC has to release it, or the next delete would
  // be refused.
  EXPECT_TRUE(canvas.DeleteDC(dc));
  EXPECT_TRUE(canvas.DeleteObject(bitmap));
}

TEST(CanvasObjects, LiveObjectsAreCountedUntilGivenBack) {
  TestWindows windows;
  SoftCanvas canvas(&windows);
  EXPECT_EQ(canvas.LiveObjectCount(), 0u);
  PixelSurface surface(2, 2);
  const DcHandle window = canvas.GetDC(7);
  const DcHandle memory = canvas.CreateCompatibleDC(window);
  const DcHandle attached = canvas.AttachSurface(surface);
  const GdiObject objects[] = {
      canvas.CreateCompatibleBitmap(memory, 3, 3),
      canvas.CreatePen(kPenSolid, 0, 0),
      canvas.CreateSolidBrush(0),
      canvas.CreateFont(FontRequest{.height = 16, .face = "DejaVu Sans"}),
  };
  // Three DCs and four objects. Once the objects, the attached DC and the memory DC are gone, the
  // window's DC is the one left until ReleaseDC.
  EXPECT_EQ(canvas.LiveObjectCount(), 7u);
  for (GdiObject object : objects) EXPECT_TRUE(canvas.DeleteObject(object));
  canvas.DetachSurface(attached);
  EXPECT_TRUE(canvas.DeleteDC(memory));
  EXPECT_FALSE(canvas.DeleteDC(window));  // a window's DC is released, not deleted
  EXPECT_EQ(canvas.LiveObjectCount(), 1u);
  canvas.ReleaseDC(7, window);
  EXPECT_EQ(canvas.LiveObjectCount(), 0u);
}

TEST(CanvasObjects, BitmapsOfNoSizeOrOfAnUnknownDcAreRefused) {
  SoftCanvas canvas;
  const DcHandle dc = canvas.CreateCompatibleDC(0);
  EXPECT_EQ(canvas.CreateCompatibleBitmap(dc, 0, 5), 0u);
  EXPECT_EQ(canvas.CreateCompatibleBitmap(dc, 5, -1), 0u);
  // 65536 x 65536 is 2^32 pixels, a product that wraps to 0 in 32 bits.
  EXPECT_EQ(canvas.CreateCompatibleBitmap(dc, 1 << 16, 1 << 16), 0u);
  EXPECT_EQ(canvas.CreateCompatibleBitmap(dc + 1000, 5, 5), 0u);
  EXPECT_TRUE(canvas.DeleteDC(dc));
  EXPECT_EQ(canvas.LiveObjectCount(), 0u);
}

TEST(CanvasObjects, AMemoryDcDrawsIntoItsSelectedBitmap) {
  TestWindows windows;
  windows.surfaces.emplace(5, PixelSurface(4, 3));
  SoftCanvas canvas(&windows);
  const DcHandle window = canvas.GetDC(5);
  const DcHandle memory = canvas.CreateCompatibleDC(window);
  const GdiObject bitmap = canvas.CreateCompatibleBitmap(window, 4, 3);
  const GdiObject stock = canvas.SelectObject(memory, bitmap);
  canvas.SetPixel(memory, 2, 1, Rgb(9, 9, 9));
  EXPECT_EQ(windows.surfaces.at(5).Row(1)[2], 0u);  // not on the window yet
  canvas.BitBlt(window, 0, 0, 4, 3, memory, 0, 0);
  EXPECT_EQ(windows.surfaces.at(5).Row(1)[2], 0x090909u);
  canvas.SelectObject(memory, stock);
  canvas.DeleteObject(bitmap);
  canvas.DeleteDC(memory);
  canvas.ReleaseDC(5, window);
}

TEST(CanvasObjects, ReleasingAWindowDcThatDrewTellsTheWindowSystem) {
  TestWindows windows;
  windows.surfaces.emplace(5, PixelSurface(4, 3));
  SoftCanvas canvas(&windows);
  const DcHandle idle = canvas.GetDC(5);
  canvas.MoveTo(idle, 1, 1);  // moving the pen draws nothing
  canvas.ReleaseDC(5, idle);
  EXPECT_TRUE(windows.changed.empty());

  const DcHandle drawing = canvas.GetDC(5);
  canvas.SetPixel(drawing, 0, 0, Rgb(1, 1, 1));
  EXPECT_TRUE(windows.changed.empty());
  // The window system is told at release and not at the drawing call: changed is still empty after
  // SetPixel and holds window 5 once afterwards.
  canvas.ReleaseDC(5, drawing);
  EXPECT_EQ(windows.changed, std::vector<WindowHandle>{5});
  EXPECT_EQ(windows.surfaces.at(5).Row(0)[0], 0x010101u);
}

TEST(CanvasObjects, AWindowWithoutASurfaceSwallowsDrawing) {
  TestWindows windows;
  SoftCanvas canvas(&windows);
  // The map has no window 99, so SurfaceOf gives null. GetDC still hands out a DC, drawing on it
  // has no effect, and its release reports no change.
  const DcHandle dc = canvas.GetDC(99);
  canvas.Rectangle(dc, 0, 0, 10, 10);
  canvas.TextOut(dc, 0, 0, "x");
  canvas.ReleaseDC(99, dc);
  EXPECT_TRUE(windows.changed.empty());
  EXPECT_EQ(canvas.LiveObjectCount(), 0u);
}

TEST(CanvasObjects, UnknownHandlesAreRefusedWithoutHarm) {
  SoftCanvas canvas;
  EXPECT_EQ(canvas.SelectObject(12345, 12346), 0u);
  EXPECT_FALSE(canvas.DeleteObject(12345));
  EXPECT_FALSE(canvas.DeleteDC(12345));
  // For these calls it is enough that they return and leave no live object behind.
  canvas.Rectangle(12345, 0, 0, 5, 5);
  canvas.BitBlt(12345, 0, 0, 5, 5, 12346, 0, 0);
  canvas.ReleaseDC(1, 12345);
  canvas.DetachSurface(12345);
  EXPECT_EQ(canvas.LiveObjectCount(), 0u);
}

}  // namespace
