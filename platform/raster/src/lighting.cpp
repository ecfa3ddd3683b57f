/*
 * Computes the diffuse and specular colours of one point from a material and a list of lights.
 * LightVertex starts from the emissive and global ambient terms, asks IncidenceOf for each light's
 * direction and strength, and adds up the contributions. SpotFactor narrows the strength of spot
 * lights to their cone. No state is kept between calls.
 */
#include <raster/light.h>

#include <algorithm>
#include <cmath>

namespace raster {
namespace {

// How much of a spot light reaches a point whose direction from the light
// makes cosine `rho` with the light's axis.
float SpotFactor(const Light& light, float rho) {
  const float cosUmbra = std::cos(light.theta / 2);
  const float cosPenumbra = std::cos(light.phi / 2);
  // These two tests also protect the division below: when theta equals phi the cosines are equal
  // and one of the tests always returns first. With cosines 0.9 and 0.7, a rho of 0.8 gives t =
  // 0.5, and a falloff of 2 makes that 0.25.
  if (rho > cosUmbra) return 1;
  if (rho <= cosPenumbra) return 0;
  const float t = (rho - cosPenumbra) / (cosUmbra - cosPenumbra);
  return light.falloff == 1 ? t : std::pow(t, light.falloff);
}

struct Incidence {
  Vec3 toLight;  // unit vector from the point to the light
  float weight;  // attenuation times spot factor; 0 when the light misses
};

Incidence IncidenceOf(const Light& light, const LightingPoint& point) {
  switch (light.type) {
    case LightType::Directional:
      return {Normalize(-light.direction), 1};
    case LightType::ParallelPoint:
      // Measuring from the object's origin rather than the point gives all points with that origin
      // the same direction.
      return {Normalize(light.position - point.objectOrigin), 1};
    case LightType::Point:
    case LightType::Spot: {
      const Vec3 offset = light.position - point.position;
      const float distance = Length(offset);
      if (distance > light.range) return {{}, 0};
      // A point exactly at the light has no direction; the zero vector makes nDotL 0, leaving only
      // the ambient term.
      const Vec3 toLight = distance > 0 ? offset * (1 / distance) : Vec3{0, 0, 0};
      const float denominator = light.attenuation0 + light.attenuation1 * distance +
                                light.attenuation2 * distance * distance;
      // Attenuations 1, 0 and 0.25 at distance 2 give 1 / (1 + 0 + 1) = 0.5. If all three are 0
      // the light keeps full strength.
      float weight = denominator > 0 ? 1 / denominator : 1;
      if (light.type == LightType::Spot)
        weight *= SpotFactor(light, Dot(-toLight, Normalize(light.direction)));
      return {toLight, weight};
    }
  }
  return {{}, 0};
}

ColorF Clamped(ColorF c) {
  return {std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f),
          std::clamp(c.a, 0.0f, 1.0f)};
}

}  // namespace

LitColors LightVertex(const LightingSetup& setup, const LightingPoint& point) {
  const Material& m = setup.material;
  ColorF diffuse{m.emissive.r + m.ambient.r * setup.ambient.r,
                 m.emissive.g + m.ambient.g * setup.ambient.g,
                 m.emissive.b + m.ambient.b * setup.ambient.b, m.diffuse.a};
  ColorF specular{0, 0, 0, 1};
  // Only highlights need the way to the eye.
  const Vec3 toEye = setup.specular ? Normalize(point.eye - point.position) : Vec3{};

  for (int i = 0; i < setup.lightCount; ++i) {
    const Light& light = setup.lights[i];
    const Incidence in = IncidenceOf(light, point);
    if (in.weight <= 0) continue;
    // The cosine holds only for a unit normal, which is not normalised here.
    const float nDotL = std::max(0.0f, Dot(point.normal, in.toLight));
    const float w = in.weight;
    diffuse.r += w * (m.ambient.r * light.ambient.r + m.diffuse.r * light.diffuse.r * nDotL);
    diffuse.g += w * (m.ambient.g * light.ambient.g + m.diffuse.g * light.diffuse.g * nDotL);
    diffuse.b += w * (m.ambient.b * light.ambient.b + m.diffuse.b * light.diffuse.b * nDotL);
    if (setup.specular && nDotL > 0) {
      const Vec3 half = Normalize(in.toLight + toEye);
      const float nDotH = std::max(0.0f, Dot(point.normal, half));
      const float highlight = m.power > 0 ? std::pow(nDotH, m.power) : 1.0f;
      specular.r += w * m.specular.r * light.specular.r * highlight;
      specular.g += w * m.specular.g * light.specular.g * highlight;
      specular.b += w * m.specular.b * light.specular.b * highlight;
    }
  }
  // Clamping waits until every light is added, so an early light cannot saturate the sum before a
  // later one counts.
  return {Clamped(diffuse), Clamped(specular)};
}

}  // namespace raster
