// User visuals drawing immediate-mode geometry inside a rendered scene: they
// draw in their frame's coordinates, lit by the scene's lights and fogged by
// its fog like the meshes beside them, and the device is as it was after.
#include "render_fixture.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using d3drm_test::Held;

// A square of 2 * half in the z = 0 plane of its frame, facing -z, drawn as
// D3DVERTEX triangles (lit by the device) with a texture and a material.
struct Quad {
  // Handle 0 for the texture draws the quad untextured.
  float half = 1.5f;
  D3DTEXTUREHANDLE texture = 0;
  D3DMATERIALHANDLE material = 0;
  // What the device held while the quad drew.
  int renders = 0;
  // Overwritten by each draw, so after several frames these hold what the last one saw, while
  // renders adds up over frames and placements.
  int lightsSeen = 0;
  DWORD ambientSeen = 0;
};

// Returns a reference the caller must release, or null on failure. The version 2 interface is just
// the step to version 3 and is released here.
IDirect3DDevice3* ImmediateDevice(IDirect3DRMDevice3* device) {
  IDirect3DDevice2* d2 = nullptr;
  if (FAILED(device->GetDirect3DDevice2(&d2))) return nullptr;
  IDirect3DDevice3* d3 = nullptr;
  d2->QueryInterface(IID_IDirect3DDevice3, reinterpret_cast<void**>(&d3));
  d2->Release();
  return d3;
}

// Walks the viewport's light list from its head, releasing the reference that each step hands out.
// The walk ends when a call fails or gives no light.
int CountLights(IDirect3DViewport* viewport) {
  int count = 0;
  IDirect3DLight* light = nullptr;
  HRESULT next = viewport->NextLight(nullptr, &light, D3DNEXT_HEAD);
  while (SUCCEEDED(next) && light != nullptr) {
    ++count;
    IDirect3DLight* after = nullptr;
    // The current light marks the place in the list, so the next one is fetched before this one is
    // released.
    next = viewport->NextLight(light, &after, D3DNEXT_NEXT);
    light->Release();
    light = after;
  }
  if (light != nullptr) light->Release();
  return count;
}

// The user visual's callback; argument is the Quad given to CreateUserVisual, which must therefore
// outlive the rendering. The lights and the ambient state are recorded before the quad changes any
// device state.
int DrawQuad(IDirect3DRMUserVisual*, void* argument, D3DRMUSERVISUALREASON reason, IDirect3DRMDevice3* device,
             IDirect3DRMViewport2* viewport) {
  // Asked first whether the visual can be seen: nonzero lets the render call follow.
  if (reason == D3DRMUSERVISUAL_CANSEE) return 1;
  auto* quad = static_cast<Quad*>(argument);
  ++quad->renders;
  IDirect3DDevice3* d3d = ImmediateDevice(device);
  IDirect3DViewport* view = nullptr;
  viewport->GetDirect3DViewport(&view);
  quad->lightsSeen = CountLights(view);
  d3d->GetLightState(D3DLIGHTSTATE_AMBIENT, &quad->ambientSeen);
  d3d->SetCurrentViewport(view);
  const float s = quad->half;
  // Position, normal, then texture coordinates. The normal points to -z, towards the camera, and v
  // is 0 along the top edge, so the texture's first row appears at y = +s.
  D3DVERTEX corners[6] = {{-s, -s, 0, 0, 0, -1, 0, 1}, {-s, s, 0, 0, 0, -1, 0, 0}, {s, s, 0, 0, 0, -1, 1, 0},
                          {-s, -s, 0, 0, 0, -1, 0, 1}, {s, s, 0, 0, 0, -1, 1, 0},  {s, -s, 0, 0, 0, -1, 1, 1}};
  d3d->SetLightState(D3DLIGHTSTATE_MATERIAL, quad->material);
  d3d->SetRenderState(D3DRENDERSTATE_TEXTUREHANDLE, quad->texture);
  // This vertex format holds untransformed positions and normals, so the device applies its
  // current world matrix, lights and material; the scene must have set up the first two by now.
  d3d->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_VERTEX, corners, 6, 0);
  d3d->SetRenderState(D3DRENDERSTATE_TEXTUREHANDLE, 0);
  view->Release();
  d3d->Release();
  return 0;
}

