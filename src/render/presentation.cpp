/*
 * Copies the finished back buffer to the display, by a DirectDraw blit or through GDI, depending
 * on the window's current height.
 */
#include "render/presentation.h"

#include "platform/canvas.h"
#include "platform/graphics_device.h"
#include "platform/window_system.h"

void PresentFrame(GraphicsDevice& device, WindowSystem& windows, Canvas& canvas, WindowHandle window,
                  ScreenSize screen) {
  // If the call leaves the rectangle unfilled, its height is 0 and the GDI path is taken.
  WindowRect client{0, 0, 0, 0};
  windows.GetClientRect(window, client);
  if (client.bottom - client.top >= kBlitMinimumHeight) {
    device.BlitToPrimary({client.left, client.top, client.right, client.bottom});
    return;
  }
  const DcHandle backBuffer = device.GetSurfaceDC(DeviceSurface::BackBuffer);
  const DcHandle windowDc = canvas.GetDC(window);
  // Source and destination sizes are equal, so the scene is copied pixel for pixel, not fitted to
  // the client area.
  canvas.StretchBlt(windowDc, 0, 0, screen.width, screen.height, backBuffer, 0, 0, screen.width, screen.height);
  device.ReleaseSurfaceDC(DeviceSurface::BackBuffer, backBuffer);
  canvas.ReleaseDC(window, windowDc);
}
