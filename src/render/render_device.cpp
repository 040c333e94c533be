/*
 * Creates, resizes and tears down the DirectDraw and Direct3D objects, and paints the three
 * textures through GDI. The start runs in two stages: StartDirectDraw makes the screen and back
 * buffer, then CreateTexturesAndDevice adds the textures and the 3D device. The flags in
 * RenderDevice link the stages: each is set once its object exists and cleared on release, so
 * teardown works after a start that stopped at any point. Failures end in a posted quit message,
 * and a failed surface step also releases DirectDraw, which makes the second stage return at once.
 */
#include "render/render_device.h"

#include <string_view>

#include "platform/canvas.h"
#include "platform/clock.h"
#include "platform/graphics_device.h"
#include "platform/messages.h"
#include "platform/window_system.h"
#include "render/blend_presets.h"
#include "render/texture_images.h"
#include "sim/scene.h"

namespace {

constexpr std::string_view kDirectDrawTitle = "Y-SP2";
constexpr std::string_view kDeviceTitle = "Y-SkyPetals2";

void Report(RenderPlatform& platform, std::string_view text, std::string_view title) {
  platform.windows.MessageBox(kNoWindow, text, title, msg::kMbOk);
}

// Clearing the flag makes a second call for the same object do nothing, so the failure path and
// the later teardown can both run.
void ReleaseIfPresent(RenderPlatform& platform, bool& present, DeviceObject object) {
  if (!present) return;
  platform.device.Release(object);
  present = false;
}

// Draws an image into a screen-compatible memory bitmap and copies it onto the texture.
template <typename DrawImage>
void FillTexture(RenderPlatform& platform, DeviceSurface texture, std::int32_t size, DrawImage drawImage) {
  Canvas& canvas = platform.canvas;
  const DcHandle screen = canvas.GetDC(kNoWindow);
  const DcHandle memory = canvas.CreateCompatibleDC(screen);
  // Made compatible with the screen, not with the memory context: a new memory context holds a
  // monochrome bitmap, and a bitmap matched to it would lose the colours.
  const GdiObject bitmap = canvas.CreateCompatibleBitmap(screen, size, size);
  const GdiObject previousBitmap = canvas.SelectObject(memory, bitmap);
  // The image is drawn in full before the texture's context is taken, so the surface is held only
  // for the one copy.
  const ImageObjects objects = drawImage(memory);

  const DcHandle surface = platform.device.GetSurfaceDC(texture);
  canvas.BitBlt(surface, 0, 0, size, size, memory, 0, 0);
  platform.device.ReleaseSurfaceDC(texture, surface);

  // GDI objects must not be deleted while selected, so the old bitmap and font go back into the
  // context before the deletions below. The brush was only passed to a fill, never selected, and
  // needs no such step.
  canvas.SelectObject(memory, previousBitmap);
  if (objects.font != 0) canvas.SelectObject(memory, objects.previousFont);
  canvas.DeleteObject(bitmap);
  if (objects.font != 0) canvas.DeleteObject(objects.font);
  if (objects.brush != 0) canvas.DeleteObject(objects.brush);
  canvas.DeleteDC(memory);
  canvas.ReleaseDC(kNoWindow, screen);
}

// The message box comes first; ReleaseSurfaces then drops whatever exists so far and posts the
// quit.
void FailDirectDrawStep(RenderDevice& render, RenderPlatform& platform, std::string_view text) {
  Report(platform, text, kDirectDrawTitle);
  ReleaseSurfaces(render, platform);
}

// The primary surface and a back buffer of its size.
bool MakeScreenAndBackBuffer(RenderDevice& render, RenderPlatform& platform) {
  GraphicsDevice& device = platform.device;
  if (device.CreatePrimarySurface() != kDeviceOk) {
    FailDirectDrawStep(render, platform, "画面のデータ利用禁止みたい");
    return false;
  }
  // Set before the size query, so that a failure there releases the primary surface too.
  render.primarySurface = true;
  SurfaceSize screen{0, 0};
  if (device.GetPrimarySurfaceSize(screen) != kDeviceOk) {
    FailDirectDrawStep(render, platform, "画面のデータくれないって");
    return false;
  }
  if (device.CreateBackBuffer(screen) != kDeviceOk) {
    FailDirectDrawStep(render, platform, "画像を保管しておくメモリないってさ");
    return false;
  }
  render.backBuffer = true;
  return true;
}

// The HAL device on the back buffer, with its first render state.
bool MakeDevice(RenderDevice& render, RenderPlatform& platform) {
  GraphicsDevice& device = platform.device;
  if (device.CreateDevice() != kDeviceOk) {
    // Only the quit is posted here; the surfaces and textures keep their flags and wait for
    // StopRenderDevice.
    Report(platform, "どうやら3Dデバイスが存在しないようですよ", kDeviceTitle);
    platform.windows.PostQuitMessage(0);
    return false;
  }
  render.device = true;
  device.SetRenderState(RenderState::DitherEnable, d3d::kTrue);
  SetAdditiveBlend(device);
  return true;
}

// The flag is set only on success, so a texture that was never made is not released later.
bool CreateTextureSurface(RenderPlatform& platform, bool& present, DeviceSurface texture, std::int32_t size) {
  if (platform.device.CreateTexture(texture, {size, size}) != kDeviceOk) return false;
  present = true;
  return true;
}

}  // namespace

