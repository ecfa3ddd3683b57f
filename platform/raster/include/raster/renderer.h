// The Renderer: explicit pipeline state, a bound target, and draw calls.
//
// Typical use:
//   raster::Renderer r;
//   r.SetColorTarget(target);            // a locked surface's memory
//   r.SetDepthTarget(&depth);            // optional z-buffer
//   r.SetViewport({0, 0, w, h, 0, 1});
//   r.SetTransform(raster::TransformKind::Projection, proj);
//   r.SetLight(0, sun); r.SetMaterial(m); r.SetTexture(&tex);
//   r.Draw(raster::PrimitiveType::TriangleList, vertices, indices);
//
// Geometry passes through these steps: the world, view and projection
// transforms; lighting (Vertex input only) and fog factors; clipping against
// the view volume, near and far planes included (x and y are clipped against
// a guard band well outside the viewport and then scissored exactly to the
// viewport, which gives the same pixels); the viewport mapping; and
// rasterisation with the top-left fill convention, so that a pixel on an
// edge shared by two faces belongs to exactly one of them. Pixel centres lie
// at half-integer coordinates (pixel (i, j) spans [i, i + 1) x [j, j + 1)),
// and screen positions are snapped to 1/16 pixel. Texture coordinates are
// interpolated perspective-correctly; colours, specular colours, fog and
// depth linearly in screen space, as Gouraud shading does.
//
// A Renderer allocates while it grows its vertex buffers and the lists of
// faces per band, never per face. It is not thread-safe: use one per thread.
// A large draw call is shared out to a few worker threads of the Renderer's
// own (bands of rows of the target, which the threads take while any are
// left, each drawn by one thread in the order of the primitives), which
// gives exactly the pixels of one thread; Draw returns when all are done,
// and the threads end with the Renderer.
//
// The pixel stages are built twice, for baseline x86-64 and for AVX2, and
// the widest that the processor has is used; both give the same pixels.
#pragma once

#include <raster/fog.h>
#include <raster/light.h>
#include <raster/math.h>
#include <raster/render_state.h>
#include <raster/target.h>
#include <raster/texture.h>
#include <raster/vertex.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace raster {

enum class TransformKind { World, View, Projection };

// The vector instructions of the pixel stages: the widest the processor
// has, or baseline x86-64 (SSE2) whatever it has.
enum class SimdLevel { Widest, Baseline };

// A rectangle of pixels, right and bottom exclusive.
struct PixelRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

class Renderer {
 public:
  static constexpr int kMaxLights = 8;

  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Binds the colour target and sets the viewport to all of it; false (and
  // nothing bound) when its format is Unsupported, a Palette8 target has no
  // palette, the memory is missing or the pitch is shorter than a row. A
  // depth target smaller than the new colour target is unbound.
  bool SetColorTarget(const ColorTarget& target);
  // Binds a depth target of at least the colour target's size, or none.
  bool SetDepthTarget(const DepthTarget* target);
  const ColorTarget& GetColorTarget() const { return color_; }

  void SetViewport(const Viewport& viewport) { viewport_ = viewport; }
  const Viewport& GetViewport() const { return viewport_; }

  void SetTransform(TransformKind kind, const Matrix& matrix);
  const Matrix& GetTransform(TransformKind kind) const;

  // Lights are numbered 0 .. kMaxLights - 1; a light set here is on until it
  // is disabled.
  void SetLight(int index, const Light& light);
  void EnableLight(int index, bool on);
  // The light at `index` (a default light when out of range) and whether it is on.
  const Light& GetLight(int index) const;
  bool LightEnabled(int index) const;
  void SetMaterial(const Material& material) { material_ = material; }
  void SetAmbient(ColorF ambient) { ambient_ = ambient; }
  void SetFog(const Fog& fog) { fog_ = fog; }

  RenderStates& States() { return states_; }
  const RenderStates& States() const { return states_; }

  // The texture to sample, or null for none. The renderer keeps the pointer:
  // the texture must outlive its use.
  void SetTexture(const Texture* texture) { texture_ = texture; }

  // Fills a rectangle (the whole target when null) with a colour or a depth.
  void ClearColor(Argb color, const PixelRect* rect = nullptr);
  void ClearDepth(float z, const PixelRect* rect = nullptr);

  // Draws primitives from vertices in order, or through indices into them.
  // Indices that point past the vertices drop the primitive that uses them.
  void Draw(PrimitiveType type, std::span<const Vertex> vertices);
  void Draw(PrimitiveType type, std::span<const LitVertex> vertices);
  void Draw(PrimitiveType type, std::span<const ScreenVertex> vertices);
  void Draw(PrimitiveType type, std::span<const Vertex> vertices,
            std::span<const std::uint16_t> indices);
  void Draw(PrimitiveType type, std::span<const LitVertex> vertices,
            std::span<const std::uint16_t> indices);
  void Draw(PrimitiveType type, std::span<const ScreenVertex> vertices,
            std::span<const std::uint16_t> indices);
  void Draw(PrimitiveType type, std::span<const Vertex> vertices,
            std::span<const std::uint32_t> indices);
  void Draw(PrimitiveType type, std::span<const LitVertex> vertices,
            std::span<const std::uint32_t> indices);
  void Draw(PrimitiveType type, std::span<const ScreenVertex> vertices,
            std::span<const std::uint32_t> indices);

  // How many threads share a large draw (1: only the caller's). The default
  // is DUOPANEL_RASTER_THREADS, else the processor count up to 8.
  void SetThreadCount(int count);
  int ThreadCount() const;

  void SetSimdLevel(SimdLevel level) { simd_ = level; }
  // True when this processor runs the wider pixel stages.
  static bool HasWideSimd();

  struct Impl;

 private:
  // Calls fill on parts of `rect` that together are all of it, a band of
  // rows each, several at once when the rectangle is large.
  void ForRowBands(const PixelRect& rect, const std::function<void(const PixelRect&)>& fill);

  ColorTarget color_;
  std::optional<DepthTarget> depth_;
  Viewport viewport_;
  Matrix world_, view_, projection_;
  Light lights_[kMaxLights];
  bool lightOn_[kMaxLights] = {};
  Material material_;
  ColorF ambient_{0, 0, 0, 1};
  Fog fog_;
  RenderStates states_;
  const Texture* texture_ = nullptr;
  SimdLevel simd_ = SimdLevel::Widest;
  std::unique_ptr<Impl> impl_;
};

}  // namespace raster
