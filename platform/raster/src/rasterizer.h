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
// Several rasterisers may share one target, each on its own thread, each
// drawing only the rows of its band at a time. Planes and edges are worked
// out exactly as by a rasteriser that draws every row (from the scissor, not
// from the band), so every pixel gets the same value whichever band draws
// it; a band's primitives are drawn in their order.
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
  // Draw only rows first .. last of the scissor's (all of them by default).
  void SetBand(int first, int last);
  void ClearBand() { SetBand(0, kAllRows); }

  // Twice the signed area in 1/256 pixel units: positive when a, b, c run
  // clockwise on the screen (y down).
  static std::int64_t DoubleArea(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) {
    return (static_cast<std::int64_t>(b.x) - a.x) * (static_cast<std::int64_t>(c.y) - a.y) -
           (static_cast<std::int64_t>(c.x) - a.x) * (static_cast<std::int64_t>(b.y) - a.y);
  }

  // The rows of the scissor from first to last that a triangle may cover;
  // false when it covers none.
  bool TriangleRows(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, int* first,
                    int* last) const;
  // Either winding; a triangle of zero area draws nothing.
  void Triangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c);
  void Line(const RasterVertex& a, const RasterVertex& b);
  void Point(const RasterVertex& a);

 private:
  static constexpr int kAllRows = 0x7FFFFFFF;

  void Fragment(int x, int y, const float* attr);

  PixelPipeline* pipeline_ = nullptr;
  Fragments batch_;
  int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
  int bandFirst_ = 0, bandLast_ = kAllRows;
};

}  // namespace raster::detail
