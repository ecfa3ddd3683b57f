// Small render targets and scenes for the rasteriser's tests.
#pragma once

#include <raster/renderer.h>

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace raster::testing {

// Pixel memory of any colour format, with `padding` spare bytes at the end of
// each row so that a pitch larger than the row is always exercised.
struct Canvas {
  Canvas(int width, int height, ColorFormat format, const NearestColorTable* palette = nullptr,
         int padding = 12)
      : bytesPerPixel(BytesPerPixel(format)),
        memory(static_cast<std::size_t>((width * bytesPerPixel + padding) * height), 0xCD) {
    target.bits = memory.data();
    target.pitch = width * bytesPerPixel + padding;
    target.width = width;
    target.height = height;
    target.format = format;
    target.palette = palette;
    for (int y = 0; y < height; ++y) std::memset(target.Row(y), 0, width * bytesPerPixel);
  }

  std::uint32_t Raw(int x, int y) const {
    std::uint32_t v = 0;
    const std::uint8_t* p = target.Row(y) + x * bytesPerPixel;
    for (int i = bytesPerPixel - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
  }
  Argb At(int x, int y) const { return UnpackColor(target.format, Raw(x, y), target.palette); }
  std::uint32_t Red(int x, int y) const { return RedOf(At(x, y)); }

  // True when no byte in the row padding changed.
  bool PaddingIntact() const {
    for (int y = 0; y < target.height; ++y)
      for (std::ptrdiff_t i = target.width * bytesPerPixel; i < target.pitch; ++i)
        if (target.Row(y)[i] != 0xCD) return false;
    return true;
  }

  int bytesPerPixel;
  std::vector<std::uint8_t> memory;
  ColorTarget target;
};

struct DepthCanvas {
  DepthCanvas(int width, int height, DepthFormat format)
      : bytes(format == DepthFormat::Depth16 ? 2 : 4),
        memory(static_cast<std::size_t>(width * bytes * height), 0) {
    target.bits = memory.data();
    target.pitch = width * bytes;
    target.width = width;
    target.height = height;
    target.format = format;
  }
  std::uint32_t Raw(int x, int y) const {
    std::uint32_t v = 0;
    std::memcpy(&v, target.Row(y) + x * bytes, bytes);
    return v;
  }
  int bytes;
  std::vector<std::uint8_t> memory;
  DepthTarget target;
};

inline ScreenVertex At(float x, float y, Argb color = 0xFFFFFFFF, float z = 0.5f) {
  ScreenVertex v;
  v.x = x;
  v.y = y;
  v.z = z;
  v.diffuse = color;
  return v;
}

// Two triangles covering [x0, x1) x [y0, y1), texture coordinates 0..1.
inline std::vector<ScreenVertex> Quad(float x0, float y0, float x1, float y1,
                                      Argb color = 0xFFFFFFFF, float z = 0.5f) {
  ScreenVertex a = At(x0, y0, color, z), b = At(x1, y0, color, z);
  ScreenVertex c = At(x1, y1, color, z), d = At(x0, y1, color, z);
  a.u = 0, a.v = 0, b.u = 1, b.v = 0, c.u = 1, c.v = 1, d.u = 0, d.v = 1;
  return {a, b, c, a, c, d};
}

// Draws Quad's two triangles with texture coordinates running to uMax, vMax.
inline void DrawQuad(Renderer& r, float x0, float y0, float x1, float y1, float uMax = 1, float vMax = 1) {
  auto quad = Quad(x0, y0, x1, y1);
  for (ScreenVertex& v : quad) {
    v.u *= uMax;
    v.v *= vMax;
  }
  r.Draw(PrimitiveType::TriangleList, std::span<const ScreenVertex>(quad));
}

// A renderer drawing straight into `canvas` with states that leave colours
// alone: no culling, no depth, no lighting.
inline void Bind(Renderer& r, Canvas& canvas) {
  r.SetColorTarget(canvas.target);
  r.States().cull = CullMode::None;
  r.States().depthTest = false;
  r.States().lighting = false;
}

// Additive blending of a colour of 1 per channel: each pixel's red value
// counts how often it was drawn.
inline void CountHits(Renderer& r) { r.States().blend = BlendMode::Additive; }
constexpr Argb kOneHit = 0xFF010101;

}  // namespace raster::testing
