/*
 * Draws one frame tree in immediate mode within a single BeginScene and EndScene pair. Run gathers
 * the lights and sets the shared render states, then goes through the visuals in tree order. Mesh
 * corners are lit on the CPU and sent in world space, which is why the device's world transform
 * stays at identity between user visuals. Translucent triangles go into a list that is drawn after
 * everything else, when the opaque faces have already been drawn. User visuals get the same lights
 * as immediate-mode objects, and the scene's states are set again after each of them.
 */
#include "scene_renderer.h"

#include <raster/light.h>

#include "com_ptr.h"
#include "light.h"
#include "material.h"
#include "mesh_builder.h"
#include "scene_walk.h"
#include "user_visual.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

namespace d3drm {
namespace {

// Render states are DWORDs, so a float state travels as its bit pattern and not as a converted
// number: 1.0f goes down as 0x3F800000, where a cast would send 1.
DWORD FloatBits(float value) { return std::bit_cast<DWORD>(value); }

// Both sides list their elements row by row, so nothing is transposed.
D3DMATRIX ToRecord(const Matrix& m) {
  return {m.m[0][0], m.m[0][1], m.m[0][2], m.m[0][3], m.m[1][0], m.m[1][1], m.m[1][2], m.m[1][3],
          m.m[2][0], m.m[2][1], m.m[2][2], m.m[2][3], m.m[3][0], m.m[3][1], m.m[3][2], m.m[3][3]};
}

raster::ColorF Rgb(Vec3 c) { return {c.x, c.y, c.z, 1}; }

// The lesser of two qualities, part by part.
D3DRMRENDERQUALITY Lesser(D3DRMRENDERQUALITY a, D3DRMRENDERQUALITY b) {
  // Each part is masked before it is compared, since a min over the whole value would let the
  // highest differing part decide the others. A device at flat, lit, solid and a mesh at Gouraud,
  // unlit, solid give flat, unlit, solid. This relies on the constants of each part rising with
  // quality.
  return std::min(a & D3DRMSHADE_MASK, b & D3DRMSHADE_MASK) | std::min(a & D3DRMLIGHT_MASK, b & D3DRMLIGHT_MASK) |
         std::min(a & D3DRMFILL_MASK, b & D3DRMFILL_MASK);
}

DWORD FillMode(D3DRMRENDERQUALITY quality) {
  switch (quality & D3DRMFILL_MASK) {
    case D3DRMFILL_POINTS: return D3DFILL_POINT;
    case D3DRMFILL_WIREFRAME: return D3DFILL_WIREFRAME;
    default: return D3DFILL_SOLID;
  }
}

// The magnification filter is the quality's filter within a level; the
// minification filter adds the mip filter where the quality names one.
void Filters(D3DRMTEXTUREQUALITY quality, DWORD* mag, DWORD* min) {
  // A value outside these cases leaves both outputs untouched, so the caller must set them
  // beforehand.
  switch (quality) {
    case D3DRMTEXTURE_NEAREST: *mag = *min = D3DFILTER_NEAREST; break;
    case D3DRMTEXTURE_LINEAR: *mag = *min = D3DFILTER_LINEAR; break;
    case D3DRMTEXTURE_MIPNEAREST: *mag = D3DFILTER_NEAREST, *min = D3DFILTER_MIPNEAREST; break;
    case D3DRMTEXTURE_MIPLINEAR: *mag = D3DFILTER_LINEAR, *min = D3DFILTER_MIPLINEAR; break;
    // The names put the filter between levels first and the filter within a level last, so this
    // one blends two mip levels but takes the nearest texel in each. Magnification has no second
    // level to blend and keeps only the nearest part.
    case D3DRMTEXTURE_LINEARMIPNEAREST: *mag = D3DFILTER_NEAREST, *min = D3DFILTER_LINEARMIPNEAREST; break;
    case D3DRMTEXTURE_LINEARMIPLINEAR: *mag = D3DFILTER_LINEAR, *min = D3DFILTER_LINEARMIPLINEAR; break;
  }
}

raster::Light ToRasterLight(Light& light, const Matrix& world) {
  raster::Light out;
  const D3DCOLOR c = light.GetColor();
  // The light's own alpha is replaced by full alpha; only its colour counts.
  out.diffuse = raster::ColorF::FromArgb(c | 0xFF000000u);
  out.specular = out.diffuse;
  out.position = TranslationOf(world);
  // A light shines along its frame's z axis, which is row 2 of the world matrix. Scaling in the
  // frame would change the row's length, hence the normalizing.
  out.direction = raster::Normalize(RowOf(world, 2));
  out.range = light.GetRange();
  out.attenuation0 = light.GetConstantAttenuation();
  out.attenuation1 = light.GetLinearAttenuation();
  out.attenuation2 = light.GetQuadraticAttenuation();
  out.theta = light.GetUmbra();
  // The outer cone is never narrower than the inner one: an umbra of 0.6 with a penumbra of 0.4
  // gives theta 0.6 and phi 0.6.
  out.phi = std::max(light.GetPenumbra(), light.GetUmbra());
  switch (light.GetType()) {
    case D3DRMLIGHT_POINT: out.type = raster::LightType::Point; break;
    case D3DRMLIGHT_SPOT: out.type = raster::LightType::Spot; break;
    case D3DRMLIGHT_PARALLELPOINT: out.type = raster::LightType::ParallelPoint; break;
    // Ambient lights don't reach this point, because SetupLights adds them to the ambient sum
    // instead.
    default: out.type = raster::LightType::Directional; break;
  }
  return out;
}

// The light as an immediate-mode light record, for user visuals: the same
// light the meshes get from ToRasterLight, in world space.
D3DLIGHT2 ToImmediateLight(Light& light, const Matrix& world) {
  const raster::Light lit = ToRasterLight(light, world);
  const raster::ColorF color = lit.diffuse;
  D3DLIGHT2 out{};
  // SetLight is declared for the older D3DLIGHT, so the size field is what marks this record as
  // the longer D3DLIGHT2.
  out.dwSize = sizeof out;
  switch (light.GetType()) {
    case D3DRMLIGHT_POINT: out.dltType = D3DLIGHT_POINT; break;
    case D3DRMLIGHT_SPOT: out.dltType = D3DLIGHT_SPOT; break;
    case D3DRMLIGHT_PARALLELPOINT: out.dltType = D3DLIGHT_PARALLELPOINT; break;
    default: out.dltType = D3DLIGHT_DIRECTIONAL; break;
  }
  out.dcvColor = {color.r, color.g, color.b, color.a};
  out.dvPosition = {lit.position.x, lit.position.y, lit.position.z};
  out.dvDirection = {lit.direction.x, lit.direction.y, lit.direction.z};
  out.dvRange = lit.range;
  out.dvFalloff = lit.falloff;
  out.dvAttenuation0 = lit.attenuation0;
  out.dvAttenuation1 = lit.attenuation1;
  out.dvAttenuation2 = lit.attenuation2;
  out.dvTheta = lit.theta;
  out.dvPhi = lit.phi;
  out.dwFlags = D3DLIGHT_ACTIVE;
  return out;
}

// While a user visual draws: the world transform of its frame, the scene's
// lights in the immediate-mode viewport and its ambient light as the
// device's ambient light state. The destructor takes the lights out again
// and puts the ambient state back; the render states are the scene's
// already (fog among them) and are set again after the visual.
class UserVisualScene {
 public:
  UserVisualScene(IDirect3DDevice3* device, IDirect3DViewport3* viewport,
                  const std::vector<ComPtr<IDirect3DLight>>& lights, D3DCOLOR ambient, const Matrix& world)
      : device_(device), viewport_(viewport), lights_(lights) {
    // The old ambient value must be read before the next call overwrites it, as the destructor
    // puts it back.
    device_->GetLightState(D3DLIGHTSTATE_AMBIENT, &previousAmbient_);
    device_->SetLightState(D3DLIGHTSTATE_AMBIENT, ambient);
    D3DMATRIX record = ToRecord(world);
    // The destructor doesn't undo this transform. ApplySceneStates returns it to identity, which
    // the world-space vertices of the next mesh depend on.
    device_->SetTransform(D3DTRANSFORMSTATE_WORLD, &record);
    for (const auto& light : lights_) viewport_->AddLight(light.get());
  }
  ~UserVisualScene() {
    for (const auto& light : lights_) viewport_->DeleteLight(light.get());
    device_->SetLightState(D3DLIGHTSTATE_AMBIENT, previousAmbient_);
  }
  // A copy would take the same lights out of the viewport a second time when it is destroyed.
  UserVisualScene(const UserVisualScene&) = delete;
  UserVisualScene& operator=(const UserVisualScene&) = delete;

