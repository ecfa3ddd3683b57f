#include "texture.h"

#include "device.h"
#include "device_kind.h"
#include "handle_table.h"
#include "texture_reader.h"

#include <ddraw/ddraw_flags.h>

#include <unordered_map>

namespace d3d {
namespace {

HandleTable<Texture>& Textures() {
  static auto* table = new HandleTable<Texture>;
  return *table;
}

// The texture object of each surface that has one (no references).
struct SurfaceTextures {
  std::mutex mutex;
  std::unordered_map<IDirectDrawSurface4*, Texture*> bySurface;
};

SurfaceTextures& BySurface() {
  static auto* map = new SurfaceTextures;
  return *map;
}

DWORD CapsOf(IDirectDrawSurface4* surface) {
  DDSCAPS2 caps{};
  return SUCCEEDED(surface->GetCaps(&caps)) ? caps.dwCaps : 0;
}

bool SameFormat(IDirectDrawSurface4* a, IDirectDrawSurface4* b) {
  DDPIXELFORMAT fa{}, fb{};
  fa.dwSize = fb.dwSize = sizeof(DDPIXELFORMAT);
  if (FAILED(a->GetPixelFormat(&fa)) || FAILED(b->GetPixelFormat(&fb))) return false;
  return fa.dwFlags == fb.dwFlags && fa.dwRGBBitCount == fb.dwRGBBitCount && fa.dwRBitMask == fb.dwRBitMask &&
         fa.dwGBitMask == fb.dwGBitMask && fa.dwBBitMask == fb.dwBBitMask &&
         fa.dwRGBAlphaBitMask == fb.dwRGBAlphaBitMask;
}

bool SameSize(IDirectDrawSurface4* a, IDirectDrawSurface4* b) {
  DDSURFACEDESC2 da{}, db{};
  da.dwSize = db.dwSize = sizeof(DDSURFACEDESC2);
  if (FAILED(a->GetSurfaceDesc(&da)) || FAILED(b->GetSurfaceDesc(&db))) return false;
  return da.dwWidth == db.dwWidth && da.dwHeight == db.dwHeight;
}

Ref<IDirectDrawSurface4> NextLevel(IDirectDrawSurface4* level) {
  DDSCAPS2 caps{DDSCAPS_TEXTURE | DDSCAPS_MIPMAP, 0, 0, 0};
  Ref<IDirectDrawSurface4> next;
  if (FAILED(level->GetAttachedSurface(&caps, next.out()))) next.reset();
  return next;
}

}  // namespace

Texture::Texture(IDirectDrawSurface4* surface)
    : surface_(Ref<IDirectDrawSurface4>::Share(surface)), handle_(Textures().Add(this)) {}

Texture::~Texture() { Textures().Remove(handle_); }

HRESULT Texture::ForSurface(IDirectDrawSurface4* surface, void** object) {
  *object = nullptr;
  if (!(CapsOf(surface) & DDSCAPS_TEXTURE)) return E_NOINTERFACE;
  SurfaceTextures& map = BySurface();
  std::lock_guard lock(map.mutex);
  auto& entry = map.bySurface[surface];
  if (entry == nullptr || !entry->TryAddRef()) entry = new Texture(surface);
  *object = static_cast<IDirect3DTexture2*>(entry);
  return S_OK;
}

Texture* Texture::From(IDirect3DTexture2* object) { return dynamic_cast<Texture*>(object); }

Texture* Texture::Acquire(D3DTEXTUREHANDLE handle) { return handle == 0 ? nullptr : Textures().Acquire(handle); }

HRESULT Texture::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (iid == IID_IDirect3DTexture2) {
    *object = static_cast<IDirect3DTexture2*>(this);
    AddRef();
    return S_OK;
  }
  // Everything else, IUnknown included, is the surface's.
  return surface_->QueryInterface(iid, object);
}

ULONG Texture::AddRef() { return references_.Add(); }

ULONG Texture::Release() {
  const ULONG left = references_.Drop();
  if (left != 0) return left;
  {
    SurfaceTextures& map = BySurface();
    std::lock_guard lock(map.mutex);
    const auto found = map.bySurface.find(surface_.get());
    if (found != map.bySurface.end() && found->second == this) map.bySurface.erase(found);
  }
  delete this;
  return 0;
}

HRESULT Texture::GetHandle(LPDIRECT3DDEVICE2 device, LPD3DTEXTUREHANDLE handle) {
  const Device* ours = Device::From(device);
  if (ours == nullptr || handle == nullptr) return DDERR_INVALIDPARAMS;
  if (ours->Kind() == DeviceKind::Hal && !(CapsOf(surface_.get()) & DDSCAPS_VIDEOMEMORY))
    return D3DERR_TEXTURE_NO_SUPPORT;
  *handle = handle_;
  return D3D_OK;
}

HRESULT Texture::PaletteChanged(DWORD, DWORD) {
  Invalidate();
  return D3D_OK;
}

HRESULT Texture::Load(LPDIRECT3DTEXTURE2 source) {
  Texture* from = From(source);
  if (from == nullptr) return DDERR_INVALIDPARAMS;
  if (from == this) return D3D_OK;
  if (!SameFormat(surface_.get(), from->surface_.get())) return D3DERR_LOAD_FAILED;
  Ref<IDirectDrawSurface4> to = Ref<IDirectDrawSurface4>::Share(surface_.get());
  Ref<IDirectDrawSurface4> in = Ref<IDirectDrawSurface4>::Share(from->surface_.get());
  while (to && in) {
    if (!SameSize(to.get(), in.get())) return D3DERR_LOAD_FAILED;
    const HRESULT result = to->Blt(nullptr, in.get(), nullptr, DDBLT_WAIT, nullptr);
    if (FAILED(result)) return result;
    to = NextLevel(to.get());
    in = NextLevel(in.get());
  }
  Ref<IDirectDrawPalette> own, theirs;
  if (FAILED(surface_->GetPalette(own.out())) && SUCCEEDED(from->surface_->GetPalette(theirs.out())) && theirs)
    surface_->SetPalette(theirs.get());
  Invalidate();
  return D3D_OK;
}

void Texture::Invalidate() {
  std::lock_guard lock(mutex_);
  cached_.reset();
  cachedStamp_ = 0;
}

HRESULT Texture::Snapshot(std::uint64_t stamp, std::shared_ptr<const raster::Texture>* out) {
  std::lock_guard lock(mutex_);
  if (cached_ && cachedStamp_ == stamp) {
    *out = cached_;
    return D3D_OK;
  }
  auto texture = std::make_shared<raster::Texture>();
  const HRESULT result = ReadTexture(surface_.get(), texture.get());
  if (FAILED(result)) return result;
  cached_ = std::move(texture);
  cachedStamp_ = stamp;
  *out = cached_;
  return D3D_OK;
}

}  // namespace d3d
