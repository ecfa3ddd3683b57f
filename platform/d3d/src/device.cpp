/*
 * Creates a device for a render target, answers for its interfaces, and keeps the state that
 * drawing works from: scene flag, viewports, render and light states, transforms. Create makes
 * each check first and constructs the object last, so a refused target or z-buffer leaves nothing
 * to undo. What is fixed at construction (kind, formats, target, Direct3D object) is read without
 * a lock; what changes later is guarded by mutex_, which is not recursive. A viewport has to be
 * added before it can be made current, and BeginScene and EndScene must alternate.
 */
#include "device.h"

#include "texture.h"
#include "viewport.h"

#include <ddraw/ddraw_flags.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace d3d {
namespace {

// The caller must test *result before using the description. dwSize is filled in first because
// GetSurfaceDesc uses it to tell which version of the structure it was given.
DDSURFACEDESC2 DescriptionOf(IDirectDrawSurface4* surface, HRESULT* result) {
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  *result = surface->GetSurfaceDesc(&desc);
  return desc;
}

// An unlisted bit count gives 0, which matches no bit in a mask of supported depths, so callers
// need no separate test for odd values.
DWORD DepthFlag(DWORD bits) {
  switch (bits) {
    case 8: return DDBD_8;
    case 16: return DDBD_16;
    case 24: return DDBD_24;
    case 32: return DDBD_32;
    default: return 0;
  }
}

// Tells whether the surface belongs to this DirectDraw object. Both sides are brought to an
// IDirectDraw pointer before comparing, since pointers to different interfaces of one object may
// differ. Each call hands over a reference, which the two Refs drop on return.
bool MadeBy(IDirectDrawSurface4* surface, IDirectDraw4* directDraw) {
  Ref<IDirectDraw> owner, ours;
  LPVOID raw = nullptr;
  if (FAILED(surface->GetDDInterface(&raw))) return false;
  owner.reset(static_cast<IDirectDraw*>(raw));
  if (FAILED(directDraw->QueryInterface(IID_IDirectDraw, ours.outVoid()))) return false;
  return owner.get() == ours.get();
}

HRESULT CheckTarget(DeviceKind kind, const DDSURFACEDESC2& desc) {
  if (!(desc.ddsCaps.dwCaps & DDSCAPS_3DDEVICE)) return DDERR_INVALIDCAPS;
  if (kind == DeviceKind::Hal && !(desc.ddsCaps.dwCaps & DDSCAPS_VIDEOMEMORY)) return D3DERR_SURFACENOTINVIDMEM;
  // Both tests must pass: the bit count has to be one this kind renders to, and the channel layout
  // one the rasteriser knows. A 16-bit target, for example, needs DDBD_16 in RenderDepthsOf(kind)
  // and also a supported arrangement of its 16 bits.
  if (!(RenderDepthsOf(kind) & DepthFlag(desc.ddpfPixelFormat.dwRGBBitCount)) ||
      ColorFormatOf(desc.ddpfPixelFormat) == raster::ColorFormat::Unsupported)
    return DDERR_INVALIDPIXELFORMAT;
  return D3D_OK;
}

HRESULT CheckZBuffer(DeviceKind kind, const DeviceFormats& formats, const DDSURFACEDESC2& target,
                     const DDSURFACEDESC2& z) {
  const DDPIXELFORMAT& pf = z.ddpfPixelFormat;
  raster::DepthFormat format;
  // The flags must equal DDPF_ZBUFFER exactly, so an offered format that also has stencil bits
  // never counts as a match.
  const bool offered = std::any_of(formats.zBuffers.begin(), formats.zBuffers.end(), [&](const DDPIXELFORMAT& f) {
    return f.dwFlags == DDPF_ZBUFFER && f.dwZBufferBitDepth == pf.dwZBufferBitDepth;
  });
  if (pf.dwFlags != DDPF_ZBUFFER || !offered ||
      !raster::DepthFormatFromBits(static_cast<int>(pf.dwZBufferBitDepth), &format))
    return DDERR_INVALIDPIXELFORMAT;
  // The z-buffer may be larger than the target but not smaller in either direction: for a 640x480
  // target, 800x600 passes and 640x400 fails.
  if (z.dwWidth < target.dwWidth || z.dwHeight < target.dwHeight) return DDERR_INVALIDPARAMS;
  if (kind == DeviceKind::Hal && !(z.ddsCaps.dwCaps & DDSCAPS_VIDEOMEMORY)) return D3DERR_ZBUFF_NEEDS_VIDEOMEMORY;
  if (kind == DeviceKind::Rgb && !(z.ddsCaps.dwCaps & DDSCAPS_SYSTEMMEMORY)) return D3DERR_ZBUFF_NEEDS_SYSTEMMEMORY;
  return D3D_OK;
}

// A plain byte copy, which relies on raster::Matrix storing its elements as D3DMATRIX does: 16
// floats, row by row. RecordOf relies on the same layout, so a change to either type must keep
// them in step.
raster::Matrix MatrixOf(const D3DMATRIX& m) {
  raster::Matrix out;
  std::memcpy(out.m, &m, sizeof(out.m));
  return out;
}

D3DMATRIX RecordOf(const raster::Matrix& m) {
  D3DMATRIX out;
  std::memcpy(&out, m.m, sizeof(out));
  return out;
}

}  // namespace