 private:
  IDirect3DDevice3* device_;
  IDirect3DViewport3* viewport_;
  // Held by reference, so the list must outlive this object and stay unchanged meanwhile;
  // otherwise the destructor would remove other lights than the constructor added.
  const std::vector<ComPtr<IDirect3DLight>>& lights_;
  DWORD previousAmbient_ = 0;
};

// A triangle waiting for the pass of transparent faces.
struct DeferredTriangle {
  // Already lit and in world space, so the triangle can be drawn after its mesh has been left
  // behind.
  D3DLVERTEX corners[3];
  // Held without a reference; the texture has to stay alive until DrawTransparent has run.
  Texture* texture;
  DWORD fill, shade;
  float depth;  // of its centre, from the camera
};

// Serves a single Run: the lights, the ambient sum and the deferred triangles only accumulate and
// are not cleared, so a second Run would count them twice.
class Renderer {
 public:
  Renderer(Viewport& viewport, Frame& frame)
      : viewport_(viewport), device_(viewport.TheDevice()), d3d_(device_.Direct3DDevice()), frame_(frame) {}

  HRESULT Run();

 private:
  void ApplySceneStates();
  void SetupLights();
  void DrawMesh(const PlacedVisual& placed);
  void DrawUserVisual(const PlacedVisual& placed);
  // The scene's lights as immediate-mode lights, made at the first user
  // visual of the frame.
  const std::vector<ComPtr<IDirect3DLight>>& ImmediateLights();
  void DrawTransparent();
  void Draw(const D3DLVERTEX* vertices, DWORD count, Texture* texture, DWORD fill, DWORD shade);
  // The colours of one corner, lit or not.
  void Shade(const TriangleCorner& corner, Vec3 normal, D3DCOLOR color, Material* material, bool lit,
             const Matrix& world, const Matrix& normalMatrix, D3DCOLOR* diffuse, D3DCOLOR* specular);

