#pragma once
#include "platform/window_handle.h"
#include "render/projection.h"

class Canvas;
class GraphicsDevice;
class WindowSystem;

// Windows at least this tall (the full-screen saver) get a DirectDraw blit
// onto the screen; smaller ones (the preview) a GDI copy into the window.
inline constexpr int kBlitMinimumHeight = 400;

// Shows the finished back buffer in the window, choosing the way by the
// client height read anew each frame.
void PresentFrame(GraphicsDevice& device, WindowSystem& windows, Canvas& canvas, WindowHandle window,
                  ScreenSize screen);
