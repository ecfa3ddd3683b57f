// The handles through which an editor reads and writes the blocks of a
// surface (SurfFile::GetBlock and SaveBlock).
//
// Editor side, z is the height axis: a Surface holds points (x, y, z) and a
// Face three indices into them. The display side of a surface (its block
// vertices) has y as the height axis; SurfFile swaps the two axes, and turns
// each face's winding, whenever a block crosses between the sides.
#pragma once

#include <d3d/d3d_records.h>
#include <win32/types.h>

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

struct SurfPoint {
  float x = 0;
  float y = 0;
  float z = 0;
  std::uint32_t spare = 0;  // the caller's; the surface code leaves it alone
};
static_assert(sizeof(SurfPoint) == 16);

// The points of one block, editor side.
struct Surface {
  std::vector<SurfPoint> Points;

  int NumPoints() const { return static_cast<int>(Points.size()); }
};

// One triangle: three indices into a Surface's points.
struct Face {
  int first = 0;
  int second = 0;
  int third = 0;
};

// An editing handle: a block's points, its faces and its texture rectangle.
// A new Block has no points and no faces; it owns both.
struct Block {
  std::unique_ptr<Surface> surface = std::make_unique<Surface>();
  std::unique_ptr<std::list<Face>> faces = std::make_unique<std::list<Face>>();
  RECT rect{};
};

// A view of one block's own display arrays (no copy): valid until the block
// is saved anew or the surface is destroyed.
struct PARAMS {
  std::uint32_t dwReserved = 0;  // the caller's; SurfFile leaves it alone
  int VertexCount = 0;
  int IndexCount = 0;  // three per triangle
  D3DVERTEX* Vertices = nullptr;
  std::uint16_t* Indices = nullptr;
};
