// IDirect3DTexture2: the texture side of a DDSCAPS_TEXTURE surface.
//
// A surface has at most one texture object while that object lives, so
// every QueryInterface for it gives the same object and the same handle.
// The object holds a reference to its surface.
#pragma once

#include "com.h"

#include <d3d/d3d_interfaces.h>
#include <raster/texture.h>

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
  // whose texture is gone.
  static Texture* Acquire(D3DTEXTUREHANDLE handle);

  bool TryAddRef() { return references_.TryAdd(); }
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
  explicit Texture(IDirectDrawSurface4* surface);
  ~Texture();
  void Invalidate();

  RefCount references_;
  Ref<IDirectDrawSurface4> surface_;
  const D3DTEXTUREHANDLE handle_;
  std::mutex mutex_;
  std::shared_ptr<const raster::Texture> cached_;
  std::uint64_t cachedStamp_ = 0;  // 0: nothing cached
};

}  // namespace d3d
