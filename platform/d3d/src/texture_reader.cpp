/*
 * Decodes a DirectDraw surface chain into one rasteriser texture. ReadTexture fetches the top
 * surface's colour key and palette, then walks the attached levels, and ReadLevel decodes each
 * into rows of ARGB texels. The key is converted while the first level is read and shared by the
 * later ones, so keyed texels have the same colour at every level. The output is replaced only
 * when the whole read succeeds.
 */
#include "texture_reader.h"

#include "com.h"
#include "pixel_decoder.h"

#include <ddraw/ddraw_flags.h>

#include <optional>
#include <vector>

namespace d3d {
namespace {

// The entries of the surface's palette; nothing without one.
std::optional<std::vector<PALETTEENTRY>> PaletteOf(IDirectDrawSurface4* surface) {
  Ref<IDirectDrawPalette> palette;
  if (FAILED(surface->GetPalette(palette.out())) || !palette) return std::nullopt;
  DWORD caps = 0;
  if (FAILED(palette->GetCaps(&caps))) return std::nullopt;
  // Without a 1-, 2- or 4-bit flag the palette counts as 256 entries.
  const DWORD count = (caps & DDPCAPS_1BIT) ? 2 : (caps & DDPCAPS_2BIT) ? 4 : (caps & DDPCAPS_4BIT) ? 16 : 256;
  std::vector<PALETTEENTRY> entries(count);
  if (FAILED(palette->GetEntries(0, 0, count, entries.data()))) return std::nullopt;
  return entries;
}

struct Key {
  std::uint32_t low, high;  // colour bits only
  raster::Argb rgb;         // the colour keyed texels take, alpha cleared
};

struct Level {
  int width = 0, height = 0;
  std::vector<raster::Argb> texels;
};

HRESULT ReadLevel(IDirectDrawSurface4* surface, const std::vector<PALETTEENTRY>* topPalette,
                  const std::optional<DDCOLORKEY>& rawKey, std::optional<Key>* key, Level* out) {
  DDPIXELFORMAT format{};
  format.dwSize = sizeof(format);
  HRESULT result = surface->GetPixelFormat(&format);
  if (FAILED(result)) return result;
  if (!PixelDecoder::Supports(format)) return D3DERR_TEXTURE_NO_SUPPORT;
  std::vector<PALETTEENTRY> palette;
  if (PixelDecoder::IsPalettized(format)) {
    if (auto own = PaletteOf(surface)) palette = std::move(*own);
    else if (topPalette != nullptr) palette = *topPalette;
    else return D3DERR_INVALIDPALETTE;
  }
  const PixelDecoder decoder(format, palette);
  // Only the first level gets here with an unset key. An upper bound below the lower one collapses
  // the range to a single value: low 5 and high 0 match 5 alone.
  if (rawKey && !key->has_value()) {
    const std::uint32_t low = decoder.ColorBits(rawKey->dwColorSpaceLowValue);
    const std::uint32_t high = decoder.ColorBits(rawKey->dwColorSpaceHighValue);
    *key = Key{low, high < low ? low : high, decoder.Decode(low) & 0x00FFFFFFu};
  }

  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  result = surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr);
  if (FAILED(result)) return result;
  out->width = static_cast<int>(desc.dwWidth);
  out->height = static_cast<int>(desc.dwHeight);
  out->texels.resize(static_cast<std::size_t>(out->width) * static_cast<std::size_t>(out->height));
  raster::Argb* texel = out->texels.data();
  for (int y = 0; y < out->height; ++y) {
    // Rows are lPitch bytes apart, which may be more than the width needs, while the texels are
    // packed without gaps.
    const auto* row = static_cast<const std::uint8_t*>(desc.lpSurface) + std::ptrdiff_t{y} * desc.lPitch;
    for (int x = 0; x < out->width; ++x, ++texel) {
      const std::uint32_t raw = decoder.Raw(row, x);
      *texel = decoder.Decode(raw);
      if (!key->has_value()) continue;
      const Key& k = **key;
      const std::uint32_t bits = decoder.ColorBits(raw);
      // Both bounds are inclusive, and a keyed texel keeps its own alpha. With a key colour of
      // 00FF00, an unkeyed texel FF00FF00 becomes FF00FF01; this can arise when two palette
      // entries hold the same colour.
      if (bits >= k.low && bits <= k.high) *texel = (*texel & 0xFF000000u) | k.rgb;
      else if ((*texel & 0x00FFFFFFu) == k.rgb) *texel ^= 1u;
    }
  }
  surface->Unlock(nullptr);
  return D3D_OK;
}

}  // namespace

HRESULT ReadTexture(IDirectDrawSurface4* top, raster::Texture* out) {
  std::optional<DDCOLORKEY> rawKey;
  DDCOLORKEY ck{};
  if (SUCCEEDED(top->GetColorKey(DDCKEY_SRCBLT, &ck))) rawKey = ck;
  const std::optional<std::vector<PALETTEENTRY>> topPalette = PaletteOf(top);
  std::optional<Key> key;

  raster::Texture texture;
  Ref<IDirectDrawSurface4> level = Ref<IDirectDrawSurface4>::Share(top);
  constexpr int kMaxLevels = 32;  // more than any chain of 16384 pixels has
  for (int index = 0; level && index < kMaxLevels; ++index) {
    Level read;
    const HRESULT result = ReadLevel(level.get(), topPalette ? &*topPalette : nullptr, rawKey, &key, &read);
    if (FAILED(result)) return result;
    if (index == 0) {
      texture = raster::Texture(read.width, read.height, read.texels);
    } else if (!texture.AddLevel({read.width, read.height, std::move(read.texels)})) {
      break;  // not a level of this chain's sizes: the chain ends here
    }
    DDSCAPS2 caps{DDSCAPS_TEXTURE | DDSCAPS_MIPMAP, 0, 0, 0};
    Ref<IDirectDrawSurface4> next;
    // A null reference ends the loop after the last level.
    if (FAILED(level->GetAttachedSurface(&caps, next.out()))) next.reset();
    level = std::move(next);
  }
  // The key is given with full alpha, 00FF00 as FF00FF00, and no key is set when the surface had
  // none.
  if (key) texture.SetColorKey(0xFF000000u | key->rgb);
  *out = std::move(texture);
  return D3D_OK;
}

}  // namespace d3d
