/*
 * Gives DirectDraw texture surfaces their Direct3D texture objects and caches the pixels the
 * rasteriser samples. ForSurface finds or creates an object in a process-wide registry, GetHandle
 * passes out its number, and Acquire turns the number back into a referenced object. Dropping the
 * last interface reference destroys nothing; CollectReleased and Acquire delete an object once its
 * surface has no other holder. Snapshot fills the cache, which Load and PaletteChanged drop. The
 * registry's mutex guards the maps, and each object's own mutex guards its cache.
 */
#include "texture.h"

#include "device.h"
#include "device_kind.h"
#include "texture_reader.h"

#include <ddraw/ddraw_flags.h>

#include <unordered_map>
#include <vector>

namespace d3d {
namespace {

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
  // A failed lookup leaves a null reference, which ends the loop in Load.
  if (FAILED(level->GetAttachedSurface(&caps, next.out()))) next.reset();
  return next;
}

}  // namespace

// Every texture object, by surface and by handle. The registry owns them.
struct Texture::Registry {
  std::mutex mutex;
  std::unordered_map<IDirectDrawSurface4*, Texture*> bySurface;
  std::unordered_map<D3DTEXTUREHANDLE, Texture*> byHandle;
  D3DTEXTUREHANDLE nextHandle = 1;  // never 0, never reused

  static Registry& Get() {
    // Allocated once and never deleted, so it is still there while other static objects are
    // destroyed at exit.
    static auto* registry = new Registry;
    return *registry;
  }

  // Takes `texture` out (lock held); the caller deletes it without the lock.
  void Remove(Texture* texture) {
    bySurface.erase(texture->surface_.get());
    byHandle.erase(texture->handle_);
  }
};

Texture::Texture(IDirectDrawSurface4* surface, D3DTEXTUREHANDLE handle)
    : surface_(Ref<IDirectDrawSurface4>::Share(surface)), handle_(handle) {}

bool Texture::Collectable() const {
  if (references_.load(std::memory_order_acquire) != 0) return false;
  const ULONG held = surface_->AddRef();
  surface_->Release();
  // A surface the program still holds once would count 3 here, and the object stays.
  return held == 2;  // ours and the one just taken
}

void Texture::CollectReleased() {
  std::vector<Texture*> gone;
  {
    Registry& registry = Registry::Get();
    std::lock_guard lock(registry.mutex);
    for (const auto& entry : registry.bySurface)
      if (entry.second->Collectable()) gone.push_back(entry.second);
    // Removal waits until the loop is over, because erasing from bySurface would invalidate the
    // iterator in use.
    for (Texture* texture : gone) registry.Remove(texture);
  }
  for (Texture* texture : gone) delete texture;  // releases the surfaces, without the lock
}

HRESULT Texture::ForSurface(IDirectDrawSurface4* surface, void** object) {
  *object = nullptr;
  if (!(CapsOf(surface) & DDSCAPS_TEXTURE)) return E_NOINTERFACE;
  // Runs before the lock below, since it takes the same non-recursive mutex.
  CollectReleased();
  Registry& registry = Registry::Get();
  std::lock_guard lock(registry.mutex);
  Texture*& entry = registry.bySurface[surface];
  if (entry == nullptr) {
    entry = new Texture(surface, registry.nextHandle++);
    registry.byHandle.emplace(entry->handle_, entry);
  }
  // The count starts at 0, so a new object leaves here with just the caller's reference; the
  // registry's ownership is not counted.
  entry->AddRef();
  *object = static_cast<IDirect3DTexture2*>(entry);
  return S_OK;
}

Texture* Texture::From(IDirect3DTexture2* object) { return dynamic_cast<Texture*>(object); }

Texture* Texture::Acquire(D3DTEXTUREHANDLE handle) {
  if (handle == 0) return nullptr;
  Texture* gone = nullptr;
  {
    Registry& registry = Registry::Get();
    std::lock_guard lock(registry.mutex);
    const auto found = registry.byHandle.find(handle);
    if (found == registry.byHandle.end()) return nullptr;
    Texture* texture = found->second;
    if (!texture->Collectable()) {
      texture->AddRef();
      return texture;
    }
    // Taken out under the lock so that no other thread can find it, then deleted after the block.
    registry.Remove(texture);
    gone = texture;
  }
  delete gone;
  return nullptr;
}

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

ULONG Texture::AddRef() { return references_.fetch_add(1, std::memory_order_relaxed) + 1; }

// Reaching zero only makes the object a candidate for collection. The ordering pairs with the
// acquire load in Collectable, so a thread's last use of the object comes before its deletion.
ULONG Texture::Release() { return references_.fetch_sub(1, std::memory_order_acq_rel) - 1; }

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
  // Stops at the shorter chain: a source of three levels loaded into a texture of one copies the
  // top level alone.
  while (to && in) {
    if (!SameSize(to.get(), in.get())) return D3DERR_LOAD_FAILED;
    const HRESULT result = to->Blt(nullptr, in.get(), nullptr, DDBLT_WAIT, nullptr);
    if (FAILED(result)) return result;
    to = NextLevel(to.get());
    in = NextLevel(in.get());
  }
  Ref<IDirectDrawPalette> own, theirs;
  // The source's palette is taken over only when this surface has none of its own.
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
  // Testing the pointer too keeps a stamp of 0 from matching an empty cache.
  if (cached_ && cachedStamp_ == stamp) {
    *out = cached_;
    return D3D_OK;
  }
  // A new texture is filled each time, so callers that still hold an earlier snapshot see its
  // pixels unchanged. If reading fails, the cache and *out stay as they were.
  auto texture = std::make_shared<raster::Texture>();
  const HRESULT result = ReadTexture(surface_.get(), texture.get());
  if (FAILED(result)) return result;
  cached_ = std::move(texture);
  cachedStamp_ = stamp;
  *out = cached_;
  return D3D_OK;
}

}  // namespace d3d