class UserVisualScene : public d3drm_test::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // Stored straight into p because Held takes over the reference and cannot be assigned.
    d3d_.p = ImmediateDevice(device_);
    ASSERT_NE(d3d_.p, nullptr);
    ASSERT_EQ(d3d_->GetDirect3D(&direct3d_), D3D_OK);
  }
  // The Held members would otherwise release only when the fixture is destroyed, after the base
  // class has already let go of the device and DirectDraw.
  void TearDown() override {
    material_.Reset();
    texture_.Reset();
    direct3d_.Reset();
    d3d_.Reset();
    RenderTest::TearDown();
  }

  // The local reference ends with this function and the frame keeps the light. A point light
  // shines from the position of its frame.
  void AddLight(D3DRMLIGHTTYPE type, D3DCOLOR color, IDirect3DRMFrame3* frame) {
    Held<IDirect3DRMLight> light;
    ASSERT_EQ(rm3_->CreateLight(type, color, &light), D3DRM_OK);
    ASSERT_EQ(frame->AddLight(light), D3DRM_OK);
  }

  // A white material (diffuse and ambient) for the quad.
  D3DMATERIALHANDLE WhiteMaterial() {
    // The member keeps the material alive while its handle is in use. A second call in the same
    // test would release the first material.
    EXPECT_EQ(direct3d_->CreateMaterial(&material_, nullptr), D3D_OK);
    // Emission and specular stay zero, so the quad's colour comes from the diffuse and ambient
    // light alone.
    D3DMATERIAL m{};
    m.dwSize = sizeof m;
    m.diffuse = {1, 1, 1, 1};
    m.ambient = {1, 1, 1, 1};
    EXPECT_EQ(material_->SetMaterial(&m), D3D_OK);
    D3DMATERIALHANDLE handle = 0;
    EXPECT_EQ(material_->GetHandle(d3d_, &handle), D3D_OK);
    return handle;
  }

  // 2 x 2 texels: red, green on top; blue, white below.
  D3DTEXTUREHANDLE FourTexels() {
    DDSURFACEDESC2 desc = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT);
    desc.dwWidth = desc.dwHeight = 2;
    desc.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
    desc.ddpfPixelFormat.dwFlags = DDPF_RGB;
    desc.ddpfPixelFormat.dwRGBBitCount = 32;
    desc.ddpfPixelFormat.dwRBitMask = 0xFF0000;
    desc.ddpfPixelFormat.dwGBitMask = 0xFF00;
    desc.ddpfPixelFormat.dwBBitMask = 0xFF;
    desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY;
    Held<IDirectDrawSurface4> surface;
    EXPECT_EQ(dd4_->CreateSurface(&desc, &surface, nullptr), DD_OK);
    DDSURFACEDESC2 locked = Desc(0);
    EXPECT_EQ(surface->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DD_OK);
    const std::uint32_t rows[2][2] = {{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFFFF}};
    // Copied row by row, since the pitch may be larger than the 8 bytes of a row.
    for (int y = 0; y < 2; ++y)
      std::memcpy(static_cast<BYTE*>(locked.lpSurface) + y * locked.lPitch, rows[y], sizeof rows[y]);
    surface->Unlock(nullptr);
    // The texture is another interface of the same surface, and this reference keeps it alive once
    // the local one is released.
    EXPECT_EQ(surface->QueryInterface(IID_IDirect3DTexture2, reinterpret_cast<void**>(&texture_)), DD_OK);
    IDirect3DDevice2* d2 = nullptr;
    EXPECT_EQ(device_->GetDirect3DDevice2(&d2), D3DRM_OK);
    D3DTEXTUREHANDLE handle = 0;
    EXPECT_EQ(texture_->GetHandle(d2, &handle), D3D_OK);
    d2->Release();
    return handle;
  }

  // The pixel where a point of `frame` is drawn.
  std::uint32_t PixelOf(IDirect3DRMFrame3* frame, D3DVECTOR local) {
    // From frame to world coordinates, then to homogeneous screen coordinates, which need the
    // division by w. The result must lie inside the render surface, as PixelAt does not check its
    // range.
    D3DVECTOR world{};
    EXPECT_EQ(frame->Transform(&world, &local), D3DRM_OK);
    D3DRMVECTOR4D screen{};
    EXPECT_EQ(viewport_->Transform(&screen, &world), D3DRM_OK);
    return PixelAt(static_cast<int>(std::lround(screen.x / screen.w)),
                   static_cast<int>(std::lround(screen.y / screen.w)));
  }

  Held<IDirect3DDevice3> d3d_;
  Held<IDirect3D3> direct3d_;
  Held<IDirect3DMaterial3> material_;
  Held<IDirect3DTexture2> texture_;
};

