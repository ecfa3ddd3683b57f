/*
 * Translates Direct3D vertex and primitive codes and copies vertices into the rasteriser's
 * records. LayoutOf tells which vertex structure a caller's data has, and with it which Convert
 * overload fits. Codes that are not listed give an empty optional instead of a default.
 */
#include "vertex_layout.h"

#include "viewport_mapping.h"

namespace d3d {

std::optional<VertexLayout> LayoutOf(DWORD vertexType) {
  switch (vertexType) {
    case D3DVT_VERTEX:
    case D3DFVF_VERTEX: return VertexLayout::Unlit;
    case D3DVT_LVERTEX:
    case D3DFVF_LVERTEX: return VertexLayout::Lit;
    case D3DVT_TLVERTEX:
    case D3DFVF_TLVERTEX: return VertexLayout::Transformed;
    default: return std::nullopt;
  }
}

std::optional<raster::PrimitiveType> PrimitiveOf(DWORD type) {
  switch (type) {
    case D3DPT_POINTLIST: return raster::PrimitiveType::PointList;
    case D3DPT_LINELIST: return raster::PrimitiveType::LineList;
    case D3DPT_LINESTRIP: return raster::PrimitiveType::LineStrip;
    case D3DPT_TRIANGLELIST: return raster::PrimitiveType::TriangleList;
    case D3DPT_TRIANGLESTRIP: return raster::PrimitiveType::TriangleStrip;
    case D3DPT_TRIANGLEFAN: return raster::PrimitiveType::TriangleFan;
    default: return std::nullopt;
  }
}

void Convert(const D3DVERTEX* in, DWORD count, std::vector<raster::Vertex>* out) {
  // Sets the size to exactly count, so a vector can be reused between calls and a count of 0
  // empties it.
  out->resize(count);
  for (DWORD i = 0; i < count; ++i) {
    const D3DVERTEX& v = in[i];
    (*out)[i] = {{v.x, v.y, v.z}, {v.nx, v.ny, v.nz}, v.tu, v.tv};
  }
}

void Convert(const D3DLVERTEX* in, DWORD count, std::vector<raster::LitVertex>* out) {
  out->resize(count);
  for (DWORD i = 0; i < count; ++i) {
    const D3DLVERTEX& v = in[i];
    (*out)[i] = {{v.x, v.y, v.z}, v.color, v.specular, v.tu, v.tv};
  }
}

void Convert(const D3DTLVERTEX* in, DWORD count, std::vector<raster::ScreenVertex>* out) {
  out->resize(count);
  for (DWORD i = 0; i < count; ++i) {
    // Only sx and sy shift, by kPixelCentreShift: a vertex at 10, 20 goes to 10.5, 20.5, with
    // depth and rhw unchanged.
    const D3DTLVERTEX& v = in[i];
    (*out)[i] = {v.sx + kPixelCentreShift, v.sy + kPixelCentreShift, v.sz, v.rhw, v.color, v.specular, v.tu, v.tv};
  }
}

}  // namespace d3d
