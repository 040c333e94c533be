#include "platform/win32/win32_graphics_device.h"

#include "platform/win32/win32_api.h"
#include "platform/win32/win32_monitors.h"

namespace {

// Takes the pointer by reference and nulls it, so releasing the same slot again, or destroying the
// device afterwards, does nothing.
template <typename Interface>
void ReleaseInterface(Interface*& object) {
  if (object != nullptr) {
    object->Release();
    object = nullptr;
  }
}

// The structure sizes are the running system's own (124 and 100 bytes on
// 32-bit Windows, more on 64-bit), so sizeof is the right value here.
DDSURFACEDESC2 EmptyDescription() {
  // The braces zero every field; DirectDraw refuses a structure whose dwSize is not filled in.
  DDSURFACEDESC2 description{};
  description.dwSize = sizeof description;
  return description;
}

DDBLTFX EmptyBltFx() {
  DDBLTFX effects{};
  effects.dwSize = sizeof effects;
  return effects;
}

DeviceResult ResultOf(HRESULT result) { return static_cast<DeviceResult>(result); }

}  // namespace

Win32GraphicsDevice::~Win32GraphicsDevice() {
  // Roughly the reverse of creation: textures and device go before the surfaces and the DirectDraw
  // object they came from.
  ReleaseInterface(glowTexture_);
  ReleaseInterface(noiseTexture_);
  ReleaseInterface(logoTexture_);
  ReleaseInterface(device_);
  ReleaseInterface(direct3D_);
  ReleaseInterface(backBuffer_);
  ReleaseInterface(primarySurface_);
  ReleaseInterface(directDraw_);
}

// Returns the member itself, not a copy, so that CreateTexture can let DirectDraw write the new
// pointer into it.
IDirectDrawSurface7*& Win32GraphicsDevice::SurfaceSlot(DeviceSurface surface) {
  switch (surface) {
    case DeviceSurface::Primary:
      return primarySurface_;
    case DeviceSurface::BackBuffer:
      return backBuffer_;
    case DeviceSurface::GlowTexture:
      return glowTexture_;
    case DeviceSurface::NoiseTexture:
      return noiseTexture_;
    // Leaves the switch for the return below, which gives every path a slot.
    case DeviceSurface::LogoTexture:
      break;
  }
  return logoTexture_;
}

// With several monitors the default driver runs in emulation at the normal
// cooperative level, where a HAL 3D device may not be had: the primary
// monitor's own device draws the picture, which is shown on that monitor.
DeviceResult Win32GraphicsDevice::CreateDirectDraw() {
  std::optional<GUID> primaryDevice = PrimaryMonitorDirectDrawDevice();
  void* created = nullptr;
  const HRESULT result =
      DirectDrawCreateEx(primaryDevice ? &*primaryDevice : nullptr, &created, IID_IDirectDraw7, nullptr);
  if (result == DD_OK) directDraw_ = static_cast<IDirectDraw7*>(created);
  return ResultOf(result);
}

DeviceResult Win32GraphicsDevice::SetCooperativeLevel(WindowHandle window) {
  // DDSCL_NORMAL keeps the program an ordinary window without exclusive use of the display.
  // DirectDraw wants this level set before any surface is created.
  return ResultOf(directDraw_->SetCooperativeLevel(reinterpret_cast<HWND>(window), DDSCL_NORMAL));
}

DeviceResult Win32GraphicsDevice::CreatePrimarySurface() {
  DDSURFACEDESC2 description = EmptyDescription();
  // Only the capabilities are given: the primary surface is the visible screen, so its size and
  // format come from the display mode.
  description.dwFlags = DDSD_CAPS;
  description.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  return ResultOf(directDraw_->CreateSurface(&description, &primarySurface_, nullptr));
}

DeviceResult Win32GraphicsDevice::GetPrimarySurfaceSize(SurfaceSize& size) {
  DDSURFACEDESC2 description = EmptyDescription();
  const HRESULT result = primarySurface_->GetSurfaceDesc(&description);
  // Written whatever the result, so `size` means something only when the call succeeded.
  size = SurfaceSize{static_cast<std::int32_t>(description.dwWidth), static_cast<std::int32_t>(description.dwHeight)};
  return ResultOf(result);
}

// No pixel format is named: the back buffer and the textures take the
// display's, without alpha.
DeviceResult Win32GraphicsDevice::CreateBackBuffer(SurfaceSize size) {
  DDSURFACEDESC2 description = EmptyDescription();
  description.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  // DDSCAPS_3DDEVICE allows the surface to be a render target; CreateDevice needs it.
  description.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
  description.dwWidth = static_cast<DWORD>(size.width);
  description.dwHeight = static_cast<DWORD>(size.height);
  return ResultOf(directDraw_->CreateSurface(&description, &backBuffer_, nullptr));
}

// The slot should be empty: CreateSurface overwrites the pointer without releasing what it held.
DeviceResult Win32GraphicsDevice::CreateTexture(DeviceSurface texture, SurfaceSize size) {
  DDSURFACEDESC2 description = EmptyDescription();
  description.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  description.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
  description.dwWidth = static_cast<DWORD>(size.width);
  description.dwHeight = static_cast<DWORD>(size.height);
  return ResultOf(directDraw_->CreateSurface(&description, &SurfaceSlot(texture), nullptr));
}