void StartDirectDraw(RenderDevice& render, RenderPlatform& platform, WindowHandle window) {
  GraphicsDevice& device = platform.device;
  if (device.CreateDirectDraw() != kDeviceOk) {
    Report(platform, "あら～、DIrectDraw起動できないよ", kDirectDrawTitle);
    platform.windows.PostQuitMessage(0);
    return;
  }
  render.directDraw = true;
  if (device.SetCooperativeLevel(window) != kDeviceOk) {
    FailDirectDrawStep(render, platform, "DirectDraw使わせてくれないって・・");
    return;
  }
  // The result is not needed: on failure directDraw has been cleared, and CreateTexturesAndDevice
  // tests that flag.
  MakeScreenAndBackBuffer(render, platform);
}

bool CreateTexturesAndDevice(RenderDevice& render, RenderPlatform& platform, Scene& scene, Clock& clock) {
  if (!render.directDraw) return false;
  GraphicsDevice& device = platform.device;
  // The chain stops at the first failure; textures made before it stay flagged for
  // StopRenderDevice.
  if (!CreateTextureSurface(platform, render.glowTexture, DeviceSurface::GlowTexture, kGlowTextureSize) ||
      !CreateTextureSurface(platform, render.noiseTexture, DeviceSurface::NoiseTexture, kNoiseTextureSize) ||
      !CreateTextureSurface(platform, render.logoTexture, DeviceSurface::LogoTexture, kLogoTextureSize)) {
    platform.windows.PostQuitMessage(0);
    return false;
  }

  Canvas& canvas = platform.canvas;
  FillTexture(platform, DeviceSurface::GlowTexture, kGlowTextureSize,
              [&](DcHandle dc) { return DrawGlowImage(canvas, dc); });
  // The noise takes its draws from the scene's own generator, before ResetScene runs at the end.
  FillTexture(platform, DeviceSurface::NoiseTexture, kNoiseTextureSize,
              [&](DcHandle dc) { return DrawNoiseImage(canvas, dc, scene.random); });
  FillTexture(platform, DeviceSurface::LogoTexture, kLogoTextureSize,
              [&](DcHandle dc) { return DrawLogoImage(canvas, dc); });

  if (device.QueryDirect3D() != kDeviceOk) {
    platform.windows.PostQuitMessage(0);
    return false;
  }
  render.direct3D = true;
  if (!MakeDevice(render, platform)) return false;
  ResetScene(scene, clock.TickCount());
  return true;
}

// Works only on a running device. After a failed resize the device flag stays false, so later
// calls return false without touching anything.
bool ResizeRenderDevice(RenderDevice& render, RenderPlatform& platform) {
  if (!render.device) return false;
  // The device goes before the back buffer it renders to. The textures, Direct3D and DirectDraw
  // stay, which is why no image is painted again.
  ReleaseIfPresent(platform, render.device, DeviceObject::Device);
  ReleaseIfPresent(platform, render.backBuffer, DeviceObject::BackBuffer);
  ReleaseIfPresent(platform, render.primarySurface, DeviceObject::PrimarySurface);
  return MakeScreenAndBackBuffer(render, platform) && MakeDevice(render, platform);
}

// Serves both a failed surface step and the final teardown. The quit message is posted even when
// nothing was left to release.
void ReleaseSurfaces(RenderDevice& render, RenderPlatform& platform) {
  ReleaseIfPresent(platform, render.backBuffer, DeviceObject::BackBuffer);
  ReleaseIfPresent(platform, render.primarySurface, DeviceObject::PrimarySurface);
  ReleaseIfPresent(platform, render.directDraw, DeviceObject::DirectDraw);
  platform.windows.PostQuitMessage(0);
}

// Objects go before those they were made from: textures and device first, DirectDraw last.
void StopRenderDevice(RenderDevice& render, RenderPlatform& platform) {
  ReleaseIfPresent(platform, render.glowTexture, DeviceObject::GlowTexture);
  ReleaseIfPresent(platform, render.logoTexture, DeviceObject::LogoTexture);
  ReleaseIfPresent(platform, render.noiseTexture, DeviceObject::NoiseTexture);
  ReleaseIfPresent(platform, render.device, DeviceObject::Device);
  ReleaseIfPresent(platform, render.direct3D, DeviceObject::Direct3D);
  ReleaseSurfaces(render, platform);
}
