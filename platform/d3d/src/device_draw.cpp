// Drawing and clearing: the parts of the device that reach the rasteriser.
#include "device.h"

#include "material.h"
#include "texture.h"
#include "vertex_layout.h"
#include "viewport.h"
#include "viewport_mapping.h"

#include <algorithm>
#include <atomic>
#include <span>

namespace d3d {

// Bundles the arguments of the four public entry points so that Draw is the one place that checks
// and runs them. The entry points fill it by position, so the member order must match their
// braces. The vertex and index pointers stay the caller's and are read only while the call lasts.
struct Device::DrawCall {
  D3DPRIMITIVETYPE type;
  // Takes a D3DVERTEXTYPE or a plain DWORD, depending on the overload that was called; LayoutOf
  // sorts them out.
  DWORD vertexType;
  const void* vertices;
  DWORD vertexCount;
  const WORD* indices;  // null for DrawPrimitive
  DWORD indexCount;
  DWORD flags;
};

namespace {

std::uint64_t NextDrawStamp() {
  // Stamps of draws outside a scene; they count down from the top so that
  // they never meet the scene stamps counting up from 1.
  static std::atomic<std::uint64_t> counter{~std::uint64_t{0}};
  // fetch_sub returns the value before the step, so the first stamp is 2^64 - 1 and the next 2^64
  // - 2. Relaxed order is enough because only the uniqueness of the number matters, not its order
  // against other memory.
  return counter.fetch_sub(1, std::memory_order_relaxed);
}

// Converts the whole vertex array to the rasteriser's type, then draws from the copy. The cast
// trusts that `vertices` points to `count` records of type In, so the caller must pick In from the
// checked layout.
template <class In, class Out>
void DrawVertices(raster::Renderer& renderer, raster::PrimitiveType type, const void* vertices, DWORD count,
                  const WORD* indices, DWORD indexCount) {
  std::vector<Out> converted;
  Convert(static_cast<const In*>(vertices), count, &converted);
  const std::span<const Out> span(converted);
  // Null indices select the plain draw, which takes the vertices in array order.
  if (indices == nullptr) renderer.Draw(type, span);
  else renderer.Draw(type, span, std::span<const std::uint16_t>(indices, indexCount));
}

// The part of `rect` inside `area` and the target, or nothing.
std::optional<raster::PixelRect> Cut(const RECT& rect, const RECT& area, int width, int height) {
  // With rect (-10, 20, 300, 500), area (0, 0, 200, 200) and a 640 by 480 target this gives (0,
  // 20, 200, 200). The LONG casts keep the list to one type, which std::max needs.
  const LONG left = std::max({rect.left, area.left, LONG{0}});
  const LONG top = std::max({rect.top, area.top, LONG{0}});
  const LONG right = std::min({rect.right, area.right, static_cast<LONG>(width)});
  const LONG bottom = std::min({rect.bottom, area.bottom, static_cast<LONG>(height)});
  // Right and bottom are exclusive, so equal edges mean no pixels. Rectangles that miss the area,
  // or come in with swapped edges, end here as well.
  if (left >= right || top >= bottom) return std::nullopt;
  return raster::PixelRect{left, top, right, bottom};
}

}  // namespace

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, D3DVERTEXTYPE vertexType, LPVOID vertices, DWORD vertexCount,
                              DWORD flags) {
  return Draw({type, vertexType, vertices, vertexCount, nullptr, 0, flags});
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, DWORD vertexType, LPVOID vertices, DWORD vertexCount,
                              DWORD flags) {
  return Draw({type, vertexType, vertices, vertexCount, nullptr, 0, flags});
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, D3DVERTEXTYPE vertexType, LPVOID vertices,
                                     DWORD vertexCount, LPWORD indices, DWORD indexCount, DWORD flags) {
  // Draw reads null indices as a draw without indices, so a missing array with a count has to be
  // refused before it gets there.
  if (indices == nullptr && indexCount > 0) return DDERR_INVALIDPARAMS;
  return Draw({type, vertexType, vertices, vertexCount, indices, indexCount, flags});
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, DWORD vertexType, LPVOID vertices, DWORD vertexCount,
                                     LPWORD indices, DWORD indexCount, DWORD flags) {
  if (indices == nullptr && indexCount > 0) return DDERR_INVALIDPARAMS;
  return Draw({type, vertexType, vertices, vertexCount, indices, indexCount, flags});
}

