// Fragments: the pixels a primitive covers, handed to the pixel pipeline in
// batches, with the planes that give every attribute at every one of them.
//
// A batch holds up to kBatch pixels of one primitive, from as many rows as
// it takes: the faces of a detailed mesh cover a few pixels per row, and
// shading them row by row would spend more on getting started than on the
// pixels.
#pragma once

#include <cstdint>

namespace raster::detail {

// The attributes interpolated across a face. Q is 1/w; UQ and VQ are the
// texture coordinates times Q, so that they interpolate linearly in screen
// space and u = UQ / Q is perspective-correct. Colours run 0..255, Z and
// Fog 0..1.
enum Attribute {
  kZ,
  kQ,
  kUQ,
  kVQ,
  kRed,
  kGreen,
  kBlue,
  kAlpha,
  kSpecularRed,
  kSpecularGreen,
  kSpecularBlue,
  kFog,
  kAttributeCount
};

// Attribute k at the centre of pixel (x, y) is
//   base[k] + dx[k] * (x - originX) + dy[k] * (y - originY).
// The origin is a pixel near the primitive, which keeps the offsets small
// and the sums accurate.
struct Planes {
  int originX = 0, originY = 0;
  float base[kAttributeCount] = {};
  float dx[kAttributeCount] = {};
  float dy[kAttributeCount] = {};
};

constexpr int kBatch = 64;

struct Fragments {
  int count = 0;
  alignas(64) std::int32_t x[kBatch];
  alignas(64) std::int32_t y[kBatch];
  alignas(64) float ox[kBatch];  // x - originX, y - originY: filled by the pipeline
  alignas(64) float oy[kBatch];
  alignas(64) std::uint32_t depth[kBatch];
  alignas(64) std::uint32_t color[kBatch];  // ARGB
  alignas(64) std::uint8_t live[kBatch];    // 0 once a stage has dropped it
};

}  // namespace raster::detail