  Viewport& viewport_;
  Device& device_;
  IDirect3DDevice3* d3d_;
  Frame& frame_;
  Matrix view_;
  Vec3 eye_;
  std::vector<raster::Light> lights_;
  std::vector<D3DLIGHT2> lightRecords_;  // the same lights, for user visuals
  std::vector<ComPtr<IDirect3DLight>> immediateLights_;
  // Kept apart from the list being empty, so a scene without lights, or one whose lights could not
  // be made, doesn't try again at each user visual.
  bool immediateLightsMade_ = false;
  raster::ColorF ambient_{0, 0, 0, 1};
  std::vector<DeferredTriangle> deferred_;
  std::vector<D3DLVERTEX> vertices_;  // reused by every mesh
  // World position of the mesh being drawn; DrawMesh sets it before Shade reads it.
  Vec3 objectOrigin_;
};

HRESULT Renderer::Run() {
  HRESULT result = d3d_->BeginScene();
  // No scene was opened, so EndScene must not be called on this path.
  if (FAILED(result)) return result;
  // The view must be stored before ApplySceneStates sends it to the device, and DrawMesh needs it
  // for the depth of translucent faces.
  view_ = viewport_.View();
  eye_ = TranslationOf(viewport_.Camera()->World());
  SetupLights();
  ApplySceneStates();
  for (const PlacedVisual& placed : CollectVisuals(frame_)) {
    if (placed.mesh != nullptr) DrawMesh(placed);
    else DrawUserVisual(placed);
  }
  // Comes last so that translucent faces blend over the finished opaque picture, including what
  // user visuals drew.
  DrawTransparent();
  return d3d_->EndScene();
}

void Renderer::SetupLights() {
  // Lights come from the whole scene's root while visuals come from the given frame only, so a
  // subtree drawn on its own is still lit by lights elsewhere in the scene.
  for (const PlacedLight& placed : CollectLights(*frame_.Root())) {
    if (placed.light->GetType() == D3DRMLIGHT_AMBIENT) {
      const raster::ColorF c = raster::ColorF::FromArgb(placed.light->GetColor());
      // Ambient lights add up and nothing here clamps the sum: two with a red of 0.6 give 1.2.
      ambient_ = {ambient_.r + c.r, ambient_.g + c.g, ambient_.b + c.b, 1};
    } else {
      lights_.push_back(ToRasterLight(*placed.light, placed.world));
      lightRecords_.push_back(ToImmediateLight(*placed.light, placed.world));
    }
  }
}

// Everything a user visual may have changed is set again before each mesh.
void Renderer::ApplySceneStates() {
  d3d_->SetCurrentViewport(viewport_.Direct3DViewport());
  D3DMATRIX identity = ToRecord(Matrix::Identity()), view = ToRecord(view_),
            projection = ToRecord(viewport_.Projection());
  // Mesh vertices arrive already in world space; any other world matrix would move them twice.
  d3d_->SetTransform(D3DTRANSFORMSTATE_WORLD, &identity);
  d3d_->SetTransform(D3DTRANSFORMSTATE_VIEW, &view);
  d3d_->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection);
  const bool z = device_.HasZBuffer();
  d3d_->SetRenderState(D3DRENDERSTATE_ZENABLE, z ? D3DZB_TRUE : D3DZB_FALSE);
  d3d_->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, z);
  d3d_->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_LESSEQUAL);
  d3d_->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CCW);
  d3d_->SetRenderState(D3DRENDERSTATE_DITHERENABLE, device_.GetDither());
  d3d_->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE);
  // These factors have no effect until DrawTransparent turns blending on. They then weigh a face
  // by its alpha and the picture behind by the rest, so an alpha of 0.25 keeps three quarters of
  // what was there.
  d3d_->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
  d3d_->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
  d3d_->SetRenderState(D3DRENDERSTATE_TEXTUREMAPBLEND, D3DTBLEND_MODULATE);
  d3d_->SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, TRUE);
  d3d_->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, TRUE);
  DWORD mag = D3DFILTER_NEAREST, min = D3DFILTER_NEAREST;
  Filters(device_.GetTextureQuality(), &mag, &min);
  d3d_->SetRenderState(D3DRENDERSTATE_TEXTUREMAG, mag);
  d3d_->SetRenderState(D3DRENDERSTATE_TEXTUREMIN, min);
  const SceneProperties& scene = frame_.Root()->Scene();
  d3d_->SetRenderState(D3DRENDERSTATE_FOGENABLE, scene.fogEnabled);
  if (scene.fogEnabled) {
    // Indexed by the scene's fog mode, so the order must match that enumeration and the mode must
    // be 0, 1 or 2.
    static constexpr DWORD kModes[] = {D3DFOG_LINEAR, D3DFOG_EXP, D3DFOG_EXP2};
    d3d_->SetRenderState(D3DRENDERSTATE_FOGCOLOR, scene.fogColor);
    d3d_->SetRenderState(D3DRENDERSTATE_FOGTABLEMODE, kModes[scene.fogMode]);
    d3d_->SetRenderState(D3DRENDERSTATE_FOGTABLESTART, FloatBits(scene.fogStart));
    d3d_->SetRenderState(D3DRENDERSTATE_FOGTABLEEND, FloatBits(scene.fogEnd));
    d3d_->SetRenderState(D3DRENDERSTATE_FOGTABLEDENSITY, FloatBits(scene.fogDensity));
  }
}

