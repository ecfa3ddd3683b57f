/*
 * Keeps Direct3D copies of retained-mode textures for one device and refreshes them when they fall
 * behind. Get looks a texture up in entries_: a missing copy goes through Make, which picks a
 * format, creates the surface and calls Fill, while an outdated one goes straight to Fill. Fill
 * converts the 32-bit pixels to the surface's format, level by level, then sets the colour key and
 * records the texture's version, which the next Get compares. The cache owns the pointers that Get
 * returns.
 */
#include "device_textures.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace d3drm {
namespace {

struct FormatList {
  std::vector<DDPIXELFORMAT> formats;
};

// The format is copied because the pointer is good only during the call. D3DENUMRET_OK asks for
// the next one.
HRESULT CollectFormat(LPDDPIXELFORMAT format, LPVOID context) {
  static_cast<FormatList*>(context)->formats.push_back(*format);
  return D3DENUMRET_OK;
}

// Only 2-byte and 4-byte pixels without a palette pass, which Pack and WriteLevel can produce
// directly from channel masks.
bool IsRgb(const DDPIXELFORMAT& f) {
  return (f.dwFlags & DDPF_RGB) != 0 && (f.dwFlags & (DDPF_PALETTEINDEXED8 | DDPF_PALETTEINDEXED4)) == 0 &&
         (f.dwRGBBitCount == 16 || f.dwRGBBitCount == 32);
}

// The bits of an 8-bit channel in a mask.
std::uint32_t Put(std::uint32_t value8, std::uint32_t mask) {
  // A format without this channel contributes no bits; this also avoids a shift by 32, which is
  // undefined.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const std::uint32_t top = mask >> shift;
  // Scales with rounding, so 255 fills the mask. For mask 0xF800, shift is 11 and top is 31: 128
  // gives (3968 + 127) / 255 = 16, stored as 0x8000.
  return ((value8 * top + 127) / 255) << shift;
}

std::uint32_t Pack(const DDPIXELFORMAT& f, std::uint32_t argb) {
  return Put((argb >> 16) & 0xFF, f.dwRBitMask) | Put((argb >> 8) & 0xFF, f.dwGBitMask) |
         Put(argb & 0xFF, f.dwBBitMask) | Put(argb >> 24, f.dwRGBAlphaBitMask);
}

// Rows follow one another without padding, so pixel (x, y) is at y * width + x.
struct Image {
  int width, height;
  std::vector<std::uint32_t> pixels;
};

// The next level of a chain: half the size, at least 1 x 1.
Image Reduce(const Image& from, bool keepTexels) {
  Image to{std::max(1, from.width / 2), std::max(1, from.height / 2), {}};
  to.pixels.resize(static_cast<std::size_t>(to.width) * to.height);
  for (int y = 0; y < to.height; ++y) {
    for (int x = 0; x < to.width; ++x) {
      // The clamps matter when a side is already 1: reducing 4 x 1 reads its single row twice.
      const int x0 = std::min(2 * x, from.width - 1), x1 = std::min(2 * x + 1, from.width - 1);
      const int y0 = std::min(2 * y, from.height - 1), y1 = std::min(2 * y + 1, from.height - 1);
      const std::uint32_t texels[4] = {from.pixels[y0 * from.width + x0], from.pixels[y0 * from.width + x1],
                                       from.pixels[y1 * from.width + x0], from.pixels[y1 * from.width + x1]};
      // With a colour key, the top-left texel is kept as it is; an average with the key colour
      // would match neither the key nor the picture.
      std::uint32_t result = texels[0];
      if (!keepTexels) {
        result = 0;
        for (int shift = 0; shift < 32; shift += 8) {
          std::uint32_t sum = 0;
          for (std::uint32_t t : texels) sum += (t >> shift) & 0xFF;
          result |= ((sum + 2) / 4) << shift;
        }
      }
      to.pixels[static_cast<std::size_t>(y) * to.width + x] = result;
    }
  }
  return to;
}

// Halves as Reduce does, so the count fits the levels Fill makes: 8 x 2, 4 x 1, 2 x 1 and 1 x 1
// are 4.
int LevelCount(int width, int height) {
  int levels = 1;
  while (width > 1 || height > 1) {
    width = std::max(1, width / 2);
    height = std::max(1, height / 2);
    ++levels;
  }
  return levels;
}

bool WriteLevel(IDirectDrawSurface4* surface, const Image& image) {
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  if (FAILED(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr))) return false;
  const DDPIXELFORMAT& f = desc.ddpfPixelFormat;
  const int bytes = static_cast<int>(f.dwRGBBitCount / 8);
  const int width = std::min<int>(image.width, static_cast<int>(desc.dwWidth));
  const int height = std::min<int>(image.height, static_cast<int>(desc.dwHeight));
  for (int y = 0; y < height; ++y) {
    // Rows are lPitch bytes apart, which may be more than the pixels of a row take.
    auto* row = static_cast<std::uint8_t*>(desc.lpSurface) + static_cast<std::ptrdiff_t>(y) * desc.lPitch;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t value = Pack(f, image.pixels[static_cast<std::size_t>(y) * image.width + x]);
      std::memcpy(row + x * bytes, &value, static_cast<std::size_t>(bytes));
    }
  }
  surface->Unlock(nullptr);
  return true;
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
    // For a texture with alpha, 32 bits with alpha score 7, 32 without 4, 16 with alpha 3 and 16
    // without 0. For an opaque one the same formats score 4, 6, 0 and 2. On a tie the format
    // listed first stays.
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
  Texture& source = *entry.source;
  Image level{source.Width(), source.Height(), source.Pixels()};
  if (!source.HasAlpha())
    for (auto& pixel : level.pixels) pixel |= 0xFF000000u;
  const bool keyed = source.GetDecalTransparency() != FALSE;
  // Down the chain of levels, as far as the surface has them.
  ComPtr<IDirectDrawSurface4> surface = entry.surface;
  while (surface) {
    if (!WriteLevel(surface.get(), level)) return false;
    DDSCAPS2 caps{DDSCAPS_TEXTURE | DDSCAPS_MIPMAP, 0, 0, 0};
    IDirectDrawSurface4* next = nullptr;
    if (!entry.mipmaps || FAILED(surface->GetAttachedSurface(&caps, &next))) break;
    surface = ComPtr<IDirectDrawSurface4>::Adopt(next);
    level = Reduce(level, keyed);
  }
  DDPIXELFORMAT format{};
  format.dwSize = sizeof format;
  entry.surface->GetPixelFormat(&format);
  if (keyed) {
    // The key goes through the same packing as the texels, so both round alike in a 16-bit format.
    const std::uint32_t key = Pack(format, source.GetDecalTransparentColor() | 0xFF000000u) & ~format.dwRGBAlphaBitMask;
    DDCOLORKEY colorKey{key, key};
    entry.surface->SetColorKey(DDCKEY_SRCBLT, &colorKey);
  } else {
    // Removes a key that an earlier fill may have set.
    entry.surface->SetColorKey(DDCKEY_SRCBLT, nullptr);
  }
  // Recorded last, so that a failed write leaves the old version and the next Get tries again.
  entry.version = source.Version();
  return true;
}

