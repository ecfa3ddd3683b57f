/*
 * Locks a device's colour surface and optional z-buffer and describes their memory to the
 * rasteriser. Acquire records each surface as soon as it is locked, so Unlock can undo exactly
 * what was done when a later step fails or the object is destroyed. For 8-bit targets it also
 * fetches a nearest-colour table from PaletteLookup. The surfaces and the lookup are held by plain
 * pointer and must outlive the lock's use.
 */
#include "target_lock.h"

#include "com.h"

#include <ddraw/ddraw_errors.h>
#include <ddraw/ddraw_flags.h>

#include <algorithm>
#include <cstring>

namespace d3d {

const raster::NearestColorTable* PaletteLookup::For(IDirectDrawSurface4* surface) {
  Ref<IDirectDrawPalette> palette;
  if (FAILED(surface->GetPalette(palette.out())) || !palette) return nullptr;
  std::array<PALETTEENTRY, 256> entries{};
  if (FAILED(palette->GetEntries(0, 0, 256, entries.data()))) return nullptr;
  // Only red, green and blue are compared because the table is built from them alone; a change in
  // the entries' flags does not cause a rebuild.
  const bool same = table_ && std::equal(entries.begin(), entries.end(), entries_.begin(),
                                         [](const PALETTEENTRY& a, const PALETTEENTRY& b) {
                                           return a.peRed == b.peRed && a.peGreen == b.peGreen &&
                                                  a.peBlue == b.peBlue;
                                         });
  if (!same) {
    std::array<raster::Argb, 256> colors{};
    for (std::size_t i = 0; i < colors.size(); ++i)
      colors[i] = raster::MakeArgb(0xFF, entries[i].peRed, entries[i].peGreen, entries[i].peBlue);
    table_ = std::make_unique<raster::NearestColorTable>(colors);
    // Stored together with the new table so that the next comparison is against the colours it was
    // built from. A rebuild frees the old table, so earlier pointers to it end here.
    entries_ = entries;
  }
  return table_.get();
}

raster::ColorFormat ColorFormatOf(const DDPIXELFORMAT& f) {
  if (f.dwFlags & DDPF_PALETTEINDEXED8) return raster::ColorFormat::Palette8;
  // Smaller palette formats can carry DDPF_RGB as well, so they are ruled out by their own flags.
  if (!(f.dwFlags & DDPF_RGB) || (f.dwFlags & (DDPF_PALETTEINDEXED1 | DDPF_PALETTEINDEXED2 | DDPF_PALETTEINDEXED4)))
    return raster::ColorFormat::Unsupported;
  const std::uint32_t alpha = (f.dwFlags & DDPF_ALPHAPIXELS) ? f.dwRGBAlphaBitMask : 0;
  return raster::ColorFormatFromMasks(static_cast<int>(f.dwRGBBitCount), f.dwRBitMask, f.dwGBitMask, f.dwBBitMask,
                                      alpha);
}

TargetLock::~TargetLock() { Unlock(); }

void TargetLock::Unlock() {
  if (depthSurface_) depthSurface_->Unlock(nullptr);
  if (colorSurface_) colorSurface_->Unlock(nullptr);
  // Clearing the pointers makes a repeated call harmless, such as the destructor's after a failed
  // Acquire.
  depthSurface_ = colorSurface_ = nullptr;
  depth_.reset();
}

HRESULT TargetLock::Acquire(IDirectDrawSurface4* color, IDirectDrawSurface4* depth, PaletteLookup* palettes) {
  // Any earlier lock is released first, which also empties depth_, so Depth() is null when no
  // z-buffer is given.
  Unlock();
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  HRESULT result = color->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
  if (FAILED(result)) return result;
  colorSurface_ = color;
  color_ = {};
  color_.bits = desc.lpSurface;
  color_.pitch = desc.lPitch;
  color_.width = static_cast<int>(desc.dwWidth);
  color_.height = static_cast<int>(desc.dwHeight);
  color_.format = ColorFormatOf(desc.ddpfPixelFormat);
  if (color_.format == raster::ColorFormat::Palette8) {
    color_.palette = palettes->For(color);
    if (color_.palette == nullptr) {
      Unlock();
      return D3DERR_INVALIDPALETTE;
    }
  }
  if (depth == nullptr) return D3D_OK;

  DDSURFACEDESC2 zdesc{};
  zdesc.dwSize = sizeof(zdesc);
  result = depth->Lock(nullptr, &zdesc, DDLOCK_WAIT, nullptr);
  if (FAILED(result)) {
    Unlock();
    return result;
  }
  depthSurface_ = depth;
  raster::DepthTarget target;
  target.bits = zdesc.lpSurface;
  target.pitch = zdesc.lPitch;
  target.width = static_cast<int>(zdesc.dwWidth);
  target.height = static_cast<int>(zdesc.dwHeight);
  // The depth format is known only from the locked description, so an unusable one has to release
  // both surfaces.
  if (!raster::DepthFormatFromBits(static_cast<int>(zdesc.ddpfPixelFormat.dwZBufferBitDepth), &target.format)) {
    Unlock();
    return DDERR_INVALIDPIXELFORMAT;
  }
  depth_ = target;
  return D3D_OK;
}

}  // namespace d3d