TEST_F(UserVisualScene, AQuadInAMovedTurnedFrameShowsItsTexelsWhereTheFrameIs) {
  // Full white ambient light on a white material leaves the texel colours unchanged, so they can
  // be compared exactly.
  AddLight(D3DRMLIGHT_AMBIENT, 0xFFFFFFFF, scene_);
  Quad quad;
  quad.material = WhiteMaterial();
  quad.texture = FourTexels();
  Held<IDirect3DRMUserVisual> visual;
  ASSERT_EQ(rm3_->CreateUserVisual(&DrawQuad, &quad, &visual), D3DRM_OK);
  // Place has already released its reference, so this pointer is borrowed from the scene and must
  // not be released.
  IDirect3DRMFrame3* frame = Place(visual, {2, 1.5f, 0});
  // Rolled by 45 degrees about the view axis: still facing the camera.
  ASSERT_EQ(frame->SetOrientation(nullptr, 0, 0, 1, -1, 1, 0), D3DRM_OK);
  RenderFrame();
  ASSERT_EQ(quad.renders, 1);
  // Close to the middle of a texel: with half = 1.5 each one covers 1.5 units, so 0.7 stays well
  // clear of the borders.
  const float d = 0.7f;
  EXPECT_EQ(PixelOf(frame, {-d, d, 0}), 0xFF0000u);
  EXPECT_EQ(PixelOf(frame, {d, d, 0}), 0x00FF00u);
  EXPECT_EQ(PixelOf(frame, {-d, -d, 0}), 0x0000FFu);
  EXPECT_EQ(PixelOf(frame, {d, -d, 0}), 0xFFFFFFu);
  // Nothing at the scene's origin, where an unmoved quad would be.
  EXPECT_EQ(PixelAt(kSize / 2 - 2, kSize / 2 + 2), 0u);
}

TEST_F(UserVisualScene, TheSceneLightsTheQuadBrighterOnTheLightsSide) {
  AddLight(D3DRMLIGHT_AMBIENT, 0xFF202020, scene_);
  Held<IDirect3DRMFrame3> lamp(NewFrame(scene_));
  // To the right of the quad and in front of it. By angle alone, the right corners get about 0.51
  // of the light and the left ones about 0.28.
  ASSERT_EQ(lamp->SetPosition(nullptr, 4.5f, 0, -1.5f), D3DRM_OK);
  AddLight(D3DRMLIGHT_POINT, 0xFFFFFFFF, lamp);
  Quad quad;
  quad.material = WhiteMaterial();
  Held<IDirect3DRMUserVisual> visual;
  ASSERT_EQ(rm3_->CreateUserVisual(&DrawQuad, &quad, &visual), D3DRM_OK);
  IDirect3DRMFrame3* frame = Place(visual, {1, 0, 0});
  RenderFrame();
  // The ambient light reaches the device as a light state, so just the point light is in the
  // viewport's list.
  EXPECT_EQ(quad.lightsSeen, 1);
  const int away = Brightness(PixelOf(frame, {-1.2f, 0, 0}));
  const int towards = Brightness(PixelOf(frame, {1.2f, 0, 0}));
  EXPECT_GT(away, 3 * 0x20 - 6);  // at least the ambient light
  EXPECT_GT(towards, away + 60);
}