// ---- Creation and lifetime ---------------------------------------------------------------

HRESULT Device::Create(IDirect3D3* direct3D, IDirectDraw4* directDraw, DeviceKind kind, IDirectDrawSurface4* target,
                       IDirect3DDevice3** created) {
  if (created == nullptr) return DDERR_INVALIDPARAMS;
  *created = nullptr;
  if (target == nullptr) return DDERR_INVALIDPARAMS;
  HRESULT result;
  const DDSURFACEDESC2 desc = DescriptionOf(target, &result);
  if (FAILED(result)) return result;
  if (!MadeBy(target, directDraw)) return DDERR_INVALIDPARAMS;
  result = CheckTarget(kind, desc);
  if (FAILED(result)) return result;

  // A snapshot: the z-buffer is checked against the same list the device then keeps, so a later
  // change of the offered formats doesn't affect this device.
  DeviceFormats formats = FormatsOf(CurrentOfferedFormats(), kind);
  DDSCAPS2 zCaps{DDSCAPS_ZBUFFER, 0, 0, 0};
  Ref<IDirectDrawSurface4> zBuffer;
  // A target without a z-buffer is not an error; zBuffer stays empty and the device is made
  // without depth.
  if (FAILED(target->GetAttachedSurface(&zCaps, zBuffer.out()))) zBuffer.reset();
  if (zBuffer) {
    const DDSURFACEDESC2 zDesc = DescriptionOf(zBuffer.get(), &result);
    if (FAILED(result)) return result;
    result = CheckZBuffer(kind, formats, desc, zDesc);
    if (FAILED(result)) return result;
  }
  // The reference count starts at 1, and that first reference passes to the caller through
  // *created.
  auto* device = new Device(direct3D, kind, std::move(formats), target, zBuffer.get());
  *created = static_cast<IDirect3DDevice3*>(device);
  return D3D_OK;
}

// Takes its own references to the Direct3D object, the target and the z-buffer; those held by the
// caller stay the caller's. The render states are told whether a z-buffer exists.
Device::Device(IDirect3D3* direct3D, DeviceKind kind, DeviceFormats formats, IDirectDrawSurface4* target,
               IDirectDrawSurface4* zBuffer)
    : direct3D_(Ref<IDirect3D3>::Share(direct3D)),
      kind_(kind),
      formats_(std::move(formats)),
      target_(Ref<IDirectDrawSurface4>::Share(target)),
      zBuffer_(Ref<IDirectDrawSurface4>::Share(zBuffer)),
      states_(zBuffer != nullptr) {}