// Works in world space, where the lights and the eye are. The caller passes the normal separately,
// so that flat shading can hand in the face's normal for all three corners.
void Renderer::Shade(const TriangleCorner& corner, Vec3 normal, D3DCOLOR color, Material* material, bool lit,
                     const Matrix& world, const Matrix& normalMatrix, D3DCOLOR* diffuse, D3DCOLOR* specular) {
  *specular = 0xFF000000u;
  if (!lit) {
    *diffuse = color;
    return;
  }
  raster::LightingSetup setup;
  setup.lights = lights_.data();
  setup.lightCount = static_cast<int>(lights_.size());
  setup.ambient = ambient_;
  const raster::ColorF base = raster::ColorF::FromArgb(color);
  setup.material.diffuse = base;
  // The face colour serves as both diffuse and ambient reflectance; a material replaces the
  // ambient part only when it has one of its own.
  setup.material.ambient = base;
  setup.material.specular = {0, 0, 0, 1};
  setup.material.emissive = {0, 0, 0, 1};
  if (material != nullptr) {
    if (material->Ambient()) setup.material.ambient = Rgb(*material->Ambient());
    setup.material.emissive = Rgb(material->Emissive());
    setup.material.specular = Rgb(material->Specular());
    setup.material.power = material->Power();
    // Highlights are requested only when they could show, with a positive power and a specular
    // colour that isn't black.
    setup.specular = material->Power() > 0 && raster::Length(material->Specular()) > 0;
  }
  raster::LightingPoint point;
  point.position = raster::TransformCoord(corner.position, world);
  point.normal = raster::Normalize(raster::TransformDirection(normal, normalMatrix));
  point.eye = eye_;
  point.objectOrigin = objectOrigin_;
  const raster::LitColors lit_colors = raster::LightVertex(setup, point);
  *diffuse = lit_colors.diffuse.ToArgb();
  *specular = lit_colors.specular.ToArgb() | 0xFF000000u;
}

