#include <raster/renderer.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include "clipper.h"
#include "pixel_pipeline.h"
#include "rasterizer.h"
#include "vertex_stage.h"
#include "worker_pool.h"

namespace raster {
namespace {

using detail::ClipVertex;
using detail::RasterVertex;

// How far beyond the viewport (in pixels) x and y may reach before faces are
// clipped geometrically rather than just scissored. Scissoring is exact and
// cheap; the band only keeps fixed-point coordinates small.
constexpr float kGuardBand = 4096.0f;

// Screen coordinates beyond this are treated as broken input.
constexpr float kCoordinateLimit = 1 << 20;

// Draws of fewer primitives than this stay on the caller's thread.
constexpr std::size_t kPrimitivesToShare = 256;

// A shared draw of faces cuts the rows into this many bands per thread, of
// at least kMinBandRows rows.
constexpr int kBandsPerShare = 4;
constexpr int kMinBandRows = 8;

// Other work of a shared draw or clear goes in this many parts per thread.
constexpr int kPartsPerShare = 2;

// Threads share work over rows only where each gets this many.
constexpr int kRowsPerShare = 32;

// Clears of fewer pixels than this stay on the caller's thread.
constexpr std::int64_t kPixelsToShare = 1 << 17;

// DUOPANEL_RASTER_THREADS, or the processor count up to 8 when unset or not
// a number from 1 to 64; read once.
int DefaultThreadCount() {
  static const int count = [] {
    if (const char* text = std::getenv("DUOPANEL_RASTER_THREADS"); text != nullptr && *text != 0) {
      char* end = nullptr;
      const long n = std::strtol(text, &end, 10);
      if (*end == 0 && n >= 1 && n <= 64) return static_cast<int>(n);
    }
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int>(std::min(cores, 8u));
  }();
  return count;
}

// The vertices of triangle t of a list, strip or fan, wound as drawn, and
// the one whose colours flat shading takes.
struct TriangleIndices {
  std::uint32_t i0, i1, i2, provoking;
};

template <typename Indices>
TriangleIndices TriangleAt(PrimitiveType type, const Indices& indices, std::size_t t) {
  switch (type) {
    case PrimitiveType::TriangleStrip:
      // Every second triangle is turned round to keep the strip's winding.
      if (t % 2 == 0) return {indices[t], indices[t + 1], indices[t + 2], indices[t]};
      return {indices[t + 1], indices[t], indices[t + 2], indices[t]};
    case PrimitiveType::TriangleFan:
      return {indices[t + 1], indices[t + 2], indices[0], indices[t + 1]};
    default:
      return {indices[3 * t], indices[3 * t + 1], indices[3 * t + 2], indices[3 * t]};
  }
}

std::size_t TriangleCount(PrimitiveType type, std::size_t indices) {
  switch (type) {
    case PrimitiveType::TriangleList: return indices / 3;
    case PrimitiveType::TriangleStrip:
    case PrimitiveType::TriangleFan: return indices >= 3 ? indices - 2 : 0;
    default: return 0;
  }
}

// The bands of rows a triangle reaches, first to last; none when first > last.
struct Reach {
  int first = 1, last = 0;
};

// A shared draw's rows cut into bands, which the threads take one at a time
// while any are left (so a thread that is slowed down, or has the busier
// bands, takes fewer), and the triangles that may reach each band: for every
// slice of the triangles (sorted by one thread) and every band, the slice's
// triangles there, in order. Slices are in order too, so reading a band's
// lists slice after slice gives its triangles in the order drawn.
struct Bins {
  int bands = 0, bandRows = 0, slices = 0;
  std::vector<std::vector<std::uint32_t>> lists;  // slice by slice, band by band