Device::~Device() {
  for (Viewport* viewport : viewports_) {
    // Unbinding comes first because Release may destroy the viewport.
    viewport->UnbindFrom(this);
    viewport->Release();
  }
}

// The cast gives null both for a null pointer and for an object of another class, so callers test
// one result for both.
Device* Device::From(IDirect3DDevice2* object) { return dynamic_cast<Device*>(object); }
Device* Device::From(IDirect3DDevice3* object) { return dynamic_cast<Device*>(object); }

HRESULT Device::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // IUnknown has to give the same pointer on every query, as COM compares objects by it, so it
  // shares the IDirect3DDevice3 branch. The casts matter: each base interface has its own address
  // within the object.
  if (iid == IID_IUnknown || iid == IID_IDirect3DDevice3) *object = static_cast<IDirect3DDevice3*>(this);
  else if (iid == IID_IDirect3DDevice2) *object = static_cast<IDirect3DDevice2*>(this);
  else if (iid == IID_IDirect3DDevice) *object = static_cast<IDirect3DDevice*>(this);
  else return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

ULONG Device::AddRef() { return references_.Add(); }

ULONG Device::Release() {
  // The count is kept in a local because references_ no longer exists after delete this.
  const ULONG left = references_.Drop();
  if (left == 0) {
    delete this;
    Texture::CollectReleased();
  }
  return left;
}

// ---- Description ---------------------------------------------------------------------------

HRESULT Device::GetCaps(LPD3DDEVICEDESC hardware, LPD3DDEVICEDESC software) {
  // Callers set dwSize in both records beforehand. Both are checked before either is written, so
  // one bad size leaves both untouched.
  if (hardware == nullptr || software == nullptr || !IsDescriptionSize(hardware->dwSize) ||
      !IsDescriptionSize(software->dwSize))
    return DDERR_INVALIDPARAMS;
  const DeviceDescriptions descriptions = Describe(kind_, formats_);
  CopyDescription(descriptions.hardware, hardware);
  CopyDescription(descriptions.software, software);
  return D3D_OK;
}

HRESULT Device::EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, LPVOID context) {
  if (callback == nullptr) return DDERR_INVALIDPARAMS;
  // Each format is copied because the callback gets a writable pointer and must not alter the
  // device's list. Cancelling ends the loop early but still returns D3D_OK.
  for (DDPIXELFORMAT format : formats_.textures)
    if (callback(&format, context) == D3DENUMRET_CANCEL) break;
  return D3D_OK;
}

HRESULT Device::EnumTextureFormats(LPD3DENUMTEXTUREFORMATSCALLBACK callback, LPVOID context) {
  if (callback == nullptr) return DDERR_INVALIDPARAMS;
  for (const DDPIXELFORMAT& format : formats_.textures) {
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_PIXELFORMAT;
    desc.ddpfPixelFormat = format;
    desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
    if (callback(&desc, context) == D3DENUMRET_CANCEL) break;
  }
  return D3D_OK;
}

HRESULT Device::GetDirect3D(LPDIRECT3D3* direct3D) {
  if (direct3D == nullptr) return DDERR_INVALIDPARAMS;
  *direct3D = Ref<IDirect3D3>::Share(direct3D_.get()).release();
  return D3D_OK;
}

HRESULT Device::GetRenderTarget(LPDIRECTDRAWSURFACE4* surface) {
  if (surface == nullptr) return DDERR_INVALIDPARAMS;
  *surface = Ref<IDirectDrawSurface4>::Share(target_.get()).release();
  return D3D_OK;
}

HRESULT Device::GetRenderTarget(LPDIRECTDRAWSURFACE* surface) {
  if (surface == nullptr) return DDERR_INVALIDPARAMS;
  // QueryInterface takes the reference that the caller must release.
  return target_->QueryInterface(IID_IDirectDrawSurface, reinterpret_cast<void**>(surface));
}

// ---- Scenes ------------------------------------------------------------------------------------

