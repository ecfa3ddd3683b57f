/*
 * Turns a depth into a fog factor between 1 (no fog) and 0 (all fog).
 */
#include <raster/fog.h>

#include <algorithm>
#include <cmath>

namespace raster {

float FogFactor(const Fog& fog, float depth) {
  float f = 1;
  switch (fog.mode) {
    case FogMode::None:
      return 1;
    case FogMode::Linear:
      // Avoids dividing by zero: fog becomes a step at that depth.
      if (fog.end == fog.start) return depth < fog.end ? 1.0f : 0.0f;
      // Start 10, end 30, depth 25 gives 0.25.
      f = (fog.end - depth) / (fog.end - fog.start);
      break;
    case FogMode::Exponential:
      f = std::exp(-fog.density * depth);
      break;
    case FogMode::Exponential2: {
      const float x = fog.density * depth;
      f = std::exp(-x * x);
      break;
    }
  }
  return std::clamp(f, 0.0f, 1.0f);
}

}  // namespace raster
