// The vertex layouts that draw calls accept and the primitives they form.
#pragma once

#include <raster/color.h>
#include <raster/math.h>

namespace raster {

// A model-space vertex to be transformed and lit from its normal and the
// material (the lit pipeline).
struct Vertex {
  Vec3 position;
  Vec3 normal;
  float u = 0, v = 0;
};

// A model-space vertex that carries its own colours; it is transformed but
// not lit (lighting is skipped for it whatever the render states say).
struct LitVertex {
  Vec3 position;
  Argb diffuse = 0xFFFFFFFF;
  Argb specular = 0;
  float u = 0, v = 0;
};

// A vertex already in screen space: x and y in pixels of the target (the
// centre of pixel (i, j) is at (i + 0.5, j + 0.5)), z the depth from 0 to 1,
// rhw the reciprocal of the camera-space w (1 when there is no perspective;
// a value that is not positive counts as 1). The transforms and the viewport
// mapping do not apply, but the viewport still bounds what is drawn; a depth
// outside 0..1 is clamped, not clipped. The specular alpha carries the fog
// factor (255 no fog, 0 all fog).
struct ScreenVertex {
  float x = 0, y = 0, z = 0, rhw = 1;
  Argb diffuse = 0xFFFFFFFF;
  Argb specular = 0xFF000000;
  float u = 0, v = 0;
};

enum class PrimitiveType {
  PointList,
  LineList,
  LineStrip,
  TriangleList,
  TriangleStrip,
  TriangleFan,
};

}  // namespace raster