DeviceResult Win32GraphicsDevice::QueryDirect3D() {
  void* queried = nullptr;
  // QueryInterface adds a reference, so direct3D_ needs a Release of its own beside directDraw_.
  const HRESULT result = directDraw_->QueryInterface(IID_IDirect3D7, &queried);
  if (result == S_OK) direct3D_ = static_cast<IDirect3D7*>(queried);
  return ResultOf(result);
}

DeviceResult Win32GraphicsDevice::CreateDevice() {
  // Asks for the hardware device only; where there is none the error goes to the caller, with no
  // software device tried.
  return ResultOf(direct3D_->CreateDevice(IID_IDirect3DHALDevice, backBuffer_, &device_));
}

// Releases this one object and nothing that depends on it, so the order of teardown is the
// caller's.
void Win32GraphicsDevice::Release(DeviceObject object) {
  switch (object) {
    case DeviceObject::DirectDraw:
      ReleaseInterface(directDraw_);
      break;
    case DeviceObject::PrimarySurface:
      ReleaseInterface(primarySurface_);
      break;
    case DeviceObject::BackBuffer:
      ReleaseInterface(backBuffer_);
      break;
    case DeviceObject::Direct3D:
      ReleaseInterface(direct3D_);
      break;
    case DeviceObject::Device:
      ReleaseInterface(device_);
      break;
    case DeviceObject::GlowTexture:
      ReleaseInterface(glowTexture_);
      break;
    case DeviceObject::NoiseTexture:
      ReleaseInterface(noiseTexture_);
      break;
    case DeviceObject::LogoTexture:
      ReleaseInterface(logoTexture_);
      break;
  }
}

DcHandle Win32GraphicsDevice::GetSurfaceDC(DeviceSurface surface) {
  IDirectDrawSurface7* target = SurfaceSlot(surface);
  HDC dc = nullptr;
  // Gives 0 for an empty slot as well as for a failed GetDC. A DC obtained here keeps the surface
  // locked until ReleaseSurfaceDC, so neither blits nor rendering should use it in between.
  if (target == nullptr || target->GetDC(&dc) != DD_OK) return 0;
  return reinterpret_cast<DcHandle>(dc);
}

void Win32GraphicsDevice::ReleaseSurfaceDC(DeviceSurface surface, DcHandle dc) {
  IDirectDrawSurface7* target = SurfaceSlot(surface);
  if (target != nullptr) target->ReleaseDC(reinterpret_cast<HDC>(dc));
}

void Win32GraphicsDevice::ClearBackBuffer() {
  DDBLTFX effects = EmptyBltFx();
  // A raw pixel value, not a colour: 0 is black in any RGB format. The null rectangle below fills
  // the whole surface.
  effects.dwFillColor = 0;
  backBuffer_->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_ASYNC, &effects);
}

void Win32GraphicsDevice::BeginScene() { device_->BeginScene(); }

void Win32GraphicsDevice::EndScene() { device_->EndScene(); }

void Win32GraphicsDevice::SetRenderState(RenderState state, std::uint32_t value) {
  // The cast is sound because the enumerators are asserted equal to Direct3D's numbers at compile
  // time.
  device_->SetRenderState(static_cast<D3DRENDERSTATETYPE>(state), value);
}

void Win32GraphicsDevice::SetTextureStageState(std::uint32_t stage, TextureStageState state, std::uint32_t value) {
  device_->SetTextureStageState(stage, static_cast<D3DTEXTURESTAGESTATETYPE>(state), value);
}

void Win32GraphicsDevice::SetTexture(std::uint32_t stage, std::optional<DeviceSurface> texture) {
  // No texture, or a slot that is empty, passes null, which unbinds the stage.
  device_->SetTexture(stage, texture ? SurfaceSlot(*texture) : nullptr);
}

// Direct3D only reads the vertices and indices it is given.
void Win32GraphicsDevice::DrawPrimitive(PrimitiveType type, std::uint32_t vertexFormat, const ScreenVertex* vertices,
                                        std::uint32_t vertexCount, std::uint32_t flags) {
  device_->DrawPrimitive(static_cast<D3DPRIMITIVETYPE>(type), vertexFormat, const_cast<ScreenVertex*>(vertices),
                         vertexCount, flags);
}

void Win32GraphicsDevice::DrawIndexedPrimitive(PrimitiveType type, std::uint32_t vertexFormat,
                                               const ScreenVertex* vertices, std::uint32_t vertexCount,
                                               const std::uint16_t* indices, std::uint32_t indexCount,
                                               std::uint32_t flags) {
  // Indices count from the start of `vertices`, and vertexCount must cover the highest one: a quad
  // as a triangle list has 4 vertices and 6 indices.
  device_->DrawIndexedPrimitive(static_cast<D3DPRIMITIVETYPE>(type), vertexFormat,
                                const_cast<ScreenVertex*>(vertices), vertexCount, const_cast<WORD*>(indices),
                                indexCount, flags);
}

void Win32GraphicsDevice::BlitToPrimary(const ScreenRect& destination) {
  // Screen coordinates, since the primary surface is the whole screen and not the window.
  RECT area{destination.left, destination.top, destination.right, destination.bottom};
  DDBLTFX effects = EmptyBltFx();
  // The null source rectangle takes the entire back buffer, which is stretched when `destination`
  // has another size.
  primarySurface_->Blt(&area, backBuffer_, nullptr, DDBLT_ASYNC, &effects);
}