namespace {
// Stamps tell one scene's texture reads from the next; 0 is never one.
std::uint64_t NextStamp() {
  // One counter serves all devices, so scenes on two devices never share a stamp. The first stamp
  // is 1, which keeps it apart from the 0 a device holds before its first scene. Relaxed order is
  // enough, as only uniqueness matters.
  static std::atomic<std::uint64_t> counter{0};
  return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}
}  // namespace

HRESULT Device::BeginScene() {
  std::lock_guard lock(mutex_);
  if (inScene_) return D3DERR_SCENE_IN_SCENE;
  inScene_ = true;
  sceneStamp_ = NextStamp();
  return D3D_OK;
}

HRESULT Device::EndScene() {
  {
    // The inner block releases mutex_ before textures are collected, so that work doesn't hold up
    // other threads using this device.
    std::lock_guard lock(mutex_);
    if (!inScene_) return D3DERR_SCENE_NOT_IN_SCENE;
    inScene_ = false;
  }
  Texture::CollectReleased();  // once a frame, surfaces let go of since the last come back
  return D3D_OK;
}

// ---- Viewports -----------------------------------------------------------------------------------

HRESULT Device::AddViewport(LPDIRECT3DVIEWPORT viewport) {
  Viewport* ours = Viewport::From(viewport);
  if (ours == nullptr) return DDERR_INVALIDPARAMS;
  std::lock_guard lock(mutex_);
  // Adding a viewport twice is refused, so the list holds one entry and one reference for each.
  if (std::find(viewports_.begin(), viewports_.end(), ours) != viewports_.end()) return DDERR_INVALIDPARAMS;
  if (!ours->BindTo(this)) return DDERR_INVALIDPARAMS;  // another device's
  ours->AddRef();
  viewports_.push_back(ours);
  return D3D_OK;
}

HRESULT Device::DeleteViewport(LPDIRECT3DVIEWPORT viewport) {
  Viewport* ours = Viewport::From(viewport);
  std::lock_guard lock(mutex_);
  const auto found = std::find(viewports_.begin(), viewports_.end(), ours);
  if (ours == nullptr || found == viewports_.end()) return DDERR_INVALIDPARAMS;
  viewports_.erase(found);
  // current_ has no reference of its own, so it must be cleared before the list's reference goes,
  // or it could point at a destroyed viewport.
  if (current_ == ours) current_ = nullptr;
  ours->UnbindFrom(this);
  ours->Release();
  return D3D_OK;
}

HRESULT Device::SetCurrentViewport(LPDIRECT3DVIEWPORT viewport) {
  Viewport* ours = Viewport::From(viewport);
  std::lock_guard lock(mutex_);
  // Only a viewport already in the list is accepted, because the list's reference is what keeps
  // current_ alive. Null is refused too, so this call can't clear the current viewport.
  if (ours == nullptr || std::find(viewports_.begin(), viewports_.end(), ours) == viewports_.end())
    return DDERR_INVALIDPARAMS;
  current_ = ours;
  return D3D_OK;
}

HRESULT Device::GetCurrentViewport(LPDIRECT3DVIEWPORT3* viewport) {
  if (viewport == nullptr) return DDERR_INVALIDPARAMS;
  std::lock_guard lock(mutex_);
  *viewport = nullptr;
  if (current_ == nullptr) return D3DERR_INVALIDCURRENTVIEWPORT;
  // The reference is taken under the lock, so DeleteViewport on another thread can't release the
  // viewport first.
  current_->AddRef();
  *viewport = current_;
  return D3D_OK;
}

HRESULT Device::GetCurrentViewport(LPDIRECT3DVIEWPORT2* viewport) {
  if (viewport == nullptr) return DDERR_INVALIDPARAMS;
  LPDIRECT3DVIEWPORT3 third = nullptr;
  // The other overload takes mutex_, so locking here as well would deadlock. When it fails, third
  // is null and the caller receives null.
  const HRESULT result = GetCurrentViewport(&third);
  *viewport = third;
  return result;
}

