// Lights, materials and the per-vertex lighting formula.
//
// A lit vertex gets two colours:
//   diffuse  = emissive + ambient_m * ambient_global
//              + sum over lights of atten * spot * (ambient_m * ambient_l
//                                                   + diffuse_m * diffuse_l * max(0, N.L))
//   specular = sum over lights of atten * spot * specular_m * specular_l * max(0, N.H)^power
// with N the unit normal, L the unit vector from the vertex to the light, and
// H the unit half vector of L and the direction to the eye (a local viewer).
// A light adds no highlight where N.L <= 0, so that faces turned away from it
// stay dark. The diffuse alpha is the material's diffuse alpha. Both colours
// are clamped to 0..1. Lighting happens in world space.
//
//   atten = 1 / (attenuation0 + attenuation1 * d + attenuation2 * d^2) for
//           point and spot lights at distance d (0 beyond `range`), 1 for
//           directional and parallel-point lights.
//   spot  = 1 inside the umbra (angle to the axis below theta / 2), 0
//           outside the penumbra (above phi / 2), and in between
//           ((cos a - cos(phi/2)) / (cos(theta/2) - cos(phi/2)))^falloff.
#pragma once

#include <raster/color.h>
#include <raster/math.h>

namespace raster {

enum class LightType {
  Point,          // from `position` in every direction
  Spot,           // from `position` along `direction`, within a cone
  Directional,    // along `direction` everywhere
  ParallelPoint,  // along the line from `position` to the lit object's origin,
                  // the same for every vertex of the object (no attenuation)
};

struct Light {
  LightType type = LightType::Directional;
  ColorF diffuse{1, 1, 1, 1};
  ColorF specular{0, 0, 0, 1};
  ColorF ambient{0, 0, 0, 1};
  Vec3 position;               // world space
  Vec3 direction{0, 0, 1};     // world space, need not be unit length
  float range = 1e30f;
  float falloff = 1;
  float attenuation0 = 1;
  float attenuation1 = 0;
  float attenuation2 = 0;
  float theta = 0;             // umbra angle in radians (full cone)
  float phi = 0;               // penumbra angle in radians (full cone)
};

struct Material {
  ColorF diffuse{1, 1, 1, 1};
  ColorF ambient{1, 1, 1, 1};
  ColorF specular{0, 0, 0, 1};
  ColorF emissive{0, 0, 0, 1};
  float power = 0;
};

// Where the vertex is and what it looks at, all in world space.
struct LightingPoint {
  Vec3 position;
  Vec3 normal;        // unit length
  Vec3 eye;           // the camera position
  Vec3 objectOrigin;  // the lit object's origin, for parallel-point lights
};

struct LitColors {
  ColorF diffuse;
  ColorF specular;
};

// Everything lighting needs besides the vertex: the lights that are on, the
// material, the global ambient colour and whether specular highlights count.
struct LightingSetup {
  const Light* lights = nullptr;
  int lightCount = 0;
  Material material;
  ColorF ambient{0, 0, 0, 1};
  bool specular = false;
};

// The formula above for one vertex.
LitColors LightVertex(const LightingSetup& setup, const LightingPoint& point);

}  // namespace raster
