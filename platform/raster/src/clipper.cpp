/*
 * Clips one plane at a time, each plane working on what the earlier ones left. SetPlanes must come
 * first, since both clip calls measure against the stored planes. Polygons alternate between two
 * member buffers, so the result points into the Clipper, or at the caller's input when the mask
 * selects no plane.
 */
#include "clipper.h"

namespace raster::detail {
namespace {

// The point at `t` from `inside` towards `outside`.
ClipVertex Interpolate(const ClipVertex& inside, const ClipVertex& outside, float t) {
  ClipVertex r;
  r.x = inside.x + t * (outside.x - inside.x);
  r.y = inside.y + t * (outside.y - inside.y);
  r.z = inside.z + t * (outside.z - inside.z);
  r.w = inside.w + t * (outside.w - inside.w);
  for (int k = 0; k < kClipValueCount; ++k)
    r.value[k] = inside.value[k] + t * (outside.value[k] - inside.value[k]);
  // By default the edge leaving a new vertex runs along the plane; ClipPolygon sets the edge bit
  // again where the outline re-enters.
  r.flags = 0;
  return r;
}

}  // namespace

void Clipper::SetPlanes(const Vec4 (&planes)[kPlaneCount]) {
  for (int i = 0; i < kPlaneCount; ++i) planes_[i] = planes[i];
}

int Clipper::ClipPolygon(const ClipVertex* in, int count, std::uint8_t planeMask,
                         const ClipVertex** out) {
  const ClipVertex* src = in;
  int n = count;
  int target = 0;
  for (int plane = 0; plane < kPlaneCount && n > 0; ++plane) {
    if (!(planeMask & (1u << plane))) continue;
    ClipVertex* dst = buffers_[target];
    int m = 0;
    // Starting at the last vertex covers the closing edge.
    const ClipVertex* prev = &src[n - 1];
    float dPrev = Distance(plane, *prev);
    for (int i = 0; i < n; ++i) {
      const ClipVertex& cur = src[i];
      const float dCur = Distance(plane, cur);
      const bool prevIn = dPrev >= 0, curIn = dCur >= 0;
      if (prevIn && curIn) {
        dst[m++] = cur;
      } else if (prevIn) {
        // Leaving: the new vertex starts an edge along the plane.
        dst[m++] = Interpolate(*prev, cur, dPrev / (dPrev - dCur));
      } else if (curIn) {
        // Entering: the new vertex continues the edge prev -> cur.
        ClipVertex v = Interpolate(cur, *prev, dCur / (dCur - dPrev));
        v.flags = prev->flags & ClipVertex::kOriginalEdge;
        dst[m++] = v;
        dst[m++] = cur;
      }
      prev = &cur;
      dPrev = dCur;
      if (m > kMaxVertices - 2) break;  // only NaN input can get here
    }
    src = dst;
    n = m;
    // The next plane reads the buffer just written, so it must write the other.
    target ^= 1;
  }
  *out = src;
  return n >= 3 ? n : 0;
}

bool Clipper::ClipLine(ClipVertex& a, ClipVertex& b, std::uint8_t planeMask) const {
  for (int plane = 0; plane < kPlaneCount; ++plane) {
    if (!(planeMask & (1u << plane))) continue;
    const float da = Distance(plane, a), db = Distance(plane, b);
    const bool aIn = da >= 0, bIn = db >= 0;
    // Earlier planes may already have moved a or b when this fails.
    if (!aIn && !bIn) return false;
    // At most one end is outside here: da = -1 and db = 3 give t = 3/4, measured from b.
    if (!aIn)
      a = Interpolate(b, a, db / (db - da));
    else if (!bIn)
      b = Interpolate(a, b, da / (da - db));
  }
  return true;
}

}  // namespace raster::detail
