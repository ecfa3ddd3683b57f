#include "device_textures.h"

#include <bit>
#include <cstring>
#include <vector>

namespace d3drm {
namespace {

struct FormatList {
  std::vector<DDPIXELFORMAT> formats;
};

HRESULT CollectFormat(LPDDPIXELFORMAT format, LPVOID context) {
  static_cast<FormatList*>(context)->formats.push_back(*format);
  return D3DENUMRET_OK;
}

bool IsRgb(const DDPIXELFORMAT& f) {
  return (f.dwFlags & DDPF_RGB) != 0 && (f.dwFlags & (DDPF_PALETTEINDEXED8 | DDPF_PALETTEINDEXED4)) == 0 &&
         (f.dwRGBBitCount == 16 || f.dwRGBBitCount == 32);
}

// The bits of an 8-bit channel in a mask.
std::uint32_t Put(std::uint32_t value8, std::uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const std::uint32_t top = mask >> shift;
  return ((value8 * top + 127) / 255) << shift;
}

std::uint32_t Pack(const DDPIXELFORMAT& f, std::uint32_t argb) {
  return Put((argb >> 16) & 0xFF, f.dwRBitMask) | Put((argb >> 8) & 0xFF, f.dwGBitMask) |
         Put(argb & 0xFF, f.dwBBitMask) | Put(argb >> 24, f.dwRGBAlphaBitMask);
}

}  // namespace

bool DeviceTextures::ChooseFormat(bool alpha, DDPIXELFORMAT* format) {
  FormatList list;
  if (FAILED(device_->EnumTextureFormats(&CollectFormat, &list))) return false;
  // The best: 32 bits with alpha when the texture has it, without otherwise;
  // then any RGB format, alpha preferred for textures that have it.
  int best = -1, bestScore = -1;
  for (std::size_t i = 0; i < list.formats.size(); ++i) {
    const DDPIXELFORMAT& f = list.formats[i];
    if (!IsRgb(f)) continue;
    const bool hasAlpha = (f.dwFlags & DDPF_ALPHAPIXELS) != 0 && f.dwRGBAlphaBitMask != 0;
    const int score = (f.dwRGBBitCount == 32 ? 4 : 0) + (hasAlpha == alpha ? 2 : 0) + (hasAlpha && alpha ? 1 : 0);
    if (score > bestScore) {
      best = static_cast<int>(i);
      bestScore = score;
    }
  }
  if (best < 0) return false;
  *format = list.formats[best];
  return true;
}

bool DeviceTextures::Fill(Entry& entry) {
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  if (FAILED(entry.surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr))) return false;
  const Texture& texture = *entry.source;
  const DDPIXELFORMAT& f = desc.ddpfPixelFormat;
  const int bytes = static_cast<int>(f.dwRGBBitCount / 8);
  const auto& pixels = texture.Pixels();
  for (int y = 0; y < texture.Height(); ++y) {
    auto* row = static_cast<std::uint8_t*>(desc.lpSurface) + static_cast<std::ptrdiff_t>(y) * desc.lPitch;
    for (int x = 0; x < texture.Width(); ++x) {
      std::uint32_t argb = pixels[static_cast<std::size_t>(y) * texture.Width() + x];
      if (!texture.HasAlpha()) argb |= 0xFF000000u;
      const std::uint32_t value = Pack(f, argb);
      std::memcpy(row + x * bytes, &value, static_cast<std::size_t>(bytes));
    }
  }
  entry.surface->Unlock(nullptr);
  Texture& source = *entry.source;
  if (source.GetDecalTransparency()) {
    const std::uint32_t key = Pack(f, source.GetDecalTransparentColor() | 0xFF000000u) & ~f.dwRGBAlphaBitMask;
    DDCOLORKEY colorKey{key, key};
    entry.surface->SetColorKey(DDCKEY_SRCBLT, &colorKey);
  } else {
    entry.surface->SetColorKey(DDCKEY_SRCBLT, nullptr);
  }
  entry.version = source.Version();
  return true;
}

IDirect3DTexture2* DeviceTextures::Get(Texture* texture) {
  if (texture == nullptr) return nullptr;
  auto found = entries_.find(texture);
  if (found != entries_.end()) {
    Entry& entry = found->second;
    if (entry.version != texture->Version() && !Fill(entry)) return nullptr;
    return entry.texture.get();
  }
  Entry entry;
  entry.source = ComPtr<Texture>(texture);
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  desc.dwWidth = static_cast<DWORD>(texture->Width());
  desc.dwHeight = static_cast<DWORD>(texture->Height());
  desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE | memory_;
  if (!ChooseFormat(texture->HasAlpha(), &desc.ddpfPixelFormat)) return nullptr;
  IDirectDrawSurface4* surface = nullptr;
  if (FAILED(directDraw_->CreateSurface(&desc, &surface, nullptr))) return nullptr;
  entry.surface = ComPtr<IDirectDrawSurface4>::Adopt(surface);
  IDirect3DTexture2* d3dTexture = nullptr;
  if (FAILED(surface->QueryInterface(IID_IDirect3DTexture2, reinterpret_cast<void**>(&d3dTexture)))) return nullptr;
  entry.texture = ComPtr<IDirect3DTexture2>::Adopt(d3dTexture);
  if (!Fill(entry)) return nullptr;
  return entries_.emplace(texture, std::move(entry)).first->second.texture.get();
}

}  // namespace d3drm