void Renderer::DrawMesh(const PlacedVisual& placed) {
  MeshBuilder& mesh = *placed.mesh;
  const MeshTriangles& triangles = mesh.Triangles();
  const D3DRMRENDERQUALITY quality = Lesser(device_.GetQuality(), mesh.GetQuality());
  const bool lit = (quality & D3DRMLIGHT_MASK) != D3DRMLIGHT_OFF;
  const bool flat = (quality & D3DRMSHADE_MASK) == D3DRMSHADE_FLAT;
  const DWORD fill = FillMode(quality), shade = flat ? D3DSHADE_FLAT : D3DSHADE_GOURAUD;
  const DWORD mode = device_.GetRenderMode();
  const bool blended = (mode & D3DRMRENDERMODE_BLENDEDTRANSPARENCY) != 0;
  const bool sorted = (mode & D3DRMRENDERMODE_SORTEDTRANSPARENCY) != 0;
  const Matrix& world = placed.world;
  // The inverse transpose keeps normals perpendicular under uneven scaling. With x doubled, the
  // edge (1,-1,0) becomes (2,-1,0) and the normal (1,1,0) becomes (0.5,1,0), whose dot product is
  // still 0; the world matrix itself would give (2,1,0) and a product of 3.
  const Matrix normalMatrix = raster::Transpose(raster::Inverse(world));
  // Vectors multiply from the left, so world applies first and view second.
  const Matrix toCamera = world * view_;
  objectOrigin_ = TranslationOf(world);

  for (const TriangleBatch& batch : triangles.batches) {
    const bool textureTranslucent = batch.texture != nullptr && batch.texture->IsTranslucent();
    vertices_.clear();
    for (std::uint32_t t = batch.firstTriangle; t < batch.firstTriangle + batch.triangleCount; ++t) {
      D3DLVERTEX corners[3];
      bool translucent = textureTranslucent;
      for (int k = 0; k < 3; ++k) {
        // Corners lie in one flat array, three to a triangle: triangle 4 uses entries 12 to 14.
        // Face normals have one entry per triangle.
        const TriangleCorner& c = triangles.corners[3 * t + k];
        const D3DCOLOR base = placed.frameColor.value_or(c.color);
        // One translucent corner, or a translucent texture, makes the whole triangle translucent.
        translucent = translucent || RGBA_GETALPHA(base) != 0xFF;
        const Vec3 normal = flat ? triangles.faceNormals[t] : c.normal;
        D3DCOLOR diffuse, specular;
        Shade(c, normal, base, batch.material, lit, world, normalMatrix, &diffuse, &specular);
        // The face's alpha, whatever lighting made of its colour.
        diffuse = (diffuse & 0x00FFFFFFu) | (base & 0xFF000000u);
        const Vec3 p = raster::TransformCoord(c.position, world);
        corners[k] = {p.x, p.y, p.z, 0, diffuse, specular, c.uv.x, c.uv.y};
      }
      // With neither mode set, translucent faces stay in the ordinary batch and are made opaque
      // below. With either one, they wait for DrawTransparent.
      if (translucent && (blended || sorted)) {
        // The sort depth is the camera-space z of the average of the corners: corners at z 3, 6
        // and 9 give 6.
        const Vec3 centre = raster::TransformCoord(
            (triangles.corners[3 * t].position + triangles.corners[3 * t + 1].position +
             triangles.corners[3 * t + 2].position) *
                (1.0f / 3),
            toCamera);
        deferred_.push_back({{corners[0], corners[1], corners[2]}, batch.texture, fill, shade, centre.z});
        continue;
      }
      if (!blended) {
        for (auto& corner : corners) corner.color |= 0xFF000000u;  // transparency ignored
      }
      vertices_.insert(vertices_.end(), corners, corners + 3);
    }
    // A batch may have nothing left here when all its triangles were deferred.
    if (!vertices_.empty()) Draw(vertices_.data(), static_cast<DWORD>(vertices_.size()), batch.texture, fill, shade);
  }
}

