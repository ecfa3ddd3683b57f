// Fog: the colour of a fragment moves towards the fog colour with its depth.
//
// Each vertex gets a fog factor f (1 no fog, 0 all fog) from its depth d, the
// z coordinate in camera space:
//   Linear       f = (end - d) / (end - start)
//   Exponential  f = exp(-density * d)
//   Exponential2 f = exp(-(density * d)^2)
// clamped to 0..1; f is interpolated across the face and the final colour is
// f * colour + (1 - f) * fog colour (alpha is left alone).
#pragma once

#include <raster/color.h>

namespace raster {

enum class FogMode { None, Linear, Exponential, Exponential2 };

struct Fog {
  FogMode mode = FogMode::None;
  Argb color = 0;
  float start = 0;
  float end = 1;
  float density = 1;
};

float FogFactor(const Fog& fog, float depth);

}  // namespace raster
