// The texture surfaces a device draws retained-mode textures from: one
// immediate-mode texture per retained-mode texture, made on first use and
// filled again when the texture's pixels change. For the mip-map filters the
// surface is a chain of levels, each a 2 x 2 box reduction of the one above
// (for a texture with decal transparency, its top-left texel, so that the
// transparent colour stays exact).
#pragma once

#include <d3d/d3d.h>

#include "com_ptr.h"
#include "texture.h"

#include <cstdint>
#include <map>

namespace d3drm {

class DeviceTextures {
 public:
  // `memory` is where the device takes its textures from
  // (DDSCAPS_VIDEOMEMORY or DDSCAPS_SYSTEMMEMORY).
  DeviceTextures(IDirectDraw4* directDraw, IDirect3DDevice3* device, DWORD memory)
      : directDraw_(directDraw), device_(device), memory_(memory) {}

  // The device's texture for `texture`, with its mip-map levels when asked,
  // or null when none can be made (the faces are then drawn untextured).
  IDirect3DTexture2* Get(Texture* texture, bool mipmaps);

 private:
  struct Entry {
    ComPtr<Texture> source;  // held, so that the key stays this texture
    ComPtr<IDirectDrawSurface4> surface;
    ComPtr<IDirect3DTexture2> texture;
    std::uint64_t version = 0;
    bool mipmaps = false;
  };

  bool ChooseFormat(bool alpha, DDPIXELFORMAT* format);
  bool Fill(Entry& entry);
  bool Make(Texture* texture, bool mipmaps, Entry* entry);

  IDirectDraw4* directDraw_;
  IDirect3DDevice3* device_;
  DWORD memory_;
  std::map<Texture*, Entry> entries_;
};

}  // namespace d3drm
