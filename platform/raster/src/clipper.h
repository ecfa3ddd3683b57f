// Clipping of polygons and lines against up to six planes in homogeneous
// coordinates.
//
// A point is inside a plane (a, b, c, d) when a x + b y + c z + d w >= 0.
// New vertices are always interpolated from the inside end of an edge
// towards its outside end, so two faces that share an edge compute exactly
// the same new vertex on it, and their clipped edges still meet without a
// gap or an overlap.
#pragma once

#include <raster/math.h>

#include <cstdint>

namespace raster::detail {

// The values carried along with a clip-space position.
enum ClipValue {
  kClipRed,  // colours 0..255
  kClipGreen,
  kClipBlue,
  kClipAlpha,
  kClipSpecularRed,
  kClipSpecularGreen,
  kClipSpecularBlue,
  kClipFog,  // 0..1
  kClipU,
  kClipV,
  kClipValueCount
};

struct ClipVertex {
  enum Flags : std::uint8_t {
    kOriginal = 1,      // a vertex of the primitive, not made by clipping
    kOriginalEdge = 2,  // the edge to the next vertex is (part of) a primitive edge
  };
  float x = 0, y = 0, z = 0, w = 1;
  float value[kClipValueCount] = {};
  std::uint8_t flags = kOriginal | kOriginalEdge;
};

class Clipper {
 public:
  static constexpr int kPlaneCount = 6;
  // A triangle gains at most one vertex per plane; the rest is headroom.
  static constexpr int kMaxVertices = 16;

  void SetPlanes(const Vec4 (&planes)[kPlaneCount]);

  // Bit i set when v is outside plane i (NaN coordinates are outside all).
  std::uint8_t Outcode(const ClipVertex& v) const {
    std::uint8_t code = 0;
    for (int i = 0; i < kPlaneCount; ++i)
      if (!(Distance(i, v) >= 0)) code |= static_cast<std::uint8_t>(1u << i);
    return code;
  }

  // Clips a convex polygon against the planes in `planeMask`; returns the
  // vertex count of the result (0 when nothing is left) and points `out` at
  // its vertices, which stay valid until the next call.
  int ClipPolygon(const ClipVertex* in, int count, std::uint8_t planeMask, const ClipVertex** out);

  // Clips the segment a-b in place; false when nothing is left.
  bool ClipLine(ClipVertex& a, ClipVertex& b, std::uint8_t planeMask) const;

 private:
  float Distance(int plane, const ClipVertex& v) const {
    const Vec4& p = planes_[plane];
    return p.x * v.x + p.y * v.y + p.z * v.z + p.w * v.w;
  }

  Vec4 planes_[kPlaneCount];
  ClipVertex buffers_[2][kMaxVertices];
};

}  // namespace raster::detail
