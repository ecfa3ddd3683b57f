// Reading a texture surface, with its mip-map levels and its source colour
// key, into the texture the rasteriser samples.
#pragma once

#include <ddraw/ddraw_interfaces.h>
#include <raster/texture.h>

namespace d3d {

// Each level is locked for reading in turn. A palettized level uses its own
// palette, or the top level's; a palettized surface without any palette
// gives D3DERR_INVALIDPALETTE. Texels inside the surface's source colour
// key (DDCKEY_SRCBLT, compared without alpha bits) become the texture's key
// colour; any other texel that happens to have that colour is moved off it
// by the smallest step of blue, so that only keyed texels drop out.
HRESULT ReadTexture(IDirectDrawSurface4* top, raster::Texture* out);

}  // namespace d3d
