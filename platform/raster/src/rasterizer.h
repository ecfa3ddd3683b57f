// Rasterisation: which pixels a triangle, line or point covers.
//
// Vertices arrive in screen space with x and y in 28.4 fixed point (1/16 of
// a pixel); the centre of pixel (i, j) is at (i + 0.5, j + 0.5). Coverage is
// decided exactly, in integers:
//   - a triangle covers the pixels whose centres lie inside it; a centre on
//     an edge belongs to it only if the edge is a top edge (horizontal, the
//     interior below it) or a left edge, so that faces sharing an edge never
//     both draw a pixel on it and a mesh that tiles an area covers each
//     pixel exactly once;
//   - a line covers, along its major axis, the pixels whose centres lie in
//     the half-open range from its first end to its second, so that the
//     joints of a strip are drawn once;
//   - a point covers the pixel that contains it.
// Everything is limited to the scissor rectangle. Attributes are set up as
// planes over the triangle (or interpolated along the line), and the covered
// pixels go to the pixel pipeline in batches.
//
// Several rasterisers may share one target, each on its own thread: the rows
// are cut into bands of kBandRows, dealt out in turn to `shares` rasterisers,
// and each draws only the rows of its own bands. Planes, edges and batches
// are worked out exactly as a rasteriser that owns every row does, so every
// pixel gets the same value whichever share draws it, and primitives reach
// each pixel in the order they are drawn.
#pragma once

#include <cstdint>

#include "pixel_pipeline.h"
#include "fragments.h"

namespace raster::detail {

struct RasterVertex {
  std::int32_t x = 0, y = 0;  // 28.4 fixed point
  float attr[kAttributeCount] = {};
};

class Rasterizer {
 public:
  // Pixels with left <= x < right and top <= y < bottom may be drawn.
  void SetScissor(int left, int top, int right, int bottom);
  void SetPipeline(PixelPipeline* pipeline) { pipeline_ = pipeline; }
  // Draw only the rows of bands share, share + shares, ... (0 of 1: all).
  void SetRowShare(int share, int shares);

  static constexpr int kBandRows = 16;

  // Twice the signed area in 1/256 pixel units: positive when a, b, c run
  // clockwise on the screen (y down).
  static std::int64_t DoubleArea(const RasterVertex& a, const RasterVertex& b,
                                 const RasterVertex& c);

  // The bands (row / kBandRows) from first to last that hold the rows of the
  // scissor a triangle may cover; false when it covers none.
  bool TriangleBands(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, int* first,
                     int* last) const;
  // Either winding; a triangle of zero area draws nothing.
  void Triangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c);
  void Line(const RasterVertex& a, const RasterVertex& b);
  void Point(const RasterVertex& a);

 private:
  void Fragment(int x, int y, const float* attr);
  bool OwnsRow(int y) const { return shares_ == 1 || (y / kBandRows) % shares_ == share_; }
  // The first row at or after y that this share draws.
  int NextOwnedRow(int y) const;

  PixelPipeline* pipeline_ = nullptr;
  Fragments batch_;
  int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
  int share_ = 0, shares_ = 1;
};

}  // namespace raster::detail