// Runs a draw in a fixed order: check the arguments, lock, check the viewport, fetch the texture,
// acquire the targets, configure the renderer, convert and draw. The checks before the lock depend
// on the call alone; what follows reads device state.
HRESULT Device::Draw(const DrawCall& call) {
  const std::optional<raster::PrimitiveType> primitive = PrimitiveOf(call.type);
  if (!primitive) return D3DERR_INVALIDPRIMITIVETYPE;
  const std::optional<VertexLayout> layout = LayoutOf(call.vertexType);
  if (!layout) return D3DERR_INVALIDVERTEXTYPE;
  if (call.vertices == nullptr && call.vertexCount > 0) return DDERR_INVALIDPARAMS;

  // Held until return, since the renderer's targets, texture and states are set up here and used
  // further down. ClearArea takes the same lock before it changes the targets.
  std::lock_guard lock(mutex_);
  if (current_ == nullptr) return D3DERR_INVALIDCURRENTVIEWPORT;
  const std::optional<D3DVIEWPORT2> viewport = current_->Data();
  if (!viewport) return D3DERR_VIEWPORTDATANOTSET;
  // An empty draw succeeds, but only after the checks above, so a bad type or an unset viewport is
  // still reported.
  if (call.vertexCount == 0 || (call.indices != nullptr && call.indexCount == 0)) return D3D_OK;

  // Only the Unlit layout goes through lighting, and a caller can turn that off for a single draw
  // with D3DDP_DONOTLIGHT.
  const bool lit = *layout == VertexLayout::Unlit && !(call.flags & D3DDP_DONOTLIGHT);
  // With z turned off the z-buffer is not handed to the target lock at all.
  const bool depth = zBuffer_ && states_.Render(D3DRENDERSTATE_ZENABLE) != D3DZB_FALSE;
  // Keeps the snapshot alive for the whole draw, because the renderer is given only a raw pointer
  // to it.
  std::shared_ptr<const raster::Texture> texture;
  HRESULT result = BindTexture(&texture);
  if (FAILED(result)) return result;

  TargetLock targets;
  result = targets.Acquire(target_.get(), depth ? zBuffer_.get() : nullptr, &palettes_);
  if (FAILED(result)) return result;
  if (!renderer_.SetColorTarget(targets.Color())) return DDERR_INVALIDPIXELFORMAT;
  renderer_.SetDepthTarget(targets.Depth());
  renderer_.SetTexture(texture.get());
  // Depth follows the target that was really acquired. An unlit draw passes an empty light list,
  // which switches every light slot off.
  ConfigureRenderer(*viewport, lit ? current_->ActiveLights() : std::vector<raster::Light>{}, lit,
                    targets.Depth() != nullptr);

  // Pairs each layout with its Direct3D record and its rasteriser vertex. A wrong pair would still
  // compile, as the vertices arrive as a void pointer, but would read the caller's memory with the
  // wrong stride.
  switch (*layout) {
    case VertexLayout::Unlit:
      DrawVertices<D3DVERTEX, raster::Vertex>(renderer_, *primitive, call.vertices, call.vertexCount, call.indices,
                                              call.indexCount);
      break;
    case VertexLayout::Lit:
      DrawVertices<D3DLVERTEX, raster::LitVertex>(renderer_, *primitive, call.vertices, call.vertexCount,
                                                  call.indices, call.indexCount);
      break;
    case VertexLayout::Transformed:
      DrawVertices<D3DTLVERTEX, raster::ScreenVertex>(renderer_, *primitive, call.vertices, call.vertexCount,
                                                      call.indices, call.indexCount);
      break;
  }
  // The raw pointer must not outlast `texture`, which is released on return. A new early return
  // after SetTexture above would have to do this too.
  renderer_.SetTexture(nullptr);
  return D3D_OK;
}

