// The vertex layouts drawing takes, and their conversion into the
// rasteriser's vertices.
#pragma once

#include <d3d/d3d_records.h>
#include <d3d/d3d_states.h>
#include <raster/vertex.h>

#include <optional>
#include <vector>

namespace d3d {

enum class VertexLayout {
  Unlit,        // D3DVERTEX: lit from its normal
  Lit,          // D3DLVERTEX: its own colours, transformed
  Transformed,  // D3DTLVERTEX: already on the screen
};

// The layout of a D3DVERTEXTYPE (1, 2, 3) or of the matching D3DFVF_*
// combination; nothing for any other value.
std::optional<VertexLayout> LayoutOf(DWORD vertexType);

std::optional<raster::PrimitiveType> PrimitiveOf(DWORD type);

void Convert(const D3DVERTEX* in, DWORD count, std::vector<raster::Vertex>* out);
void Convert(const D3DLVERTEX* in, DWORD count, std::vector<raster::LitVertex>* out);
// Screen positions move from Direct3D's pixel centres to the rasteriser's.
void Convert(const D3DTLVERTEX* in, DWORD count, std::vector<raster::ScreenVertex>* out);

}  // namespace d3d
