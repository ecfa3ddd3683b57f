// A span: a run of pixels in one row that a primitive covers, with the value
// of every interpolated attribute at the first pixel's centre and its change
// per pixel to the right.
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

struct Span {
  int x = 0, y = 0, count = 0;
  float value[kAttributeCount] = {};
  float dx[kAttributeCount] = {};
  // The change of Q, UQ and VQ per row, which the mip level needs.
  float dqdy = 0, duqdy = 0, dvqdy = 0;
};

// Spans are shaded in chunks of at most this many pixels, which keeps the
// per-fragment arrays in a few cache lines on the stack.
constexpr int kChunk = 64;

// The fragments of one chunk as the stages hand them on.
struct Fragments {
  alignas(64) std::uint32_t depth[kChunk];
  alignas(64) std::uint32_t color[kChunk];  // ARGB
  alignas(64) std::uint32_t texel[kChunk];  // ARGB
  alignas(64) std::uint8_t live[kChunk];    // 0 once a stage has dropped it
};

}  // namespace raster::detail