void Renderer::Draw(const D3DLVERTEX* vertices, DWORD count, Texture* texture, DWORD fill, DWORD shade) {
  // Fill and shade modes aren't among the states ApplySceneStates sets, so they are set at each
  // draw.
  d3d_->SetRenderState(D3DRENDERSTATE_FILLMODE, fill);
  d3d_->SetRenderState(D3DRENDERSTATE_SHADEMODE, shade);
  const D3DRMTEXTUREQUALITY quality = device_.GetTextureQuality();
  // Relies on the mip qualities following nearest and linear in the enumeration.
  const bool mipmaps = quality >= D3DRMTEXTURE_MIPNEAREST;
  d3d_->SetTexture(0, device_.Textures().Get(texture, mipmaps));
  d3d_->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_LVERTEX, const_cast<D3DLVERTEX*>(vertices), count, 0);
  device_.CountTriangles(count / 3);
}

void Renderer::DrawUserVisual(const PlacedVisual& placed) {
  UserVisual& user = *placed.user;
  // An answer of 0 skips the visual before any lights are made or states changed for it.
  if (user.Call(D3DRMUSERVISUAL_CANSEE, &device_, &viewport_) == 0) return;
  {
    // The inner block ends this object's life before ApplySceneStates runs, so the lights are out
    // of the viewport before the next visual.
    const UserVisualScene scene(d3d_, viewport_.Direct3DViewport(), ImmediateLights(), ambient_.ToArgb(),
                                placed.world);
    user.Call(D3DRMUSERVISUAL_RENDER, &device_, &viewport_);
  }
  ApplySceneStates();
}