bool DeviceTextures::Make(Texture* texture, bool mipmaps, Entry* entry) {
  // The reference keeps the texture alive while its entry exists, so its address, the key in
  // entries_, cannot pass to another texture.
  entry->source = ComPtr<Texture>(texture);
  entry->mipmaps = mipmaps;
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  desc.dwWidth = static_cast<DWORD>(texture->Width());
  desc.dwHeight = static_cast<DWORD>(texture->Height());
  desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE | memory_;
  if (mipmaps) {
    desc.dwFlags |= DDSD_MIPMAPCOUNT;
    desc.dwMipMapCount = static_cast<DWORD>(LevelCount(texture->Width(), texture->Height()));
    // These flags make CreateSurface build the whole chain, whose attached levels Fill walks.
    desc.ddsCaps.dwCaps |= DDSCAPS_MIPMAP | DDSCAPS_COMPLEX;
  }
  if (!ChooseFormat(texture->HasAlpha(), &desc.ddpfPixelFormat)) return false;
  IDirectDrawSurface4* surface = nullptr;
  if (FAILED(directDraw_->CreateSurface(&desc, &surface, nullptr))) return false;
  entry->surface = ComPtr<IDirectDrawSurface4>::Adopt(surface);
  IDirect3DTexture2* d3dTexture = nullptr;
  if (FAILED(surface->QueryInterface(IID_IDirect3DTexture2, reinterpret_cast<void**>(&d3dTexture)))) return false;
  entry->texture = ComPtr<IDirect3DTexture2>::Adopt(d3dTexture);
  return Fill(*entry);
}

IDirect3DTexture2* DeviceTextures::Get(Texture* texture, bool mipmaps) {
  if (texture == nullptr) return nullptr;
  auto found = entries_.find(texture);
  // A texture has one entry, so asking with the other mipmap setting builds a new surface that
  // replaces the old one.
  if (found != entries_.end() && found->second.mipmaps == mipmaps) {
    Entry& entry = found->second;
    if (entry.version != texture->Version() && !Fill(entry)) return nullptr;
    return entry.texture.get();
  }
  Entry entry;
  if (!Make(texture, mipmaps, &entry)) return nullptr;
  return entries_.insert_or_assign(texture, std::move(entry)).first->second.texture.get();
}

}  // namespace d3drm