  // Empty lists (keeping their memory) for `sliceCount` slices, and
  // `rowCount` rows cut into at most `bandCount` bands of equal height.
  void Reset(int rowCount, int bandCount, int sliceCount) {
    bandRows = (rowCount + bandCount - 1) / bandCount;
    bands = (rowCount + bandRows - 1) / bandRows;
    slices = sliceCount;
    if (lists.size() < static_cast<std::size_t>(bands * slices)) lists.resize(static_cast<std::size_t>(bands * slices));
    for (auto& list : lists) list.clear();
  }
  std::vector<std::uint32_t>& List(int slice, int band) {
    return lists[static_cast<std::size_t>(slice * bands + band)];
  }
};

// Items first .. last - 1 of n are part `part` of `parts` equal parts.
void PartOf(std::size_t n, int part, int parts, std::size_t* first, std::size_t* last) {
  *first = n * static_cast<std::size_t>(part) / static_cast<std::size_t>(parts);
  *last = n * static_cast<std::size_t>(part + 1) / static_cast<std::size_t>(parts);
}

// Indices 0, 1, 2, ... for draws without an index array.
struct SequentialIndices {
  std::size_t count;
  std::size_t size() const { return count; }
  std::uint32_t operator[](std::size_t i) const { return static_cast<std::uint32_t>(i); }
};

}  // namespace

// What one thread needs to draw primitives: a share of the rows of the
// target and the stages that carry a primitive to its pixels there.
struct Lane {
  detail::Clipper clipper;
  detail::Rasterizer rasterizer;
  detail::PixelPipeline pipeline;
};

// The working parts behind the Renderer's state: the vertex stage, the
// per-vertex buffers that a draw fills once and its primitives then index,
// and one lane per thread that draws (lane 0 is the caller's).
struct Renderer::Impl {
  detail::VertexStage vertexStage;
  std::vector<std::unique_ptr<Lane>> lanes;
  std::unique_ptr<detail::WorkerPool> pool;  // made at the first draw that shares
  int threads = DefaultThreadCount();
  std::vector<ClipVertex> clipped;
  std::vector<std::uint8_t> outcodes;
  std::vector<RasterVertex> projected;
  Bins bins;  // when threads share a draw
  Light activeLights[kMaxLights];

  // Fixed for one draw.
  RenderStates states;
  // Map x/w, y/w and z/w to screen coordinates and depth: screen = value * scale + offset.
  float scaleX = 1, offsetX = 0, scaleY = 1, offsetY = 0, scaleZ = 1, offsetZ = 0;

  Impl() { lanes.push_back(std::make_unique<Lane>()); }

  bool Begin(Renderer& r, bool screenSpace);
  int SharesFor(int rows);
  void ShareLanes(int shares);
  void SetBand(Lane& lane, int band) const;
  bool Project(const ClipVertex& v, RasterVertex* out) const;
  void SetFlatColor(const ClipVertex& provoking, RasterVertex* v) const;
  template <typename V>
  void PrepareVertices(std::span<const V> vertices, std::size_t first, std::size_t last);

  void Triangle(Lane& lane, std::uint32_t i0, std::uint32_t i1, std::uint32_t i2, std::uint32_t provoking);
  void Polygon(Lane& lane, const ClipVertex* vertices, int count, const ClipVertex& provoking);
  void Line(Lane& lane, std::uint32_t i0, std::uint32_t i1);
  void Point(Lane& lane, std::uint32_t i);
  template <typename Indices>
  void Primitives(Lane& lane, PrimitiveType type, const Indices& indices);
  Reach ReachOf(const TriangleIndices& t) const;
  template <typename Indices>
  void SortIntoBands(int slice, std::size_t first, std::size_t last, PrimitiveType type, const Indices& indices);
  template <typename Indices>
  void DrawBands(Lane& lane, detail::WorkCounter& bands, PrimitiveType type, const Indices& indices);

  // Takes the sign convention of Rasterizer::DoubleArea, positive for clockwise on the screen. For
  // example, an area of -512 is dropped under CounterClockwise and kept under Clockwise.
  bool Culled(std::int64_t doubleArea) const {
    if (states.cull == CullMode::Clockwise) return doubleArea > 0;
    if (states.cull == CullMode::CounterClockwise) return doubleArea < 0;
    return false;
  }

