// From a viewport's data to the rasteriser's viewport and projection.
//
// The rasteriser maps the clip volume -1..1 (x, y) and 0..1 (z) onto its
// viewport rectangle, with pixel centres at half-integer positions. A
// Direct3D viewport names its own clip volume (D3DVIEWPORT2's dvClipX,
// dvClipY, dvClipWidth, dvClipHeight, dvMinZ, dvMaxZ) and puts pixel
// centres at integer positions. The matrix below, applied after the
// projection, turns the one into the other.
#pragma once

#include <d3d/d3d_records.h>
#include <raster/math.h>
#include <raster/render_state.h>

namespace d3d {

raster::Viewport RasterViewport(const D3DVIEWPORT2& viewport);
raster::Matrix ClipVolumeMatrix(const D3DVIEWPORT2& viewport);

// Screen positions of transformed vertices, from Direct3D's pixel centres
// to the rasteriser's.
inline constexpr float kPixelCentreShift = 0.5f;

}  // namespace d3d