const std::vector<ComPtr<IDirect3DLight>>& Renderer::ImmediateLights() {
  if (immediateLightsMade_) return immediateLights_;
  immediateLightsMade_ = true;
  IDirect3D3* direct3d = nullptr;
  if (FAILED(d3d_->GetDirect3D(&direct3d)) || direct3d == nullptr) return immediateLights_;
  for (D3DLIGHT2 record : lightRecords_) {
    IDirect3DLight* light = nullptr;
    // A light that can't be made is left out, and the visual is drawn with the others.
    if (FAILED(direct3d->CreateLight(&light, nullptr))) continue;
    auto held = ComPtr<IDirect3DLight>::Adopt(light);
    if (SUCCEEDED(light->SetLight(reinterpret_cast<LPD3DLIGHT>(&record)))) immediateLights_.push_back(held);
  }
  // GetDirect3D handed out a reference, which is given back here.
  direct3d->Release();
  return immediateLights_;
}

void Renderer::DrawTransparent() {
  if (deferred_.empty()) return;
  const DWORD mode = device_.GetRenderMode();
  const bool blended = (mode & D3DRMRENDERMODE_BLENDEDTRANSPARENCY) != 0;
  if (mode & D3DRMRENDERMODE_SORTEDTRANSPARENCY) {
    // Farthest first, so nearer faces blend over those behind. The stable sort keeps tree order
    // among equals: depths 4, 9, 4 become 9, the first 4, the second 4.
    std::stable_sort(deferred_.begin(), deferred_.end(),
                     [](const DeferredTriangle& a, const DeferredTriangle& b) { return a.depth > b.depth; });
    // With depth writes off, translucent faces still hide behind opaque ones but can't hide each
    // other.
    if (mode & D3DRMRENDERMODE_DISABLESORTEDALPHAZWRITE) d3d_->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, FALSE);
  }
  // When only sorting is asked for, the triangles are drawn in order but opaque, with their alpha
  // forced to full below.
  d3d_->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, blended);
  // Runs of triangles that share their states go down in one call.
  std::size_t start = 0;
  while (start < deferred_.size()) {
    const DeferredTriangle& first = deferred_[start];
    vertices_.clear();
    std::size_t end = start;
    // Only neighbours are joined, since gathering equal states from further on would break the
    // depth order. Textures A, A, B, A make three draws: A with two triangles, then B, then A.
    while (end < deferred_.size() && deferred_[end].texture == first.texture && deferred_[end].fill == first.fill &&
           deferred_[end].shade == first.shade) {
      for (D3DLVERTEX corner : deferred_[end].corners) {
        if (!blended) corner.color |= 0xFF000000u;
        vertices_.push_back(corner);
      }
      ++end;
    }
    Draw(vertices_.data(), static_cast<DWORD>(vertices_.size()), first.texture, first.fill, first.shade);
    start = end;
  }
  // Puts back the blending and depth-write states that ApplySceneStates chose.
  d3d_->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE);
  d3d_->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, device_.HasZBuffer());
}

}  // namespace

HRESULT RenderFrameTree(Viewport& viewport, Frame& frame) {
  // Run reads the camera's world transform without checking, so a viewport without a camera is
  // turned away before a scene is opened.
  if (viewport.Camera() == nullptr) return D3DRMERR_BADOBJECT;
  Renderer renderer(viewport, frame);
  return renderer.Run();
}

}  // namespace d3drm
