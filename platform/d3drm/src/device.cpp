// Retained-mode devices: made on a render surface or on a clipper's window.
#include "device.h"

#include <win32/window.h>

#include <algorithm>
#include <new>

namespace d3drm {
namespace {

// Hands back an empty pointer for a null object or a failed query, so callers need to test only
// the result. QueryInterface has already added the reference, which is why it is adopted and not
// counted again.
template <class T>
ComPtr<T> Query(IUnknown* object, REFIID iid) {
  T* result = nullptr;
  if (object == nullptr || FAILED(object->QueryInterface(iid, reinterpret_cast<void**>(&result)))) return nullptr;
  return ComPtr<T>::Adopt(result);
}

// DirectDraw tells the version of the structure by dwSize, so it must be set before any call. The
// flags name the fields that the caller fills in; 0 serves for descriptions that GetSurfaceDesc
// will fill.
DDSURFACEDESC2 SurfaceDescription(DWORD flags) {
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = flags;
  return desc;
}

}  // namespace

// The cast fixes which base the untyped pointer refers to, since the receiver will use it as the
// interface without a further conversion.
void* Device::FindInterface(REFIID iid) {
  if (iid == IID_IUnknown || iid == IID_IDirect3DRMObject || iid == IID_IDirect3DRMDevice3)
    return static_cast<IDirect3DRMDevice3*>(this);
  return nullptr;
}

// Binds a new Device to its surface. A failure can leave some members set; both creators then drop
// the object, and its owning pointers release what was taken. A z-buffer must be attached to the
// target beforehand, because this is the one place that looks for it.
HRESULT Device::Attach(const GUID* kind, IDirectDraw4* directDraw, IDirectDrawSurface4* target) {
  directDraw_ = ComPtr<IDirectDraw4>(directDraw);
  target_ = ComPtr<IDirectDrawSurface4>(target);
  direct3D_ = Query<IDirect3D3>(directDraw, IID_IDirect3D3);
  if (!direct3D_) return D3DRMERR_BADDEVICE;
  const GUID& deviceKind = kind != nullptr ? *kind : IID_IDirect3DRGBDevice;
  IDirect3DDevice3* device = nullptr;
  const HRESULT created = direct3D_->CreateDevice(deviceKind, target, &device, nullptr);
  if (FAILED(created)) return created;
  device_ = ComPtr<IDirect3DDevice3>::Adopt(device);

  DDSURFACEDESC2 desc = SurfaceDescription(0);
  if (FAILED(target->GetSurfaceDesc(&desc))) return D3DRMERR_BADDEVICE;
  width_ = desc.dwWidth;
  height_ = desc.dwHeight;
  DDSCAPS2 zCaps{};
  zCaps.dwCaps = DDSCAPS_ZBUFFER;
  IDirectDrawSurface4* zBuffer = nullptr;
  hasZBuffer_ = SUCCEEDED(target->GetAttachedSurface(&zCaps, &zBuffer));
  // Only the presence of a z-buffer matters here, so the reference that GetAttachedSurface added
  // is given back at once.
  if (zBuffer != nullptr) zBuffer->Release();
  // A HAL device samples textures in video memory, the others in system memory.
  const DWORD textureMemory = deviceKind == IID_IDirect3DHALDevice ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY;
  // The class declares textures_ after directDraw_ and device_, so the cache is destroyed before
  // this object lets go of the two it was built with.
  textures_ = std::make_unique<DeviceTextures>(directDraw, device, textureMemory);
  return D3DRM_OK;
}

HRESULT Device::CreateOnSurface(const GUID* kind, IDirectDraw* directDraw, IDirectDrawSurface* surface,
                                Device** device) {
  *device = nullptr;
  ComPtr<IDirectDraw4> directDraw4 = Query<IDirectDraw4>(directDraw, IID_IDirectDraw4);
  ComPtr<IDirectDrawSurface4> target = Query<IDirectDrawSurface4>(surface, IID_IDirectDrawSurface4);
  // A null argument ends here too, because Query turns it into an empty pointer.
  if (!directDraw4 || !target) return D3DRMERR_BADOBJECT;
  ComPtr<Device> made = ComPtr<Device>::Adopt(new (std::nothrow) Device());
  if (!made) return D3DRMERR_BADALLOC;
  const HRESULT attached = made->Attach(kind, directDraw4.get(), target.get());
  if (FAILED(attached)) return attached;
  *device = made.Detach();
  return D3DRM_OK;
}

HRESULT Device::CreateOnClipper(IDirectDrawClipper* clipper, const GUID* kind, int width, int height,
                                Device** device) {
  *device = nullptr;
  HWND window = nullptr;
  if (clipper == nullptr || FAILED(clipper->GetHWnd(&window)) || window == nullptr || width < 0 || height < 0)
    return D3DRMERR_BADOBJECT;
  RECT client{};
  if (!GetClientRect(window, &client)) return D3DRMERR_BADOBJECT;
  // Each zero side is taken from the client area by itself: 0 x 240 on a 640 x 480 client area
  // gives 640 x 240.
  if (width == 0) width = client.right - client.left;
  if (height == 0) height = client.bottom - client.top;
  // A window with an empty client area leaves a zero side at zero, and no surface can be made of
  // that.
  if (width <= 0 || height <= 0) return D3DRMERR_BADVALUE;

  IDirectDraw* directDraw1 = nullptr;
  HRESULT result = DirectDrawCreate(nullptr, &directDraw1, nullptr);
  if (FAILED(result)) return result;
  ComPtr<IDirectDraw> directDraw = ComPtr<IDirectDraw>::Adopt(directDraw1);
  ComPtr<IDirectDraw4> directDraw4 = Query<IDirectDraw4>(directDraw.get(), IID_IDirectDraw4);
  if (!directDraw4) return D3DRMERR_BADDEVICE;
  // DirectDraw wants the cooperative level set before it creates any surface.
  directDraw4->SetCooperativeLevel(nullptr, DDSCL_NORMAL);

  // The picture is drawn off screen in the screen's format and copied.
  DDSURFACEDESC2 primaryDesc = SurfaceDescription(DDSD_CAPS);
  primaryDesc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  IDirectDrawSurface4* primary = nullptr;
  if (FAILED(result = directDraw4->CreateSurface(&primaryDesc, &primary, nullptr))) return result;
  ComPtr<IDirectDrawSurface4> primaryHeld = ComPtr<IDirectDrawSurface4>::Adopt(primary);
  // The primary surface covers the whole screen; the clipper keeps the copy in Update within the
  // visible parts of the window.
  primary->SetClipper(clipper);
  DDSURFACEDESC2 screen = SurfaceDescription(0);
  primary->GetSurfaceDesc(&screen);

  DDSURFACEDESC2 targetDesc = SurfaceDescription(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT);
  targetDesc.dwWidth = static_cast<DWORD>(width);
  targetDesc.dwHeight = static_cast<DWORD>(height);
  targetDesc.ddpfPixelFormat = screen.ddpfPixelFormat;
  targetDesc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | DDSCAPS_SYSTEMMEMORY;
  IDirectDrawSurface4* target = nullptr;
  if (FAILED(result = directDraw4->CreateSurface(&targetDesc, &target, nullptr))) return result;
  ComPtr<IDirectDrawSurface4> targetHeld = ComPtr<IDirectDrawSurface4>::Adopt(target);
  // The z-buffer takes its size from the target, as a depth value is needed for every pixel drawn.
  DDSURFACEDESC2 zDesc = SurfaceDescription(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT);
  zDesc.dwWidth = targetDesc.dwWidth;
  zDesc.dwHeight = targetDesc.dwHeight;
  zDesc.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
  zDesc.ddpfPixelFormat.dwFlags = DDPF_ZBUFFER;
  zDesc.ddpfPixelFormat.dwZBufferBitDepth = 16;
  zDesc.ddsCaps.dwCaps = DDSCAPS_ZBUFFER | DDSCAPS_SYSTEMMEMORY;
  IDirectDrawSurface4* zBuffer = nullptr;
  if (FAILED(result = directDraw4->CreateSurface(&zDesc, &zBuffer, nullptr))) return result;
  ComPtr<IDirectDrawSurface4> zHeld = ComPtr<IDirectDrawSurface4>::Adopt(zBuffer);
  // This has to come before Attach, which sets hasZBuffer_ from what it finds on the target. The
  // target then keeps its own reference, so zHeld may let go at the end.
  if (FAILED(result = target->AddAttachedSurface(zBuffer))) return result;

  ComPtr<Device> made = ComPtr<Device>::Adopt(new (std::nothrow) Device());
  if (!made) return D3DRMERR_BADALLOC;
  if (FAILED(result = made->Attach(kind != nullptr ? kind : &IID_IDirect3DRGBDevice, directDraw4.get(), target)))
    return result;
  // Update takes a set primary_ as the sign of a clipper device and then uses clipper_ untested,
  // so the two must be set together.
  made->clipper_ = ComPtr<IDirectDrawClipper>(clipper);
  made->primary_ = primaryHeld;
  *device = made.Detach();
  return D3DRM_OK;
}

void Device::AddDirty(const RECT& area) {
  // Cuts the area to the device. At 640 x 480, {-10, 20, 100, 60} becomes {0, 20, 100, 60}.
  const RECT clipped{std::max<LONG>(area.left, 0), std::max<LONG>(area.top, 0),
                     std::min<LONG>(area.right, static_cast<LONG>(width_)),
                     std::min<LONG>(area.bottom, static_cast<LONG>(height_))};
  // An area wholly outside the device is dropped here; otherwise its inverted corners would
  // distort the union below.
  if (clipped.left >= clipped.right || clipped.top >= clipped.bottom) return;
  // left >= right means that nothing is dirty yet. Otherwise the box grows to hold both: {0, 20,
  // 100, 60} and {50, 10, 200, 40} give {0, 10, 200, 60}.
  if (dirty_.left >= dirty_.right) {
    dirty_ = clipped;
  } else {
    dirty_ = {std::min(dirty_.left, clipped.left), std::min(dirty_.top, clipped.top),
              std::max(dirty_.right, clipped.right), std::max(dirty_.bottom, clipped.bottom)};
  }
}

HRESULT Device::Update() {
  // A device on a surface has its picture there already: every draw writes
  // the surface's memory before it returns.
  if (!primary_) {
    dirty_ = {0, 0, 0, 0};
    return D3DRM_OK;
  }
  HWND window = nullptr;
  RECT client{};
  if (FAILED(clipper_->GetHWnd(&window)) || !GetClientRect(window, &client)) return D3DRMERR_BADOBJECT;
  // The primary surface is addressed in screen coordinates. A client area of 800 x 600 whose
  // corner is at (100, 50) gives {100, 50, 900, 650}, and a 640 x 480 picture is stretched by 1.25
  // both ways.
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  // The whole picture, stretched over the client area as a window of
  // another size would show it.
  RECT destination{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
  const HRESULT shown = primary_->Blt(&destination, target_.get(), nullptr, DDBLT_WAIT, nullptr);
  dirty_ = {0, 0, 0, 0};
  return shown;
}

HRESULT Device::SetBufferCount(DWORD count) {
  if (count < 1) return D3DRMERR_BADVALUE;
  // The count is only kept for GetBufferCount; no surface is made or dropped for it.
  bufferCount_ = count;
  return D3DRM_OK;
}

HRESULT Device::SetDither(BOOL dither) {
  dither_ = dither ? TRUE : FALSE;
  return D3DRM_OK;
}

HRESULT Device::SetShades(DWORD shades) {
  if (shades == 0) return D3DRMERR_BADVALUE;
  shades_ = shades;
  return D3DRM_OK;
}

HRESULT Device::SetQuality(D3DRMRENDERQUALITY quality) {
  // The three masks join to 0x1FF, so 0x200 is refused while D3DRMRENDER_GOURAUD, 0x89, passes.
  // Values inside a mask are not checked one by one.
  if ((quality & ~(D3DRMSHADE_MASK | D3DRMLIGHT_MASK | D3DRMFILL_MASK)) != 0) return D3DRMERR_BADVALUE;
  quality_ = quality;
  return D3DRM_OK;
}

HRESULT Device::SetTextureQuality(D3DRMTEXTUREQUALITY quality) {
  if (quality < D3DRMTEXTURE_NEAREST || quality > D3DRMTEXTURE_LINEARMIPLINEAR) return D3DRMERR_BADVALUE;
  textureQuality_ = quality;
  return D3DRM_OK;
}

HRESULT Device::SetRenderMode(DWORD flags) {
  constexpr DWORD known = D3DRMRENDERMODE_BLENDEDTRANSPARENCY | D3DRMRENDERMODE_SORTEDTRANSPARENCY |
                          D3DRMRENDERMODE_LIGHTINMODELSPACE | D3DRMRENDERMODE_VIEWDEPENDENTSPECULAR |
                          D3DRMRENDERMODE_DISABLESORTEDALPHAZWRITE;
  // The known flags join to 0x3B, so 0x4 is refused. An accepted value replaces the whole mode,
  // turning off the flags it leaves out.
  if ((flags & ~known) != 0) return D3DRMERR_BADVALUE;
  renderMode_ = flags;
  return D3DRM_OK;
}

HRESULT Device::GetDirect3DDevice(IDirect3DDevice** device) {
  if (device == nullptr) return D3DRMERR_BADVALUE;
  // QueryInterface adds a reference that the caller must release.
  return device_->QueryInterface(IID_IDirect3DDevice, reinterpret_cast<void**>(device));
}

HRESULT Device::GetDirect3DDevice2(IDirect3DDevice2** device) {
  if (device == nullptr) return D3DRMERR_BADVALUE;
  return device_->QueryInterface(IID_IDirect3DDevice2, reinterpret_cast<void**>(device));
}

}  // namespace d3drm
