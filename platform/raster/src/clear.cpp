// Filling rectangles of the bound targets with one colour or depth.
#include <raster/renderer.h>

#include <algorithm>
#include <cstring>

#include "pixel_formats.h"

namespace raster {

namespace {

// The part of `rect` (or of the whole area) inside width x height.
bool ClipRect(const PixelRect* rect, int width, int height, PixelRect* out) {
  *out = rect ? *rect : PixelRect{0, 0, width, height};
  out->left = std::max(out->left, 0);
  out->top = std::max(out->top, 0);
  out->right = std::min(out->right, width);
  out->bottom = std::min(out->bottom, height);
  return out->left < out->right && out->top < out->bottom;
}

// Repeats a pixel value of `bytes` bytes over the rectangle of rows that
// `row` finds.
template <typename RowFn>
void FillRect(RowFn row, const PixelRect& r, std::uint32_t value, int bytes) {
  const int count = r.right - r.left;
  for (int y = r.top; y < r.bottom; ++y) {
    std::uint8_t* p = row(y) + r.left * bytes;
    switch (bytes) {
      case 1:
        std::memset(p, static_cast<int>(value & 0xFF), static_cast<std::size_t>(count));
        break;
      case 2: {
        const std::uint16_t v = static_cast<std::uint16_t>(value);
        for (int x = 0; x < count; ++x) std::memcpy(p + 2 * x, &v, 2);
        break;
      }
      case 4:
        for (int x = 0; x < count; ++x) std::memcpy(p + 4 * x, &value, 4);
        break;
      default:
        for (int x = 0; x < count; ++x)
          for (int i = 0; i < bytes; ++i) p[bytes * x + i] = static_cast<std::uint8_t>(value >> (8 * i));
        break;
    }
  }
}

}  // namespace

void Renderer::ClearColor(Argb color, const PixelRect* rect) {
  PixelRect r;
  if (color_.bits == nullptr || !ClipRect(rect, color_.width, color_.height, &r)) return;
  const std::uint32_t value = PackColor(color_.format, color, color_.palette);
  const int bytes = BytesPerPixel(color_.format);
  ForRowBands(r, [&](const PixelRect& band) {
    FillRect([this](int y) { return color_.Row(y); }, band, value, bytes);
  });
}

void Renderer::ClearDepth(float z, const PixelRect* rect) {
  PixelRect r;
  if (!depth_ || !ClipRect(rect, depth_->width, depth_->height, &r)) return;
  const std::uint32_t value = DepthValue(depth_->format, z);
  ForRowBands(r, [&](const PixelRect& band) {
    if (depth_->format == DepthFormat::Depth24) {
      // The top byte of each word is not ours to clear. (A copy of the
      // value, which the stores cannot alias, lets the loop be vectorised.)
      const std::uint32_t low = value;
      const int count = band.right - band.left;
      for (int y = band.top; y < band.bottom; ++y) {
        std::uint8_t* p = depth_->Row(y) + band.left * 4;
        for (int x = 0; x < count; ++x) {
          std::uint32_t word;
          std::memcpy(&word, p + 4 * x, 4);
          word = (word & 0xFF000000u) | low;
          std::memcpy(p + 4 * x, &word, 4);
        }
      }
      return;
    }
    FillRect([this](int y) { return depth_->Row(y); }, band, value,
             depth_->format == DepthFormat::Depth16 ? 2 : 4);
  });
}

}  // namespace raster
