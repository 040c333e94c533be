#pragma once
#include "platform/window_handle.h"

class Canvas;
class Clock;
class GraphicsDevice;
class WindowSystem;
struct Scene;

// Which of the device's objects exist; each is released only if present.
struct RenderDevice {
  bool directDraw = false;
  bool primarySurface = false;
  bool backBuffer = false;
  bool direct3D = false;
  bool device = false;
  bool glowTexture = false;
  bool noiseTexture = false;
  bool logoTexture = false;
};

// What the device start and the passes reach the platform through.
struct RenderPlatform {
  GraphicsDevice& device;
  WindowSystem& windows;
  Canvas& canvas;
};

// The DirectDraw object, the screen and a back buffer of the screen's size.
// A failing step shows its message box and requests the quit.
void StartDirectDraw(RenderDevice& render, RenderPlatform& platform, WindowHandle window);

// The three textures, the 3D device and its first render state, then
// ResetScene seeded with the tick count. Does nothing without DirectDraw.
// True when the device is ready for frames.
bool CreateTexturesAndDevice(RenderDevice& render, RenderPlatform& platform, Scene& scene, Clock& clock);

// After the screen changed size: the screen, the back buffer and the 3D
// device made again at the new size, the textures and the scene kept. A
// failing step shows the start's message for it and requests the quit.
// True when the device is ready for frames again.
bool ResizeRenderDevice(RenderDevice& render, RenderPlatform& platform);

// Releases the back buffer, the screen and DirectDraw, then posts the quit message.
void ReleaseSurfaces(RenderDevice& render, RenderPlatform& platform);

// The teardown at window destruction: textures, device, Direct3D, then the surfaces.
void StopRenderDevice(RenderDevice& render, RenderPlatform& platform);
