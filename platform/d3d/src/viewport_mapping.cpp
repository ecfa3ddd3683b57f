#include "viewport_mapping.h"

#include <algorithm>
#include <limits>

namespace d3d {

raster::Viewport RasterViewport(const D3DVIEWPORT2& v) {
  constexpr DWORD kMax = static_cast<DWORD>(std::numeric_limits<int>::max() / 2);
  raster::Viewport out;
  out.x = static_cast<int>(std::min(v.dwX, kMax));
  out.y = static_cast<int>(std::min(v.dwY, kMax));
  out.width = static_cast<int>(std::min(v.dwWidth, kMax));
  out.height = static_cast<int>(std::min(v.dwHeight, kMax));
  out.minZ = 0;
  out.maxZ = 1;
  return out;
}

raster::Matrix ClipVolumeMatrix(const D3DVIEWPORT2& v) {
  // x: clipX .. clipX + clipWidth  ->  -1 .. 1
  // y: clipY - clipHeight .. clipY  ->  -1 .. 1
  // z: minZ .. maxZ  ->  0 .. 1
  // each as a multiple of w, so that the mapping commutes with the divide.
  const float sx = 2 / v.dvClipWidth;
  const float sy = 2 / v.dvClipHeight;
  const float sz = 1 / (v.dvMaxZ - v.dvMinZ);
  raster::Matrix m;
  m.m[0][0] = sx;
  m.m[1][1] = sy;
  m.m[2][2] = sz;
  // Half a pixel right and down: Direct3D's pixel centres sit there.
  m.m[3][0] = -1 - sx * v.dvClipX + 2 * kPixelCentreShift / static_cast<float>(v.dwWidth);
  m.m[3][1] = -1 - sy * (v.dvClipY - v.dvClipHeight) - 2 * kPixelCentreShift / static_cast<float>(v.dwHeight);
  m.m[3][2] = -sz * v.dvMinZ;
  m.m[3][3] = 1;
  return m;
}

}  // namespace d3d
