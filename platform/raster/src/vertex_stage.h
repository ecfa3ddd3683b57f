// The vertex stage: input vertices to clip-space vertices with their
// colours, specular colours, fog factors and texture coordinates.
#pragma once

#include <raster/fog.h>
#include <raster/light.h>
#include <raster/math.h>
#include <raster/vertex.h>

#include <span>

#include "clipper.h"

namespace raster::detail {

class VertexStage {
 public:
  struct Setup {
    Matrix world, view, projection;
    const Light* lights = nullptr;  // the lights that are on
    int lightCount = 0;
    Material material;
    ColorF ambient;
    bool lighting = true;
    bool specular = false;
    const Fog* fog = nullptr;  // null or mode None: fog factors are 1
  };

  void Configure(const Setup& setup);

  // Each writes one ClipVertex per input vertex into out[0 .. size).
  void Process(std::span<const Vertex> in, ClipVertex* out) const;
  void Process(std::span<const LitVertex> in, ClipVertex* out) const;
  // Screen vertices become homogeneous screen coordinates: (x w, y w, z w, w)
  // with w = 1 / rhw (1 when rhw is not positive).
  void Process(std::span<const ScreenVertex> in, ClipVertex* out) const;

 private:
  float FogAt(Vec3 position) const;

  Matrix worldViewProjection_;
  Matrix worldView_;
  Matrix world_;
  Matrix normalMatrix_;  // inverse transpose of the world matrix
  LightingSetup lighting_;
  LightingPoint point_;  // eye and object origin filled in
  bool lit_ = true;
  Fog fog_;
};

}  // namespace raster::detail