  template <typename V, typename Indices>
  void Draw(Renderer& r, PrimitiveType type, std::span<const V> vertices, const Indices& indices);
};

// ---- per-draw set-up --------------------------------------------------------

bool Renderer::Impl::Begin(Renderer& r, bool screenSpace) {
  const ColorTarget& target = r.color_;
  const Viewport& vp = r.viewport_;
  if (target.bits == nullptr || vp.width <= 0 || vp.height <= 0) return false;
  const int left = std::max(0, vp.x), top = std::max(0, vp.y);
  const int right = static_cast<int>(std::min<std::int64_t>(target.width, std::int64_t{vp.x} + vp.width));
  const int bottom = static_cast<int>(std::min<std::int64_t>(target.height, std::int64_t{vp.y} + vp.height));
  if (left >= right || top >= bottom) return false;

  Lane& lane = *lanes[0];
  states = r.states_;
  lane.rasterizer.SetScissor(left, top, right, bottom);
  lane.rasterizer.SetPipeline(&lane.pipeline);
  lane.rasterizer.ClearBand();

  const Fog* fog = r.fog_.mode != FogMode::None ? &r.fog_ : nullptr;
  detail::PixelPipeline::Setup pixels;
  pixels.states = &states;
  pixels.color = &target;
  pixels.depth = r.depth_ ? &*r.depth_ : nullptr;
  pixels.texture = r.texture_;
  pixels.fog = fog;
  pixels.specular = states.specular;
  pixels.baselineOnly = r.simd_ == SimdLevel::Baseline;
  lane.pipeline.Configure(pixels);
  if (lane.pipeline.DrawsNothing()) return false;

  detail::VertexStage::Setup geometry;
  geometry.world = r.world_;
  geometry.view = r.view_;
  geometry.projection = r.projection_;
  int lightCount = 0;
  for (int i = 0; i < kMaxLights; ++i)
    if (r.lightOn_[i]) activeLights[lightCount++] = r.lights_[i];
  geometry.lights = activeLights;
  geometry.lightCount = lightCount;
  geometry.material = r.material_;
  geometry.ambient = r.ambient_;
  geometry.lighting = states.lighting;
  geometry.specular = states.specular;
  geometry.fog = fog;
  vertexStage.Configure(geometry);

  Vec4 planes[detail::Clipper::kPlaneCount];
  if (screenSpace) {
    // Already in pixels: only the guard band around the scissor, and w > 0.
    scaleX = scaleY = scaleZ = 1;
    offsetX = offsetY = offsetZ = 0;
    planes[0] = {0, 0, 0, 1};
    planes[1] = {0, 0, 0, 1};
    planes[2] = {1, 0, 0, kGuardBand - static_cast<float>(left)};
    planes[3] = {-1, 0, 0, static_cast<float>(right) + kGuardBand};
    planes[4] = {0, 1, 0, kGuardBand - static_cast<float>(top)};
    planes[5] = {0, -1, 0, static_cast<float>(bottom) + kGuardBand};
  } else {
    scaleX = static_cast<float>(vp.width) / 2;
    offsetX = static_cast<float>(vp.x) + scaleX;
    scaleY = -static_cast<float>(vp.height) / 2;
    offsetY = static_cast<float>(vp.y) - scaleY;
    scaleZ = vp.maxZ - vp.minZ;
    offsetZ = vp.minZ;
    const float gx = 1 + 2 * kGuardBand / static_cast<float>(vp.width);
    const float gy = 1 + 2 * kGuardBand / static_cast<float>(vp.height);
    planes[0] = {0, 0, 1, 0};   // near: z >= 0
    planes[1] = {0, 0, -1, 1};  // far: z <= w
    planes[2] = {1, 0, 0, gx};
    planes[3] = {-1, 0, 0, gx};
    planes[4] = {0, 1, 0, gy};
    planes[5] = {0, -1, 0, gy};
  }
  lane.clipper.SetPlanes(planes);
  return true;
}

// How many threads share work over `rows` rows: as many as there are, but
// no more than leaves kRowsPerShare rows for each. Makes the pool if needed.
int Renderer::Impl::SharesFor(int rows) {
  if (threads <= 1) return 1;
  const int shares = std::min(threads, rows / kRowsPerShare);
  if (shares <= 1) return 1;
  if (pool == nullptr || pool->Shares() != threads) pool = std::make_unique<detail::WorkerPool>(threads);
  return shares;
}

// Lanes 1 .. shares - 1 as copies of lane 0.
void Renderer::Impl::ShareLanes(int shares) {
  while (static_cast<int>(lanes.size()) < shares) lanes.push_back(std::make_unique<Lane>());
  const Lane& first = *lanes[0];
  for (int s = 1; s < shares; ++s) {
    Lane& lane = *lanes[s];
    lane.clipper = first.clipper;
    lane.pipeline = first.pipeline;
    lane.rasterizer = first.rasterizer;
    lane.rasterizer.SetPipeline(&lane.pipeline);
  }
}

void Renderer::Impl::SetBand(Lane& lane, int band) const {
  lane.rasterizer.SetBand(band * bins.bandRows, (band + 1) * bins.bandRows - 1);
}

bool Renderer::Impl::Project(const ClipVertex& v, RasterVertex* out) const {
  // Written as a negation so that a NaN w is refused along with zero and negative ones.
  if (!(v.w > 0)) return false;
  const float q = 1.0f / v.w;
  const float sx = v.x * q * scaleX + offsetX;
  const float sy = v.y * q * scaleY + offsetY;
  // The negated form also catches NaN and infinity. Within the limit, the value times 16 stays
  // below 2^24, so the conversion to 28.4 cannot overflow.
  if (!(std::fabs(sx) < kCoordinateLimit && std::fabs(sy) < kCoordinateLimit)) return false;
  // Rounds to the nearest 1/16 pixel: 10.3 * 16 = 164.8 becomes 165.
  out->x = static_cast<std::int32_t>(std::lrint(sx * 16));
  out->y = static_cast<std::int32_t>(std::lrint(sy * 16));
  float* a = out->attr;
  // Depth, 1/w, u/w and v/w are linear across the screen, so the rasterizer's planes can
  // interpolate them directly. The colours and fog below are passed undivided and therefore vary
  // linearly on screen, without perspective correction.
  a[detail::kZ] = v.z * q * scaleZ + offsetZ;
  a[detail::kQ] = q;
  a[detail::kUQ] = v.value[detail::kClipU] * q;
  a[detail::kVQ] = v.value[detail::kClipV] * q;
  a[detail::kRed] = v.value[detail::kClipRed];
  a[detail::kGreen] = v.value[detail::kClipGreen];
  a[detail::kBlue] = v.value[detail::kClipBlue];
  a[detail::kAlpha] = v.value[detail::kClipAlpha];
  a[detail::kSpecularRed] = v.value[detail::kClipSpecularRed];
  a[detail::kSpecularGreen] = v.value[detail::kClipSpecularGreen];
  a[detail::kSpecularBlue] = v.value[detail::kClipSpecularBlue];
  a[detail::kFog] = v.value[detail::kClipFog];
  return true;
}

// Flat shading gives a face the diffuse and specular colours of one vertex;
// both run in the same order in clip values and raster attributes.
void Renderer::Impl::SetFlatColor(const ClipVertex& provoking, RasterVertex* v) const {
  // Copies one contiguous run of values, so new attributes must not be put between these colours
  // in just one of the two enumerations. The assertion catches a differing count, but not a
  // differing order.
  constexpr int kColorValues = detail::kSpecularBlue - detail::kRed + 1;
  static_assert(detail::kClipSpecularBlue - detail::kClipRed + 1 == kColorValues);
  for (int k = 0; k < kColorValues; ++k)
    v->attr[detail::kRed + k] = provoking.value[detail::kClipRed + k];
}

// Transforms, lights, classifies and (where no clipping is needed) projects
// vertices first .. last - 1; each vertex on its own, so any split of the
// range gives the same result.
template <typename V>
void Renderer::Impl::PrepareVertices(std::span<const V> vertices, std::size_t first, std::size_t last) {
  vertexStage.Process(vertices.subspan(first, last - first), clipped.data() + first);
  const detail::Clipper& clipper = lanes[0]->clipper;
  for (std::size_t i = first; i < last; ++i) {
    outcodes[i] = clipper.Outcode(clipped[i]);
    // A vertex whose projection fails counts as outside everything.
    if (outcodes[i] == 0 && !Project(clipped[i], &projected[i])) outcodes[i] = 0x3F;
  }
}

// ---- primitives ---------------------------------------------------------------

void Renderer::Impl::Triangle(Lane& lane, std::uint32_t i0, std::uint32_t i1, std::uint32_t i2,
                              std::uint32_t provoking) {
  const std::size_t n = clipped.size();
  if (i0 >= n || i1 >= n || i2 >= n) return;
  const std::uint8_t c0 = outcodes[i0], c1 = outcodes[i1], c2 = outcodes[i2];
  if (c0 & c1 & c2) return;
  if ((c0 | c1 | c2) == 0 && states.fill == FillMode::Solid) {
    const RasterVertex& a = projected[i0];
    const RasterVertex& b = projected[i1];
    const RasterVertex& c = projected[i2];
    if (Culled(detail::Rasterizer::DoubleArea(a, b, c))) return;
    if (states.shade == ShadeMode::Gouraud) {
      lane.rasterizer.Triangle(a, b, c);
    } else {
      RasterVertex fa = a, fb = b, fc = c;
      SetFlatColor(clipped[provoking], &fa);
      SetFlatColor(clipped[provoking], &fb);
      SetFlatColor(clipped[provoking], &fc);
      lane.rasterizer.Triangle(fa, fb, fc);
    }
    return;
  }
  const ClipVertex triangle[3] = {clipped[i0], clipped[i1], clipped[i2]};
  const ClipVertex* polygon = triangle;
  int count = 3;
  if (c0 | c1 | c2) count = lane.clipper.ClipPolygon(triangle, 3, c0 | c1 | c2, &polygon);
  if (count >= 3) Polygon(lane, polygon, count, clipped[provoking]);
}

void Renderer::Impl::Polygon(Lane& lane, const ClipVertex* vertices, int count,
                             const ClipVertex& provoking) {
  RasterVertex v[detail::Clipper::kMaxVertices];
  for (int i = 0; i < count; ++i) {
    if (!Project(vertices[i], &v[i])) return;
    if (states.shade == ShadeMode::Flat) SetFlatColor(provoking, &v[i]);
  }
  std::int64_t area = 0;
  for (int i = 1; i + 1 < count; ++i) area += detail::Rasterizer::DoubleArea(v[0], v[i], v[i + 1]);
  if (area == 0 || Culled(area)) return;

  switch (states.fill) {
    case FillMode::Solid:
      for (int i = 1; i + 1 < count; ++i) {
        // After snapping, a sliver of a clipped polygon may turn over; it
        // covers no pixel centre of its own, so it is left out.
        const std::int64_t part = detail::Rasterizer::DoubleArea(v[0], v[i], v[i + 1]);
        if ((part > 0) == (area > 0) && part != 0) lane.rasterizer.Triangle(v[0], v[i], v[i + 1]);
      }
      break;
    case FillMode::Wireframe:
      for (int i = 0; i < count; ++i)
        if (vertices[i].flags & ClipVertex::kOriginalEdge)
          lane.rasterizer.Line(v[i], v[(i + 1) % count]);
      break;
    case FillMode::Point:
      for (int i = 0; i < count; ++i)
        if (vertices[i].flags & ClipVertex::kOriginal) lane.rasterizer.Point(v[i]);
      break;
  }
}

void Renderer::Impl::Line(Lane& lane, std::uint32_t i0, std::uint32_t i1) {
  const std::size_t n = clipped.size();
  if (i0 >= n || i1 >= n) return;
  const std::uint8_t c0 = outcodes[i0], c1 = outcodes[i1];
  if (c0 & c1) return;
  ClipVertex a = clipped[i0], b = clipped[i1];
  if ((c0 | c1) && !lane.clipper.ClipLine(a, b, c0 | c1)) return;
  RasterVertex ra, rb;
  if (!Project(a, &ra) || !Project(b, &rb)) return;
  if (states.shade == ShadeMode::Flat) {
    SetFlatColor(clipped[i0], &ra);
    SetFlatColor(clipped[i0], &rb);
  }
  lane.rasterizer.Line(ra, rb);
}

void Renderer::Impl::Point(Lane& lane, std::uint32_t i) {
  if (i >= clipped.size() || outcodes[i] != 0) return;
  lane.rasterizer.Point(projected[i]);
}

template <typename Indices>
void Renderer::Impl::Primitives(Lane& lane, PrimitiveType type, const Indices& indices) {
  const std::size_t count = indices.size();
  switch (type) {
    case PrimitiveType::PointList:
      for (std::size_t i = 0; i < count; ++i) Point(lane, indices[i]);
      break;
    case PrimitiveType::LineList:
      for (std::size_t i = 0; i + 1 < count; i += 2) Line(lane, indices[i], indices[i + 1]);
      break;
    case PrimitiveType::LineStrip:
      for (std::size_t i = 0; i + 1 < count; ++i) Line(lane, indices[i], indices[i + 1]);
      break;
    case PrimitiveType::TriangleList:
    case PrimitiveType::TriangleStrip:
    case PrimitiveType::TriangleFan:
      for (std::size_t t = 0, n = TriangleCount(type, count); t < n; ++t) {
        const TriangleIndices v = TriangleAt(type, indices, t);
        Triangle(lane, v.i0, v.i1, v.i2, v.provoking);
      }
      break;
  }
}

// What Triangle would find out first, for every band at once: nothing to
// draw, or the bands it reaches (all of them when it is to be clipped or is
// not filled, which Triangle then sorts out).
Reach Renderer::Impl::ReachOf(const TriangleIndices& t) const {
  const Reach none, all{0, bins.bands - 1};
  const std::size_t n = clipped.size();
  if (t.i0 >= n || t.i1 >= n || t.i2 >= n) return none;
  const std::uint8_t c0 = outcodes[t.i0], c1 = outcodes[t.i1], c2 = outcodes[t.i2];
  if (c0 & c1 & c2) return none;
  if ((c0 | c1 | c2) != 0 || states.fill != FillMode::Solid) return all;
  const RasterVertex& a = projected[t.i0];
  const RasterVertex& b = projected[t.i1];
  const RasterVertex& c = projected[t.i2];
  const std::int64_t area = detail::Rasterizer::DoubleArea(a, b, c);
  if (area == 0 || Culled(area)) return none;
  int first, last;
  if (!lanes[0]->rasterizer.TriangleRows(a, b, c, &first, &last)) return none;
  return {first / bins.bandRows, std::min(last / bins.bandRows, bins.bands - 1)};
}

// Sorts triangles first .. last - 1 into the lists of `slice`.
template <typename Indices>
void Renderer::Impl::SortIntoBands(int slice, std::size_t first, std::size_t last, PrimitiveType type,
                                   const Indices& indices) {
  for (std::size_t t = first; t < last; ++t) {
    const Reach reach = ReachOf(TriangleAt(type, indices, t));
    for (int band = reach.first; band <= reach.last; ++band)
      bins.List(slice, band).push_back(static_cast<std::uint32_t>(t));
  }
}

// Takes bands while any are left and draws each one's triangles.
template <typename Indices>
void Renderer::Impl::DrawBands(Lane& lane, detail::WorkCounter& bands, PrimitiveType type,
                               const Indices& indices) {
  for (int band; (band = bands.Take()) >= 0;) {
    SetBand(lane, band);
    for (int slice = 0; slice < bins.slices; ++slice)
      for (const std::uint32_t t : bins.List(slice, band)) {
        const TriangleIndices v = TriangleAt(type, indices, t);
        Triangle(lane, v.i0, v.i1, v.i2, v.provoking);
      }
  }
  lane.rasterizer.ClearBand();
}

template <typename V, typename Indices>
void Renderer::Impl::Draw(Renderer& r, PrimitiveType type, std::span<const V> vertices,
                          const Indices& indices) {
  if (vertices.empty() || indices.size() == 0) return;
  if (!Begin(r, std::is_same_v<V, ScreenVertex>)) return;

  clipped.resize(vertices.size());
  outcodes.resize(vertices.size());
  projected.resize(vertices.size());
  // Small draws stay on this thread: waking the pool would cost more than
  // it saves. So do draws of more triangles than a band's list can count.
  const std::size_t triangles = TriangleCount(type, indices.size());
  const bool oneThread = indices.size() / 3 < kPrimitivesToShare || triangles > UINT32_MAX;
  const int shares = oneThread ? 1 : SharesFor(r.color_.height);
  if (shares == 1) {
    PrepareVertices(vertices, 0, vertices.size());
    Primitives(*lanes[0], type, indices);
    return;
  }

  // The threads prepare the vertices, part by part; once all are done, they
  // sort the triangles into bands, slice by slice; and then they take the
  // bands and draw the primitives that reach each, in their order.
  ShareLanes(shares);
  const int parts = kPartsPerShare * shares;
  detail::WorkCounter vertexParts(parts);
  auto prepare = [&](int) {
    for (int part; (part = vertexParts.Take()) >= 0;) {
      std::size_t first, last;
      PartOf(vertices.size(), part, parts, &first, &last);
      PrepareVertices(vertices, first, last);
    }
  };
  pool->Run(prepare);
  const int rows = r.color_.height;
  if (triangles == 0) {
    // Lines and points: a band for each share, every primitive in each.
    bins.Reset(rows, shares, 0);
    detail::WorkCounter bands(bins.bands);
    auto draw = [&](int share) {
      if (share >= shares) return;
      Lane& lane = *lanes[share];
      for (int band; (band = bands.Take()) >= 0;) {
        SetBand(lane, band);
        Primitives(lane, type, indices);
      }
      lane.rasterizer.ClearBand();
    };
    pool->Run(draw);
    return;
  }
  // Filled faces go to a few bands each; outlines and points go to all, so
  // they get fewer.
  const int bandCount = states.fill == FillMode::Solid ? kBandsPerShare * shares : shares;
  bins.Reset(rows, std::min(bandCount, rows / kMinBandRows), parts);
  detail::WorkCounter slices(parts);
  auto sort = [&](int) {
    for (int slice; (slice = slices.Take()) >= 0;) {
      std::size_t first, last;
      PartOf(triangles, slice, parts, &first, &last);
      SortIntoBands(slice, first, last, type, indices);
    }
  };
  pool->Run(sort);
  detail::WorkCounter bands(bins.bands);
  auto draw = [&](int share) {
    if (share < shares) DrawBands(*lanes[share], bands, type, indices);
  };
  pool->Run(draw);
}

// ---- the Renderer ---------------------------------------------------------------

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, because the unique_ptr needs the full type to delete it.
Renderer::~Renderer() = default;

bool Renderer::SetColorTarget(const ColorTarget& target) {
  // The pitch may be negative, for images stored bottom row first, but its size must cover a full
  // row. A Palette8 target also needs its palette, which the pixel access reads for every load and
  // store.
  const bool usable = target.bits != nullptr && target.width > 0 && target.height > 0 &&
                      target.format != ColorFormat::Unsupported &&
                      (target.format != ColorFormat::Palette8 || target.palette != nullptr) &&
                      (target.pitch >= target.width * BytesPerPixel(target.format) ||
                       -target.pitch >= target.width * BytesPerPixel(target.format));
  if (!usable) {
    // A refused target also discards the previous one, so later draws do not go on writing to it.
    color_ = ColorTarget{};
    return false;
  }
  color_ = target;
  // The viewport goes back to the whole target with depth range 0 to 1, so a custom viewport has
  // to be set after the target.
  viewport_ = {0, 0, target.width, target.height, 0, 1};
  // Drawing is limited to the colour target's size only, so a smaller depth buffer would be
  // accessed out of bounds; it is detached instead.
  if (depth_ && (depth_->width < color_.width || depth_->height < color_.height)) depth_.reset();
  return true;
}

void Renderer::ForRowBands(const PixelRect& rect, const std::function<void(const PixelRect&)>& fill) {
  const std::int64_t area = std::int64_t{rect.right - rect.left} * (rect.bottom - rect.top);
  const int rows = rect.bottom - rect.top;
  const int shares = area < kPixelsToShare ? 1 : impl_->SharesFor(rows);
  if (shares == 1) {
    fill(rect);
    return;
  }
  const int parts = kPartsPerShare * shares;
  detail::WorkCounter work(parts);
  auto fillParts = [&](int) {
    for (int part; (part = work.Take()) >= 0;) {
      PixelRect band = rect;
      band.top = rect.top + static_cast<int>(std::int64_t{rows} * part / parts);
      band.bottom = rect.top + static_cast<int>(std::int64_t{rows} * (part + 1) / parts);
      fill(band);
    }
  };
  impl_->pool->Run(fillParts);
}

void Renderer::SetThreadCount(int count) { impl_->threads = std::clamp(count, 1, 64); }
int Renderer::ThreadCount() const { return impl_->threads; }
bool Renderer::HasWideSimd() { return detail::PixelPipeline::HasWideSimd(); }

// Null detaches the depth buffer and counts as success. The old target is dropped first, so a
// refused one leaves none attached. The size is checked against the current colour target, which
// should therefore be set first.
bool Renderer::SetDepthTarget(const DepthTarget* target) {
  depth_.reset();
  if (target == nullptr) return true;
  // Depth24 takes 4 bytes as well, since its value shares a 32-bit word with 8 other bits.
  const int rowBytes = target->width * (target->format == DepthFormat::Depth16 ? 2 : 4);
  if (target->bits == nullptr || target->width < color_.width || target->height < color_.height ||
      (target->pitch < rowBytes && -target->pitch < rowBytes))
    return false;
  depth_ = *target;
  return true;
}

void Renderer::SetTransform(TransformKind kind, const Matrix& matrix) {
  switch (kind) {
    case TransformKind::World: world_ = matrix; break;
    case TransformKind::View: view_ = matrix; break;
    case TransformKind::Projection: projection_ = matrix; break;
  }
}

const Matrix& Renderer::GetTransform(TransformKind kind) const {
  switch (kind) {
    case TransformKind::World: return world_;
    case TransformKind::View: return view_;
    case TransformKind::Projection: break;
  }
  return projection_;
}

// Setting a light also switches it on. An index out of range is ignored.
void Renderer::SetLight(int index, const Light& light) {
  if (index < 0 || index >= kMaxLights) return;
  lights_[index] = light;
  lightOn_[index] = true;
}

void Renderer::EnableLight(int index, bool on) {
  if (index < 0 || index >= kMaxLights) return;
  lightOn_[index] = on;
}

const Light& Renderer::GetLight(int index) const {
  // Static, so that the reference returned for a bad index stays valid after the call.
  static const Light kNone;
  return index >= 0 && index < kMaxLights ? lights_[index] : kNone;
}

bool Renderer::LightEnabled(int index) const {
  // The range tests come first so that lightOn_ is never read out of bounds.
  return index >= 0 && index < kMaxLights && lightOn_[index];
}

// The overloads differ only in vertex and index type and all end in Impl::Draw. Without an index
// array, the vertices are taken in order.
void Renderer::Draw(PrimitiveType type, std::span<const Vertex> vertices) {
  impl_->Draw(*this, type, vertices, SequentialIndices{vertices.size()});
}
void Renderer::Draw(PrimitiveType type, std::span<const LitVertex> vertices) {
  impl_->Draw(*this, type, vertices, SequentialIndices{vertices.size()});
}
void Renderer::Draw(PrimitiveType type, std::span<const ScreenVertex> vertices) {
  impl_->Draw(*this, type, vertices, SequentialIndices{vertices.size()});
}
// Indices need not be checked by the caller: a primitive that refers past the end of vertices is
// left out and the rest are still drawn.
void Renderer::Draw(PrimitiveType type, std::span<const Vertex> vertices,
                    std::span<const std::uint16_t> indices) {
  impl_->Draw(*this, type, vertices, indices);
}
void Renderer::Draw(PrimitiveType type, std::span<const LitVertex> vertices,
                    std::span<const std::uint16_t> indices) {
  impl_->Draw(*this, type, vertices, indices);
}
void Renderer::Draw(PrimitiveType type, std::span<const ScreenVertex> vertices,
                    std::span<const std::uint16_t> indices) {
  impl_->Draw(*this, type, vertices, indices);
}
void Renderer::Draw(PrimitiveType type, std::span<const Vertex> vertices,
                    std::span<const std::uint32_t> indices) {
  impl_->Draw(*this, type, vertices, indices);
}
void Renderer::Draw(PrimitiveType type, std::span<const LitVertex> vertices,
                    std::span<const std::uint32_t> indices) {
  impl_->Draw(*this, type, vertices, indices);
}
void Renderer::Draw(PrimitiveType type, std::span<const ScreenVertex> vertices,
                    std::span<const std::uint32_t> indices) {
  impl_->Draw(*this, type, vertices, indices);
}

}  // namespace raster