TEST_F(UserVisualScene, FogFallsOnTheQuadAsOnAMeshAtTheSameDepth) {
  AddLight(D3DRMLIGHT_AMBIENT, 0xFFFFFFFF, scene_);
  ASSERT_EQ(scene_->SetSceneFogEnable(TRUE), D3DRM_OK);
  ASSERT_EQ(scene_->SetSceneFogMode(D3DRMFOG_LINEAR), D3DRM_OK);
  ASSERT_EQ(scene_->SetSceneFogColor(0xFF000000), D3DRM_OK);
  // Fog from 0 to 30 leaves (30 - z) / 30 of the colour: 2/3 of 255 is 170 at depth 10, and 1/3 is
  // 85 at depth 20.
  ASSERT_EQ(scene_->SetSceneFogParams(0, 30, 1), D3DRM_OK);
  Quad quad;
  quad.half = 1;
  quad.material = WhiteMaterial();
  Held<IDirect3DRMUserVisual> visual;
  ASSERT_EQ(rm3_->CreateUserVisual(&DrawQuad, &quad, &visual), D3DRM_OK);
  Held<IDirect3DRMMeshBuilder3> square(NewSquare(1, 0xFFFFFFFF));
  // 10 and 20 in front of the camera, the far ones outside the near ones:
  // the quads on the right, the meshes on the left.
  IDirect3DRMFrame3* nearQuad = Place(visual, {1.2f, 0, 0});
  IDirect3DRMFrame3* farQuad = Place(visual, {6, 0, 10});
  IDirect3DRMFrame3* nearMesh = Place(square, {-1.2f, 0, 0});
  IDirect3DRMFrame3* farMesh = Place(square, {-6, 0, 10});
  RenderFrame();
  ASSERT_EQ(quad.renders, 2);
  const int nearQuadRed = Red(PixelOf(nearQuad, {0, 0, 0})), farQuadRed = Red(PixelOf(farQuad, {0, 0, 0}));
  EXPECT_NEAR(nearQuadRed, Red(PixelOf(nearMesh, {0, 0, 0})), 3);
  EXPECT_NEAR(farQuadRed, Red(PixelOf(farMesh, {0, 0, 0})), 3);
  // The absolute values catch the case where quad and mesh agree but are both fogged wrongly.
  EXPECT_NEAR(nearQuadRed, 170, 8);
  EXPECT_NEAR(farQuadRed, 85, 8);
}

TEST_F(UserVisualScene, TheDeviceIsAsItWasAfterTheVisualDrew) {
  AddLight(D3DRMLIGHT_AMBIENT, 0xFF404040, scene_);
  AddLight(D3DRMLIGHT_DIRECTIONAL, 0xFFFFFFFF, scene_);
  Held<IDirect3DRMFrame3> lamp(NewFrame(scene_));
  AddLight(D3DRMLIGHT_POINT, 0xFFFFFFFF, lamp);
  Quad quad;
  Held<IDirect3DRMUserVisual> visual;
  ASSERT_EQ(rm3_->CreateUserVisual(&DrawQuad, &quad, &visual), D3DRM_OK);
  Place(visual, {1, 0, 0});
  // A value unlike the scene's ambient light: the callback must see the scene's, and this one must
  // be back afterwards.
  ASSERT_EQ(d3d_->SetLightState(D3DLIGHTSTATE_AMBIENT, 0xFF123456), D3D_OK);
  RenderFrame();
  // A second frame shows whether lights pile up: any left over from the first would raise
  // lightsSeen above 2.
  RenderFrame();
  ASSERT_EQ(quad.renders, 2);
  EXPECT_EQ(quad.lightsSeen, 2);
  EXPECT_EQ(quad.ambientSeen & 0xFFFFFF, 0x404040u);
  DWORD ambient = 0;
  ASSERT_EQ(d3d_->GetLightState(D3DLIGHTSTATE_AMBIENT, &ambient), D3D_OK);
  EXPECT_EQ(ambient, 0xFF123456u);
  IDirect3DViewport* view = nullptr;
  ASSERT_EQ(viewport_->GetDirect3DViewport(&view), D3DRM_OK);
  EXPECT_EQ(CountLights(view), 0);
  view->Release();
  D3DMATRIX world{};
  ASSERT_EQ(d3d_->GetTransform(D3DTRANSFORMSTATE_WORLD, &world), D3D_OK);
  // The quad's frame sits at x = 1, so its matrix, if left behind, would show 1 here.
  EXPECT_EQ(world._41, 0.0f);
  EXPECT_EQ(world._11, 1.0f);
}

}  // namespace
