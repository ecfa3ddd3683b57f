// IDirect3DTexture2: the texture side of a DDSCAPS_TEXTURE surface.
//
// A surface has one texture object for as long as the surface lives:
// every QueryInterface gives the same object, and its handle stays good
// after the texture interface is released (callers take the handle and
// let the interface go, as with the original's aggregated interfaces).
//
// DirectDraw does not tell this layer when a surface goes, so the object
// holds a reference to its surface, and objects whose interface nobody
// holds any more are collected once that reference is the surface's last:
// when their handle is next used, when another texture interface is asked
// for, at the end of every scene, and when a device or Direct3D object is
// released. Until then the surface's memory stays taken.
#pragma once

#include "com.h"

#include <d3d/d3d_interfaces.h>
#include <raster/texture.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace d3d {

class Texture final : public IDirect3DTexture2 {
 public:
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // The texture of `surface` with a new reference; E_NOINTERFACE when the
  // surface is not a texture.
  static HRESULT ForSurface(IDirectDrawSurface4* surface, void** object);
  static Texture* From(IDirect3DTexture2* object);
  // The texture a handle selects, with a reference; null for 0 or a handle
  // whose surface is gone.
  static Texture* Acquire(D3DTEXTUREHANDLE handle);
  // Frees the objects of surfaces that only their texture object holds.
  static void CollectReleased();
  D3DTEXTUREHANDLE Handle() const { return handle_; }
  IDirectDrawSurface4* Surface() const { return surface_.get(); }

  // The surface's pixels as the rasteriser samples them. They are read
  // again when `stamp` differs from the stamp of the last read (devices
  // give one stamp per scene), and after Load or PaletteChanged.
  HRESULT Snapshot(std::uint64_t stamp, std::shared_ptr<const raster::Texture>* out);

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetHandle(LPDIRECT3DDEVICE2 device, LPD3DTEXTUREHANDLE handle) override;
  HRESULT PaletteChanged(DWORD start, DWORD count) override;
  HRESULT Load(LPDIRECT3DTEXTURE2 source) override;

 private:
  struct Registry;

  Texture(IDirectDrawSurface4* surface, D3DTEXTUREHANDLE handle);
  ~Texture() = default;
  void Invalidate();
  // Whether nothing but this object holds the surface and nobody holds
  // the object: it can go (the registry's lock held).
  bool Collectable() const;

  std::atomic<ULONG> references_{0};  // of the interface; the registry owns the object
  Ref<IDirectDrawSurface4> surface_;
  const D3DTEXTUREHANDLE handle_;
  std::mutex mutex_;
  std::shared_ptr<const raster::Texture> cached_;
  std::uint64_t cachedStamp_ = 0;  // 0: nothing cached
};

}  // namespace d3d
