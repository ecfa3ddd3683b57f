/*
 * Turns three kinds of input vertex into ClipVertex records for the clipper. Configure must run
 * first, because it derives the matrices, lighting and fog that the Process overloads only read.
 * Unlit-format vertices get their colours from the lights, pre-lit ones bring their own, and
 * screen vertices bypass the matrices altogether.
 */
#include "vertex_stage.h"

#include <algorithm>

namespace raster::detail {
namespace {

void PutColor(Argb c, float* value) {
  value[kClipRed] = static_cast<float>(RedOf(c));
  value[kClipGreen] = static_cast<float>(GreenOf(c));
  value[kClipBlue] = static_cast<float>(BlueOf(c));
  value[kClipAlpha] = static_cast<float>(AlphaOf(c));
}

// The specular alpha has no slot of its own; for screen vertices it serves as the fog factor
// instead.
void PutSpecular(Argb c, float* value) {
  value[kClipSpecularRed] = static_cast<float>(RedOf(c));
  value[kClipSpecularGreen] = static_cast<float>(GreenOf(c));
  value[kClipSpecularBlue] = static_cast<float>(BlueOf(c));
}

// Scales by 255 so that computed colours share the range of the packed ones: 0.5 becomes 127.5,
// with no rounding or clamping here.
void PutColor(const ColorF& c, float* value) {
  value[kClipRed] = c.r * 255.0f;
  value[kClipGreen] = c.g * 255.0f;
  value[kClipBlue] = c.b * 255.0f;
  value[kClipAlpha] = c.a * 255.0f;
}

void PutSpecular(const ColorF& c, float* value) {
  value[kClipSpecularRed] = c.r * 255.0f;
  value[kClipSpecularGreen] = c.g * 255.0f;
  value[kClipSpecularBlue] = c.b * 255.0f;
}

void PutPosition(const Vec4& p, ClipVertex* v) {
  v->x = p.x;
  v->y = p.y;
  v->z = p.z;
  v->w = p.w;
}

}  // namespace

void VertexStage::Configure(const Setup& s) {
  world_ = s.world;
  worldView_ = s.world * s.view;
  // Vectors multiply from the left, so the order is world, view, projection; this reuses
  // worldView_ and has to follow it.
  worldViewProjection_ = worldView_ * s.projection;
  // The inverse transpose keeps normals perpendicular to their surface when the world matrix
  // scales unevenly.
  normalMatrix_ = Transpose(Inverse(s.world));
  lit_ = s.lighting;
  lighting_.lights = s.lights;
  lighting_.lightCount = s.lightCount;
  lighting_.material = s.material;
  lighting_.ambient = s.ambient;
  lighting_.specular = s.specular;
  const Matrix cameraToWorld = Inverse(s.view);
  // The translation row of the inverted view matrix is the camera's position in world space.
  point_.eye = {cameraToWorld.m[3][0], cameraToWorld.m[3][1], cameraToWorld.m[3][2]};
  point_.objectOrigin = {s.world.m[3][0], s.world.m[3][1], s.world.m[3][2]};
  // Fog is copied, so the caller's object may go away after this call.
  fog_ = s.fog != nullptr ? *s.fog : Fog{};
}

float VertexStage::FogAt(Vec3 position) const {
  if (fog_.mode == FogMode::None) return 1;
  // Fog depth is the z of the position in view space, before projection.
  return FogFactor(fog_, TransformPoint(position, worldView_).z);
}

void VertexStage::Process(std::span<const Vertex> in, ClipVertex* out) const {
  // A local copy, because this method is const and the position and normal change with each
  // vertex.
  LightingPoint point = point_;
  for (std::size_t i = 0; i < in.size(); ++i) {
    const Vertex& v = in[i];
    ClipVertex& o = out[i];
    PutPosition(TransformPoint(v.position, worldViewProjection_), &o);
    if (lit_) {
      const Vec4 world = TransformPoint(v.position, world_);
      point.position = {world.x, world.y, world.z};
      // The matrix may change a normal's length, so it is normalised after the transform, not
      // before.
      point.normal = Normalize(TransformDirection(v.normal, normalMatrix_));
      const LitColors colors = LightVertex(lighting_, point);
      PutColor(colors.diffuse, o.value);
      PutSpecular(colors.specular, o.value);
    } else {
      // Without lighting the vertex is plain white with no specular.
      PutColor(Argb{0xFFFFFFFF}, o.value);
      PutSpecular(Argb{0}, o.value);
    }
    o.value[kClipFog] = FogAt(v.position);
    o.value[kClipU] = v.u;
    o.value[kClipV] = v.v;
    o.flags = ClipVertex::kOriginal | ClipVertex::kOriginalEdge;
  }
}

void VertexStage::Process(std::span<const LitVertex> in, ClipVertex* out) const {
  for (std::size_t i = 0; i < in.size(); ++i) {
    const LitVertex& v = in[i];
    ClipVertex& o = out[i];
    PutPosition(TransformPoint(v.position, worldViewProjection_), &o);
    PutColor(v.diffuse, o.value);
    PutSpecular(v.specular, o.value);
    o.value[kClipFog] = FogAt(v.position);
    o.value[kClipU] = v.u;
    o.value[kClipV] = v.v;
    o.flags = ClipVertex::kOriginal | ClipVertex::kOriginalEdge;
  }
}

void VertexStage::Process(std::span<const ScreenVertex> in, ClipVertex* out) const {
  for (std::size_t i = 0; i < in.size(); ++i) {
    const ScreenVertex& v = in[i];
    ClipVertex& o = out[i];
    // Multiplying by w here lets the later division by w restore the screen position: rhw 0.5
    // gives w 2, so x 100 is stored as 200 and divides back to 100.
    const float w = v.rhw > 0 ? 1.0f / v.rhw : 1.0f;
    o.x = v.x * w;
    o.y = v.y * w;
    o.z = v.z * w;
    o.w = w;
    PutColor(v.diffuse, o.value);
    PutSpecular(v.specular, o.value);
    // With no view-space position to measure, the factor comes from the specular alpha: 255 gives
    // 1, 51 gives 0.2.
    o.value[kClipFog] = fog_.mode == FogMode::None ? 1.0f : static_cast<float>(AlphaOf(v.specular)) / 255.0f;
    o.value[kClipU] = v.u;
    o.value[kClipV] = v.v;
    o.flags = ClipVertex::kOriginal | ClipVertex::kOriginalEdge;
  }
}

}  // namespace raster::detail