// Looks up the texture handle in the render states and has the texture's snapshot stored in
// `keep`. Without a texture `keep` stays empty, and Draw then passes null to the renderer.
HRESULT Device::BindTexture(std::shared_ptr<const raster::Texture>* keep) {
  Ref<Texture> texture(Texture::Acquire(states_.Render(D3DRENDERSTATE_TEXTUREHANDLE)));
  if (!texture) return D3D_OK;  // no texture, or one that is gone: draw without
  return texture->Snapshot(inScene_ ? sceneStamp_ : NextDrawStamp(), keep);
}

// Loads the viewport, transforms, states, fog, ambient, material and lights afresh for each draw,
// so a state changed between two draws needs no tracking. Draw calls it with mutex_ held.
void Device::ConfigureRenderer(const D3DVIEWPORT2& viewport, const std::vector<raster::Light>& lights, bool lit,
                               bool depth) {
  renderer_.SetViewport(RasterViewport(viewport));
  renderer_.SetTransform(raster::TransformKind::World, world_);
  renderer_.SetTransform(raster::TransformKind::View, view_);
  // The viewport's clip volume is multiplied into the projection, so this matrix depends on the
  // current viewport as well as on projection_.
  renderer_.SetTransform(raster::TransformKind::Projection, projection_ * ClipVolumeMatrix(viewport));
  renderer_.States() = states_.ToRaster(depth, lit);
  renderer_.SetFog(states_.Fog());
  renderer_.SetAmbient(states_.Ambient());

  Ref<Material> material(Material::Acquire(states_.Light(D3DLIGHTSTATE_MATERIAL)));
  // A material handle that finds nothing gives a default-constructed material, not the one left
  // from an earlier draw.
  renderer_.SetMaterial(material ? material->ToRaster() : raster::Material{});
  const int count = std::min<int>(static_cast<int>(lights.size()), raster::Renderer::kMaxLights);
  // Visits every slot, not just those in use: with three lights, slots 0 to 2 are set and enabled
  // and the rest disabled, so lights of an earlier draw do not linger. Lights beyond kMaxLights
  // are dropped.
  for (int i = 0; i < raster::Renderer::kMaxLights; ++i) {
    if (i < count) renderer_.SetLight(i, lights[static_cast<std::size_t>(i)]);
    renderer_.EnableLight(i, i < count);
  }
}

HRESULT Device::ClearArea(const RECT& area, DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color,
                          float z) {
  std::lock_guard lock(mutex_);
  // Without a z-buffer there is no depth to clear; the colour still is.
  const bool clearDepth = (flags & D3DCLEAR_ZBUFFER) && zBuffer_;
  const bool clearColor = (flags & D3DCLEAR_TARGET) != 0;
  // Asking for depth alone on a device without a z-buffer lands here and succeeds without
  // acquiring the target.
  if (!clearDepth && !clearColor) return D3D_OK;
  TargetLock targets;
  // The colour target is acquired even when only depth is cleared, because its width and height
  // bound the rectangles below.
  const HRESULT result = targets.Acquire(target_.get(), clearDepth ? zBuffer_.get() : nullptr, &palettes_);
  if (FAILED(result)) return result;
  if (!renderer_.SetColorTarget(targets.Color())) return DDERR_INVALIDPIXELFORMAT;
  renderer_.SetDepthTarget(targets.Depth());
  const int width = targets.Color().width, height = targets.Color().height;
  auto clear = [&](const RECT& rect) {
    const std::optional<raster::PixelRect> cut = Cut(rect, area, width, height);
    if (!cut) return;
    if (clearColor) renderer_.ClearColor(color, &*cut);
    // Depth is kept within 0 to 1, so a z of 1.5 clears to 1.
    if (clearDepth) renderer_.ClearDepth(std::clamp(z, 0.0f, 1.0f), &*cut);
  };
  // A count of zero means the whole area, and `rects` is then never read. Otherwise each rectangle
  // is cut to the area on its own.
  if (count == 0) clear(area);
  for (DWORD i = 0; i < count; ++i) clear(RECT{rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2});
  return D3D_OK;
}

}  // namespace d3d