// ---- States ------------------------------------------------------------------------------------

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  std::lock_guard lock(mutex_);
  return states_.SetRender(state, value) ? D3D_OK : DDERR_INVALIDPARAMS;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE state, LPDWORD value) {
  if (value == nullptr) return DDERR_INVALIDPARAMS;
  std::lock_guard lock(mutex_);
  return states_.GetRender(state, value) ? D3D_OK : DDERR_INVALIDPARAMS;
}

HRESULT Device::SetLightState(D3DLIGHTSTATETYPE state, DWORD value) {
  std::lock_guard lock(mutex_);
  return states_.SetLight(state, value) ? D3D_OK : DDERR_INVALIDPARAMS;
}

HRESULT Device::GetLightState(D3DLIGHTSTATETYPE state, LPDWORD value) {
  if (value == nullptr) return DDERR_INVALIDPARAMS;
  std::lock_guard lock(mutex_);
  return states_.GetLight(state, value) ? D3D_OK : DDERR_INVALIDPARAMS;
}

// The texture is stored as a handle in the D3DRENDERSTATE_TEXTUREHANDLE render state, so this call
// and SetRenderState replace each other's choice. A null texture stores handle 0, and stage 0 is
// the only one accepted.
HRESULT Device::SetTexture(DWORD stage, LPDIRECT3DTEXTURE2 texture) {
  if (stage != 0) return DDERR_INVALIDPARAMS;
  DWORD handle = 0;
  if (texture != nullptr) {
    Texture* ours = Texture::From(texture);
    if (ours == nullptr) return DDERR_INVALIDPARAMS;
    const HRESULT result = ours->GetHandle(static_cast<IDirect3DDevice2*>(this), &handle);
    if (FAILED(result)) return result;
  }
  std::lock_guard lock(mutex_);
  states_.SetRender(D3DRENDERSTATE_TEXTUREHANDLE, handle);
  return D3D_OK;
}

HRESULT Device::GetTexture(DWORD stage, LPDIRECT3DTEXTURE2* texture) {
  if (stage != 0 || texture == nullptr) return DDERR_INVALIDPARAMS;
  std::lock_guard lock(mutex_);
  *texture = Texture::Acquire(states_.Render(D3DRENDERSTATE_TEXTUREHANDLE));
  return D3D_OK;
}

// ---- Transforms --------------------------------------------------------------------------------

raster::Matrix* Device::TransformFor(DWORD state) {
  switch (state) {
    case D3DTRANSFORMSTATE_WORLD: return &world_;
    case D3DTRANSFORMSTATE_VIEW: return &view_;
    case D3DTRANSFORMSTATE_PROJECTION: return &projection_;
    default: return nullptr;
  }
}

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE state, LPD3DMATRIX matrix) {
  std::lock_guard lock(mutex_);
  raster::Matrix* transform = TransformFor(state);
  if (transform == nullptr || matrix == nullptr) return DDERR_INVALIDPARAMS;
  *transform = MatrixOf(*matrix);
  return D3D_OK;
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE state, LPD3DMATRIX matrix) {
  std::lock_guard lock(mutex_);
  raster::Matrix* transform = TransformFor(state);
  if (transform == nullptr || matrix == nullptr) return DDERR_INVALIDPARAMS;
  *matrix = RecordOf(*transform);
  return D3D_OK;
}

// The new matrix goes on the left and, points being row vectors, acts before the stored one. With
// a stored scale of 2 and a passed x translation of 5, x = 1 becomes 6 and then 12; the opposite
// order would give 7.
HRESULT Device::MultiplyTransform(D3DTRANSFORMSTATETYPE state, LPD3DMATRIX matrix) {
  std::lock_guard lock(mutex_);
  raster::Matrix* transform = TransformFor(state);
  if (transform == nullptr || matrix == nullptr) return DDERR_INVALIDPARAMS;
  *transform = MatrixOf(*matrix) * *transform;
  return D3D_OK;
}

}  // namespace d3d
