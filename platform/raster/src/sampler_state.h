// The state of a draw's texture sampling, as the pixel stages of every
// instruction set share it: the levels of the bound texture and its colour
// key, the requests of a batch, and the sampler functions' type.
#pragma once

#include <cstdint>

namespace raster::detail {

struct SamplerLevel {
  const std::uint32_t* texels = nullptr;
  int width = 0, height = 0;
  int widthMask = -1, heightMask = -1;  // size - 1 for powers of two, else -1
  float fwidth = 0, fheight = 0;
};

struct Sampler {
  static constexpr int kMaxLevels = 16;
  SamplerLevel levels[kMaxLevels];
  int levelCount = 0;
  std::uint32_t key = 0;  // 0x00RRGGBB
};

// The samples a batch of fragments asks one sampler for: the texture
// coordinates of each, its level of detail (null when the sampler has no
// use for it), and which of them this sampler is to take.
struct SampleRequests {
  int count = 0;
  const float* u = nullptr;
  const float* v = nullptr;
  const float* lod = nullptr;
  const std::uint8_t* wanted = nullptr;
};

// Fills texels[i] for every wanted request, and clears live[i] where the
// colour key drops the sample. `wanted` may be `live` itself.
using SampleFn = void (*)(const Sampler&, const SampleRequests&, std::uint8_t* live,
                          std::uint32_t* texels);

}  // namespace raster::detail
