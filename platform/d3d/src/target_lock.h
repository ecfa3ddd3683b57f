// The render target and z-buffer of a device, locked for one draw or clear
// and described for the rasteriser.
#pragma once

#include <ddraw/ddraw_interfaces.h>
#include <raster/palette.h>
#include <raster/target.h>

#include <array>
#include <memory>
#include <optional>

namespace d3d {

// The colour lookup of an 8-bit target's palette, built again only when the
// palette's colours change.
class PaletteLookup {
 public:
  // Null when the surface has no palette.
  const raster::NearestColorTable* For(IDirectDrawSurface4* surface);

 private:
  std::array<PALETTEENTRY, 256> entries_{};
  std::unique_ptr<raster::NearestColorTable> table_;
};

// The format a render target of this pixel format is drawn in
// (Unsupported for formats the rasteriser cannot write).
raster::ColorFormat ColorFormatOf(const DDPIXELFORMAT& format);

class TargetLock {
 public:
  TargetLock() = default;
  TargetLock(const TargetLock&) = delete;
  TargetLock& operator=(const TargetLock&) = delete;
  ~TargetLock();

  // Locks `color` and, when given, `depth`. An 8-bit target without a
  // palette gives D3DERR_INVALIDPALETTE; either lock's failure (a lost or
  // busy surface) is returned and nothing stays locked.
  HRESULT Acquire(IDirectDrawSurface4* color, IDirectDrawSurface4* depth, PaletteLookup* palettes);

  const raster::ColorTarget& Color() const { return color_; }
  const raster::DepthTarget* Depth() const { return depth_ ? &*depth_ : nullptr; }

 private:
  void Unlock();

  IDirectDrawSurface4* colorSurface_ = nullptr;
  IDirectDrawSurface4* depthSurface_ = nullptr;
  raster::ColorTarget color_;
  std::optional<raster::DepthTarget> depth_;
};

}  // namespace d3d
