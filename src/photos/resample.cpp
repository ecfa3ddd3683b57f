/*
 * Resizes a picture by a weighted average of source samples, first along the rows into a float
 * buffer, then down the columns into the result. Each direction has its own table of weights,
 * computed once, because a weight depends only on the output column or row. The values stay in
 * floats between the passes, so rounding to bytes happens once, at the end.
 */
#include "resample.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <vector>

namespace photos {
namespace {

// The source samples one output sample is made of, with their weights
// (which add up to 1).
struct Taps {
  // Source index that weights[0] belongs to; weights[k] goes with sample first + k.
  int first = 0;
  std::vector<float> weights;
};

// One Taps for each of the `to` output samples. Shrinking 4 to 2 gives scale 2 and support 2;
// output 0 has its centre at 0.5 and takes samples 0, 1 and 2 with raw weights 0.75, 0.75 and
// 0.25, which divided by their sum 1.75 become about 0.43, 0.43 and 0.14.
std::vector<Taps> TapsFor(int from, int to) {
  const double scale = static_cast<double>(from) / to;
  const double support = std::max(1.0, scale);  // half-width of the triangle, in source samples
  std::vector<Taps> all(static_cast<std::size_t>(to));
  for (int i = 0; i < to; ++i) {
    // The halves line up the outer edges of both sizes rather than their first samples: growing 2
    // to 4 puts the centres at -0.25, 0.25, 0.75 and 1.25.
    const double centre = (i + 0.5) * scale - 0.5;
    // The + 1 here and the - 1 below leave out samples exactly `support` away, whose weight is 0;
    // the max and min keep the range inside the source.
    const int first = std::max(0, static_cast<int>(std::floor(centre - support)) + 1);
    const int last = std::min(from - 1, static_cast<int>(std::ceil(centre + support)) - 1);
    Taps& taps = all[static_cast<std::size_t>(i)];
    double sum = 0;
    for (int s = first; s <= last; ++s) {
      // Only samples inside the source are summed, so dividing by the sum makes up for those cut
      // off at an edge, which would otherwise darken.
      const double w = 1.0 - std::abs(s - centre) / support;
      if (w > 0) sum += w;
    }
    taps.first = first;
    for (int s = first; s <= last; ++s) {
      const double w = 1.0 - std::abs(s - centre) / support;
      taps.weights.push_back(static_cast<float>(w > 0 && sum > 0 ? w / sum : 0));
    }
    if (taps.weights.empty() || sum <= 0) {  // a centre outside the source: the nearest sample
      taps.first = std::clamp(static_cast<int>(std::lround(centre)), 0, from - 1);
      taps.weights.assign(1, 1.0f);
    }
  }
  return all;
}

// The limits are long because std::lround returns long and std::clamp takes a single type.
std::uint8_t ToByte(float value) { return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

}  // namespace

Picture Resample(const Picture& picture, Size size) {
  assert(!picture.Empty() && size.width > 0 && size.height > 0);
  if (size.width == picture.width && size.height == picture.height) return picture;
  const std::vector<Taps> across = TapsFor(picture.width, size.width);
  const std::vector<Taps> down = TapsFor(picture.height, size.height);

  // Rows first, into three float channels per pixel.
  std::vector<float> rows(static_cast<std::size_t>(size.width) * picture.height * 3);
  // The buffer has the new width but still the old height, three floats to a pixel.
  for (int y = 0; y < picture.height; ++y) {
    const std::uint32_t* in = picture.pixels.data() + picture.Index(0, y);
    float* out = rows.data() + static_cast<std::size_t>(y) * size.width * 3;
    for (int x = 0; x < size.width; ++x) {
      const Taps& taps = across[static_cast<std::size_t>(x)];
      float r = 0, g = 0, b = 0;
      for (std::size_t k = 0; k < taps.weights.size(); ++k) {
        const std::uint32_t p = in[taps.first + static_cast<int>(k)];
        const float w = taps.weights[k];
        r += w * static_cast<float>(p >> 16 & 0xFF);
        g += w * static_cast<float>(p >> 8 & 0xFF);
        b += w * static_cast<float>(p & 0xFF);
      }
      out[3 * x] = r;
      out[3 * x + 1] = g;
      out[3 * x + 2] = b;
    }
  }
  Picture result = Picture::OfSize(size.width, size.height);
  for (int y = 0; y < size.height; ++y) {
    const Taps& taps = down[static_cast<std::size_t>(y)];
    std::uint32_t* out = result.pixels.data() + result.Index(0, y);
    for (int x = 0; x < size.width; ++x) {
      float r = 0, g = 0, b = 0;
      for (std::size_t k = 0; k < taps.weights.size(); ++k) {
        // The same column x in intermediate row first + k. The cast comes first so that the whole
        // offset is computed in size_t.
        const float* in = rows.data() + (static_cast<std::size_t>(taps.first) + k) * size.width * 3 + 3 * x;
        const float w = taps.weights[k];
        r += w * in[0];
        g += w * in[1];
        b += w * in[2];
      }
      out[x] = static_cast<std::uint32_t>(ToByte(r)) << 16 | static_cast<std::uint32_t>(ToByte(g)) << 8 | ToByte(b);
    }
  }
  return result;
}

Size FitInto(Size picture, Size view) {
  assert(picture.width > 0 && picture.height > 0);
  const double scale = std::min(static_cast<double>(view.width) / picture.width,
                                static_cast<double>(view.height) / picture.height);
  return Size{std::max(1, static_cast<int>(std::lround(picture.width * scale))),
              std::max(1, static_cast<int>(std::lround(picture.height * scale)))};
}

bool LargerThan(Size picture, Size view) { return picture.width > view.width || picture.height > view.height; }

}  // namespace photos
