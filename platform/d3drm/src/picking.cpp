/*
 * Finds the meshes under a screen point. PickAt turns the point into a world-space ray, tests it
 * with Hit against the triangles of each placed mesh, and keeps the nearest hit per mesh, sorted
 * front to back. Distances are fractions of the same ray, which makes them comparable between
 * meshes. PickedArray then hands the results out by index.
 */
#include "picking.h"

#include "mesh_builder.h"
#include "scene_walk.h"
#include "viewport.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>

namespace d3drm {
namespace {

struct Ray {
  Vec3 origin;     // on the front plane
  Vec3 direction;  // to the back plane: the ray ends at origin + direction
};

// The inverse projection leaves a w other than 1, so the division is needed to get a real point.
Vec3 Unproject(const Matrix& toWorld, Vec3 ndc) {
  const raster::Vec4 p = raster::TransformPoint(ndc, toWorld);
  return {p.x / p.w, p.y / p.w, p.z / p.w};
}

// Where along the ray (0 to 1) it meets the front side of the triangle.
std::optional<float> Hit(const Ray& ray, Vec3 a, Vec3 b, Vec3 c) {
  const Vec3 ab = b - a, ac = c - a;
  // Front sides face the viewer: their normal ab x ac points against the ray.
  if (raster::Dot(raster::Cross(ab, ac), ray.direction) >= 0) return std::nullopt;
  // From here on this is the Möller-Trumbore test: u and v are the hit's weights along ab and ac,
  // and t its place on the ray.
  const Vec3 p = raster::Cross(ray.direction, ac);
  const float determinant = raster::Dot(ab, p);
  // Near zero the ray runs almost within the triangle's plane, or the triangle is tiny, and the
  // division would give useless values.
  if (std::fabs(determinant) < 1e-12f) return std::nullopt;
  const float inverse = 1 / determinant;
  const Vec3 s = ray.origin - a;
  const float u = raster::Dot(s, p) * inverse;
  if (u < 0 || u > 1) return std::nullopt;
  const Vec3 q = raster::Cross(s, ab);
  const float v = raster::Dot(ray.direction, q) * inverse;
  if (v < 0 || u + v > 1) return std::nullopt;
  const float t = raster::Dot(ac, q) * inverse;
  // Outside 0 to 1 the hit lies before the front plane or beyond the back plane.
  if (t < 0 || t > 1) return std::nullopt;
  return t;
}

}  // namespace

PickedArray* PickedArray::Create(std::vector<Pick> picks) { return new (std::nothrow) PickedArray(std::move(picks)); }

void* PickedArray::FindInterface(REFIID iid) {
  return iid == IID_IUnknown ? static_cast<IDirect3DRMPickedArray*>(this) : nullptr;
}

// Each output may be null. The frames come first because creating them can fail, and then the
// visual has not been handed out yet.
HRESULT PickedArray::GetPick(DWORD index, IDirect3DRMVisual** visual, IDirect3DRMFrameArray** frames,
                             LPD3DRMPICKDESC description) {
  if (index >= picks_.size()) return D3DRMERR_BADVALUE;
  const Pick& pick = picks_[index];
  if (frames != nullptr) {
    *frames = FrameArray::Create(pick.path);
    if (*frames == nullptr) return D3DRMERR_BADALLOC;
  }
  if (visual != nullptr) HandOut(pick.visual.get(), visual);
  if (description != nullptr) *description = pick.description;
  return D3DRM_OK;
}

std::vector<Pick> PickAt(Viewport& viewport, Frame& scene, float x, float y) {
  std::vector<Pick> picks;
  if (viewport.Camera() == nullptr) return picks;
  const Matrix toWorld = raster::Inverse(viewport.View() * viewport.Projection());
  // Just x and y are used; the depths 0 and 1 below select the front and back planes.
  const Vec3 ndc = viewport.FromScreen({x, y, 0});
  const Vec3 nearPoint = Unproject(toWorld, {ndc.x, ndc.y, 0});
  const Vec3 farPoint = Unproject(toWorld, {ndc.x, ndc.y, 1});
  const Ray ray{nearPoint, farPoint - nearPoint};

  for (const PlacedVisual& placed : CollectVisuals(scene)) {
    if (placed.mesh == nullptr) continue;
    const MeshTriangles& triangles = placed.mesh->Triangles();
    std::optional<float> nearest;
    std::uint32_t nearestTriangle = 0;
    for (std::uint32_t t = 0; t < triangles.faceOfTriangle.size(); ++t) {
      // Corners lie three to a triangle: triangle 2 has corners 6, 7 and 8.
      const Vec3 a = raster::TransformCoord(triangles.corners[3 * t].position, placed.world);
      const Vec3 b = raster::TransformCoord(triangles.corners[3 * t + 1].position, placed.world);
      const Vec3 c = raster::TransformCoord(triangles.corners[3 * t + 2].position, placed.world);
      const std::optional<float> hit = Hit(ray, a, b, c);
      // On a tie the earlier triangle stays.
      if (hit && (!nearest || *hit < *nearest)) {
        nearest = hit;
        nearestTriangle = t;
      }
    }
    if (!nearest) continue;
    Pick pick;
    IDirect3DRMVisual* visual = nullptr;
    if (FAILED(placed.visual->QueryInterface(IID_IDirect3DRMVisual, reinterpret_cast<void**>(&visual)))) continue;
    // Takes over the reference that QueryInterface returned.
    pick.visual = ComPtr<IDirect3DRMVisual>::Adopt(visual);
    for (Frame* frame : placed.path) pick.path.push_back(ComPtr<Frame>(frame));
    // Reports the builder's face, not the triangle cut from it.
    pick.description.ulFaceIdx = triangles.faceOfTriangle[nearestTriangle];
    pick.description.lGroupIdx = 0;
    pick.description.vPosition = ToD3D(ray.origin + ray.direction * *nearest);
    pick.distance = *nearest;
    picks.push_back(std::move(pick));
  }
  // Stable, so equally distant picks keep the order in which CollectVisuals listed them.
  std::stable_sort(picks.begin(), picks.end(), [](const Pick& a, const Pick& b) { return a.distance < b.distance; });
  return picks;
}

}  // namespace d3drm
