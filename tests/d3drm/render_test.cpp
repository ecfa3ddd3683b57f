// Rendering small scenes and looking at them as a person would: lit faces,
// frame colours, fog, textures, fill qualities, hidden surfaces,
// transparency and user visuals.
#include "render_fixture.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

using d3drm_test::Held;

// Each test builds a small scene, draws it in software with RenderFrame and judges the result by
// reading single pixels of the 64 x 64 surface. The fixture's camera stands at z = -10 and sees 5
// units to each side at z = 0, so one unit there covers 6.4 pixels; the sample points follow from
// that scale. Many tests change one setting, render again and compare the two pictures. Visuals
// stay in the scene between frames, so later frames build on earlier ones. The user visual tests
// pass a VisualLog to a callback, which counts its calls there and draws through the
// immediate-mode device.
class Render : public d3drm_test::RenderTest {
 protected:
  // The reference from CreateLight is dropped once the frame holds the light. The returned pointer
  // is therefore borrowed: callers may change the light while its frame lives, but must not
  // release it.
  IDirect3DRMLight* AddLight(D3DRMLIGHTTYPE type, D3DCOLOR color, IDirect3DRMFrame3* frame) {
    IDirect3DRMLight* light = nullptr;
    EXPECT_EQ(rm3_->CreateLight(type, color, &light), D3DRM_OK);
    EXPECT_EQ(frame->AddLight(light), D3DRM_OK);
    light->Release();
    return light;
  }
};

// The light travels along (-1, 0, 0.2), so the right face, with normal (0.7, 0, -0.7), meets it at
// a cosine of about 0.83. For the left face, with normal (-0.7, 0, -0.7), the cosine is about
// -0.55, which leaves it only the ambient light.
TEST_F(Render, ALitCubesFacesAreBrighterTowardsTheLight) {
  Held<IDirect3DRMMeshBuilder3> cube(NewCube());
  IDirect3DRMFrame3* frame = Place(cube, {0, 0, 0});
  // Turned by 45 degrees, the cube shows the camera two faces: one to the
  // left (facing -x) and one to the right (facing +x).
  ASSERT_EQ(frame->AddRotation(D3DRMCOMBINE_BEFORE, 0, 1, 0, std::numbers::pi_v<float> / 4), D3DRM_OK);
  Held<IDirect3DRMFrame3> lightFrame(NewFrame(scene_));
  // Shining from the right towards the left, and a little ambient light.
  ASSERT_EQ(lightFrame->SetOrientation(nullptr, -1, 0, 0.2f, 0, 1, 0), D3DRM_OK);
  AddLight(D3DRMLIGHT_DIRECTIONAL, 0xFFFFFFFF, lightFrame);
  AddLight(D3DRMLIGHT_AMBIENT, 0xFF303030, scene_);
  RenderFrame();
  const std::uint32_t left = PixelAt(kSize / 2 - 6, kSize / 2), right = PixelAt(kSize / 2 + 6, kSize / 2);
  EXPECT_GT(Brightness(right), Brightness(left) + 200) << std::hex << right << " " << left;
  EXPECT_GT(Brightness(left), 0);  // the ambient light reaches the dark side
  EXPECT_EQ(PixelAt(1, 1), 0u);    // the background stays black
}

// The lamp hangs 2 units in front of the wall, and the wall is 20 units from the camera, where one
// unit covers 3.2 pixels. The three samples lie about 0, 5 and 9.4 units from the middle, hence
// about 2, 5.4 and 9.6 units from the lamp.
TEST_F(Render, APointLightFadesWithDistance) {
  // A wall of 16 x 16 squares, fine enough for lighting at its vertices to
  // show where the lamp stands.
  Held<IDirect3DRMMeshBuilder3> wall(NewBuilder());
  std::vector<D3DVECTOR> corners;
  std::vector<DWORD> faces;
  constexpr int kCells = 16;
  for (int j = 0; j <= kCells; ++j)
    for (int i = 0; i <= kCells; ++i) corners.push_back({-16.0f + 2 * i, -16.0f + 2 * j, 0});
  for (int j = 0; j < kCells; ++j) {
    for (int i = 0; i < kCells; ++i) {
      // A row holds kCells + 1 = 17 corners, one more than its squares. The first square becomes
      // 4, 0, 17, 18, 1, the same turning direction as in NewSquare, so the wall faces the camera.
      const DWORD a = j * (kCells + 1) + i;
      faces.insert(faces.end(), {4, a, a + kCells + 1, a + kCells + 2, a + 1});
    }
  }
  // A face count of zero ends the list that AddFaces reads.
  faces.push_back(0);
  ASSERT_EQ(wall->AddFaces(static_cast<DWORD>(corners.size()), corners.data(), 0, nullptr, faces.data(), nullptr),
            D3DRM_OK);
  Place(wall, {0, 0, 10});
  Held<IDirect3DRMFrame3> lamp(NewFrame(scene_));
  ASSERT_EQ(lamp->SetPosition(nullptr, 0, 0, 8), D3DRM_OK);
  IDirect3DRMLight* light = AddLight(D3DRMLIGHT_POINT, 0xFFFFFFFF, lamp);
  ASSERT_EQ(light->SetLinearAttenuation(0.5f), D3DRM_OK);
  RenderFrame();
  const int centre = Brightness(PixelAt(kSize / 2, kSize / 2));
  const int aside = Brightness(PixelAt(kSize / 2 + 16, kSize / 2));
  const int edge = Brightness(PixelAt(2, kSize / 2));
  EXPECT_GT(centre, aside + 60);
  EXPECT_GT(aside, edge);
  // The nearest point of the wall is 2 units from the lamp, so a range of 1 lights no vertex, and
  // without an ambient light the wall turns black.
  ASSERT_EQ(light->SetRange(1), D3DRM_OK);  // out of reach of the wall
  RenderFrame();
  EXPECT_EQ(Brightness(PixelAt(kSize / 2, kSize / 2)), 0);
}

TEST_F(Render, AFrameColourOverridesTheMeshColours) {
  Held<IDirect3DRMMeshBuilder3> square(NewSquare(2, 0xFFFF0000));
  square->SetQuality(D3DRMRENDER_UNLITFLAT);
  IDirect3DRMFrame3* frame = Place(square, {0, 0, 0});
  RenderFrame();
  EXPECT_EQ(PixelAt(kSize / 2, kSize / 2), 0xFF0000u);
  ASSERT_EQ(frame->SetMaterialMode(D3DRMMATERIAL_FROMFRAME), D3DRM_OK);
  ASSERT_EQ(frame->SetColor(0xFF00FF00), D3DRM_OK);
  RenderFrame();
  EXPECT_EQ(PixelAt(kSize / 2, kSize / 2), 0x00FF00u);
  // A child that takes its colours from its parent gets the frame's too.
  Held<IDirect3DRMFrame3> child(NewFrame(frame));
  // The square must leave the parent first; otherwise the parent would still draw it in green and
  // the check below would say nothing about the child.
  ASSERT_EQ(frame->DeleteVisual(square), D3DRM_OK);
  ASSERT_EQ(child->AddVisual(square), D3DRM_OK);
  RenderFrame();
  EXPECT_EQ(PixelAt(kSize / 2, kSize / 2), 0x00FF00u);
}

// One builder is shown by two frames, so both squares have the same white colour and differ only
// in place and depth. The black fog makes the red channel a direct measure of how much of the
// white is left.
TEST_F(Render, FogThickensWithDepth) {
  Held<IDirect3DRMMeshBuilder3> square(NewSquare(1, 0xFFFFFFFF));
  square->SetQuality(D3DRMRENDER_UNLITFLAT);
  Place(square, {-3, 0, 0});   // 10 in front of the camera
  Place(square, {3, 0, 10});   // 20 in front, shown the same size by a second square twice as large
  ASSERT_EQ(scene_->SetSceneFogEnable(TRUE), D3DRM_OK);
  ASSERT_EQ(scene_->SetSceneFogMode(D3DRMFOG_LINEAR), D3DRM_OK);
  ASSERT_EQ(scene_->SetSceneFogColor(0xFF000000), D3DRM_OK);
  // Start 0, end 30 and density 1; linear fog depends only on the first two. The share left at
  // depth d is (30 - d) / 30, so 255 becomes 170 at 10 and 85 at 20.
  ASSERT_EQ(scene_->SetSceneFogParams(0, 30, 1), D3DRM_OK);
  RenderFrame();
  D3DVECTOR nearCentre{-3, 0, 0}, farCentre{3, 0, 10};
  D3DRMVECTOR4D nearScreen{}, farScreen{};
  ASSERT_EQ(viewport_->Transform(&nearScreen, &nearCentre), D3DRM_OK);
  ASSERT_EQ(viewport_->Transform(&farScreen, &farCentre), D3DRM_OK);
  // Transform gives homogeneous screen coordinates, so x and y become pixels only after division
  // by w.
  const int nearLevel = Red(PixelAt(int(nearScreen.x / nearScreen.w), int(nearScreen.y / nearScreen.w)));
  const int farLevel = Red(PixelAt(int(farScreen.x / farScreen.w), int(farScreen.y / farScreen.w)));
  // Linear fog from 0 to 30: two thirds left at 10, one third at 20.
  EXPECT_NEAR(nearLevel, 170, 8);
  EXPECT_NEAR(farLevel, 85, 8);
  ASSERT_EQ(scene_->SetSceneFogEnable(FALSE), D3DRM_OK);
  RenderFrame();
  EXPECT_EQ(Red(PixelAt(int(farScreen.x / farScreen.w), int(farScreen.y / farScreen.w))), 255);
}

TEST_F(Render, ATexturedFaceShowsItsTexture) {
  // 2 x 2 texels: red, green on top; blue, white below.
  std::vector<std::uint32_t> texels = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  D3DRMIMAGE image{};
  image.width = image.height = 2;
  image.depth = 32;
  image.rgb = TRUE;
  image.bytes_per_line = 8;
  image.buffer1 = texels.data();
  image.red_mask = 0xFF0000;
  image.green_mask = 0xFF00;
  image.blue_mask = 0xFF;
  Held<IDirect3DRMTexture3> texture;
  ASSERT_EQ(rm3_->CreateTexture(&image, &texture), D3DRM_OK);
  Held<IDirect3DRMMeshBuilder3> square(NewSquare(2, 0xFFFFFFFF));
  square->SetQuality(D3DRMRENDER_UNLITFLAT);
  ASSERT_EQ(square->SetTexture(texture), D3DRM_OK);
  Place(square, {0, 0, 0});
  RenderFrame();
  // The square reaches 12.8 pixels from the centre and each texel fills one quarter of it, so 4
  // pixels off the centre both ways lands well inside a single texel.
  const int c = kSize / 2, d = 4;
  EXPECT_EQ(PixelAt(c - d, c - d), 0xFF0000u);
  EXPECT_EQ(PixelAt(c + d, c - d), 0x00FF00u);
  EXPECT_EQ(PixelAt(c - d, c + d), 0x0000FFu);
  EXPECT_EQ(PixelAt(c + d, c + d), 0xFFFFFFu);
  // New texels show after Changed.
  static_cast<std::uint32_t*>(texture->GetImage()->buffer1)[0] = 0xFFFF00;
  ASSERT_EQ(texture->Changed(TRUE, 0, nullptr), D3DRM_OK);
  RenderFrame();
  EXPECT_EQ(PixelAt(c - d, c - d), 0xFFFF00u);
}

// About 8 texels fall on each pixel in both directions. Nearest sampling picks one of them, black
// or white, while the reduced levels hold the mean of both, about 128.
TEST_F(Render, MipMapFiltersAverageAMinifiedTexture) {
  // A 64 x 64 checkerboard of single texels on a square 8 pixels wide.
  std::vector<std::uint32_t> texels(64 * 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) texels[y * 64 + x] = (x + y) % 2 == 0 ? 0xFFFFFF : 0;
  D3DRMIMAGE image{};
  image.width = image.height = 64;
  image.depth = 32;
  image.rgb = TRUE;
  image.bytes_per_line = 256;
  image.buffer1 = texels.data();
  image.red_mask = 0xFF0000;
  image.green_mask = 0xFF00;
  image.blue_mask = 0xFF;
  Held<IDirect3DRMTexture3> texture;
  ASSERT_EQ(rm3_->CreateTexture(&image, &texture), D3DRM_OK);
  Held<IDirect3DRMMeshBuilder3> square(NewSquare(0.62f, 0xFFFFFFFF));
  square->SetQuality(D3DRMRENDER_UNLITFLAT);
  ASSERT_EQ(square->SetTexture(texture), D3DRM_OK);
  Place(square, {0, 0, 0});
  const int c = kSize / 2;
  // Finds the darkest and brightest of the 16 pixels around the centre. The square reaches almost
  // 4 pixels from the centre, so the black background stays out of the samples.
  auto spread = [&] {
    int low = 255, high = 0;
    for (int y = c - 2; y < c + 2; ++y)
      for (int x = c - 2; x < c + 2; ++x) {
        low = std::min(low, Red(PixelAt(x, y)));
        high = std::max(high, Red(PixelAt(x, y)));
      }
    return std::pair{low, high};
  };
  ASSERT_EQ(device_->SetTextureQuality(D3DRMTEXTURE_NEAREST), D3DRM_OK);
  RenderFrame();
  const auto [nearestLow, nearestHigh] = spread();
  EXPECT_EQ(nearestLow, 0);  // single texels: black or white
  EXPECT_EQ(nearestHigh, 255);
  ASSERT_EQ(device_->SetTextureQuality(D3DRMTEXTURE_LINEARMIPLINEAR), D3DRM_OK);
  RenderFrame();
  const auto [mipLow, mipHigh] = spread();
  // Low and high both near 128 mean that every sampled pixel is grey, not merely that the average
  // is.
  EXPECT_NEAR(mipLow, 128, 16);  // the reduced levels are grey
  EXPECT_NEAR(mipHigh, 128, 16);
}

// The builder keeps its unlit flat quality throughout; only the device's quality changes, and it
// limits what the builder may show. The square is about 38 pixels wide: well over a thousand
// pixels when filled, about 150 as an outline, and a handful as corner points.
TEST_F(Render, WireframeAndPointQualitiesDrawLess) {
  Held<IDirect3DRMMeshBuilder3> square(NewSquare(3, 0xFFFFFFFF));
  square->SetQuality(D3DRMRENDER_UNLITFLAT);
  Place(square, {0, 0, 0});
  ASSERT_EQ(device_->SetQuality(D3DRMRENDER_GOURAUD), D3DRM_OK);
  RenderFrame();
  const int solid = CountDrawn();
  ASSERT_EQ(device_->SetQuality(D3DRMRENDER_WIREFRAME), D3DRM_OK);
  RenderFrame();
  const int wireframe = CountDrawn();
  EXPECT_EQ(PixelAt(kSize / 2 + 8, kSize / 2), 0u);  // the inside stays empty
  ASSERT_EQ(device_->SetQuality(D3DRMFILL_POINTS), D3DRM_OK);
  RenderFrame();
  const int points = CountDrawn();
  EXPECT_GT(solid, 500);
  EXPECT_LT(wireframe, solid / 3);
  EXPECT_GT(wireframe, 40);
  EXPECT_LT(points, 10);
  EXPECT_GT(points, 0);
}

// The red square reaches 12.8 pixels from the centre. The blue one is twice as large but 15 units
// away, and reaches about 17, so a sample 15 pixels out meets blue alone.
TEST_F(Render, TheFarObjectIsHidden) {
  Held<IDirect3DRMMeshBuilder3> red(NewSquare(2, 0xFFFF0000)), blue(NewSquare(4, 0xFF0000FF));
  red->SetQuality(D3DRMRENDER_UNLITFLAT);
  blue->SetQuality(D3DRMRENDER_UNLITFLAT);
  Place(red, {0, 0, 0});
  Place(blue, {0, 0, 5});  // added later, drawn later, but behind
  RenderFrame();
  EXPECT_EQ(PixelAt(kSize / 2, kSize / 2), 0xFF0000u);
  EXPECT_EQ(PixelAt(kSize / 2 + 15, kSize / 2), 0x0000FFu);  // around the red square
}

// The fixture puts the back plane at 100, just short of the square at 105. The view is 52.5 units
// to each side there and the square 60, so once the plane moves to 200 every pixel is covered.
TEST_F(Render, NothingBeyondTheBackPlaneIsDrawn) {
  Held<IDirect3DRMMeshBuilder3> square(NewSquare(60, 0xFFFFFFFF));
  square->SetQuality(D3DRMRENDER_UNLITFLAT);
  Place(square, {0, 0, 95});  // 105 from the camera, as wide as the view there
  RenderFrame();
  EXPECT_EQ(CountDrawn(), 0);
  ASSERT_EQ(viewport_->SetBack(200), D3DRM_OK);
  RenderFrame();
  EXPECT_EQ(CountDrawn(), kSize * kSize);
}

TEST_F(Render, TransparentFacesBlendWhenTheRenderModeAsks) {
  Held<IDirect3DRMMeshBuilder3> glass(NewSquare(2, 0x80FF0000)), wall(NewSquare(4, 0xFF0000FF));
  glass->SetQuality(D3DRMRENDER_UNLITFLAT);
  wall->SetQuality(D3DRMRENDER_UNLITFLAT);
  Place(glass, {0, 0, 0});  // first in the tree, in front of the wall
  Place(wall, {0, 0, 5});
  ASSERT_EQ(device_->SetRenderMode(0), D3DRM_OK);
  RenderFrame();
  EXPECT_EQ(PixelAt(kSize / 2, kSize / 2), 0xFF0000u);  // drawn solid
  ASSERT_EQ(device_->SetRenderMode(D3DRMRENDERMODE_BLENDEDTRANSPARENCY | D3DRMRENDERMODE_SORTEDTRANSPARENCY),
            D3DRM_OK);
  RenderFrame();
  const std::uint32_t mixed = PixelAt(kSize / 2, kSize / 2);
  // An alpha of 0x80 is 128 / 255, which leaves 128 of the red and lets 127 of the blue through.
  // The blue proves that the glass was blended after the wall although it comes first in the tree;
  // blended earlier, it would have had only black beneath it.
  EXPECT_NEAR(Red(mixed), 128, 4);
  EXPECT_NEAR(Blue(mixed), 127, 4);
}

TEST_F(Render, ClearFillsWithTheBackgroundOfTheCamerasScene) {
  ASSERT_EQ(scene_->SetSceneBackground(0xFF204060), D3DRM_OK);
  RenderFrame();
  EXPECT_EQ(PixelAt(0, 0), 0x204060u);
  EXPECT_EQ(PixelAt(kSize - 1, kSize - 1), 0x204060u);
}

// ---- User visuals ---------------------------------------------------------------------

struct VisualLog {
  // Returned to the renderer when it asks whether the visual can be seen; zero means no.
  int answer = 0;
  int canSee = 0;
  int render = 0;
  // Taken from the latest render call, without a reference, and used only for comparison.
  IDirect3DRMDevice3* device = nullptr;
  IDirect3DRMViewport2* viewport = nullptr;
};

// Draws a green screen-space triangle over the top-left corner with the
// immediate-mode device.
int DrawGreenCorner(IDirect3DRMUserVisual*, void* argument, D3DRMUSERVISUALREASON reason,
                    IDirect3DRMDevice3* device, IDirect3DRMViewport2* viewport) {
  auto* log = static_cast<VisualLog*>(argument);
  if (reason == D3DRMUSERVISUAL_CANSEE) {
    ++log->canSee;
    return log->answer;
  }
  ++log->render;
  log->device = device;
  log->viewport = viewport;
  IDirect3DDevice* d3d1 = nullptr;
  if (FAILED(device->GetDirect3DDevice(&d3d1))) return 0;
  IDirect3DDevice3* d3d = nullptr;
  d3d1->QueryInterface(IID_IDirect3DDevice3, reinterpret_cast<void**>(&d3d));
  d3d1->Release();
  IDirect3DViewport* view1 = nullptr;
  viewport->GetDirect3DViewport(&view1);
  d3d->SetCurrentViewport(view1);
  // These vertices are already in screen pixels, with depth 0, the nearest, so neither the camera
  // nor the visual's frame affects them. The pixel (2, 2) that the test reads lies inside the
  // triangle.
  D3DTLVERTEX corner[3] = {{0, 0, 0, 1, 0xFF00FF00, 0xFF000000, 0, 0},
                           {20, 0, 0, 1, 0xFF00FF00, 0xFF000000, 0, 0},
                           {0, 20, 0, 1, 0xFF00FF00, 0xFF000000, 0, 0}};
  // This state is not put back afterwards, and MeshesAfterAUserVisualKeepTheirOwnStates relies on
  // that.
  d3d->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
  d3d->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, corner, 3, 0);
  view1->Release();
  d3d->Release();
  return 0;
}

// The counts add up over both frames: each frame asks once, and only the second, after the answer
// becomes 1, also draws.
TEST_F(Render, AUserVisualDrawsOnlyWhenItSaysItCanBeSeen) {
  VisualLog log;
  Held<IDirect3DRMUserVisual> visual;
  ASSERT_EQ(rm3_->CreateUserVisual(&DrawGreenCorner, &log, &visual), D3DRM_OK);
  Place(visual, {0, 0, 0});
  RenderFrame();
  EXPECT_EQ(log.canSee, 1);
  EXPECT_EQ(log.render, 0);
  EXPECT_EQ(PixelAt(2, 2), 0u);
  log.answer = 1;
  RenderFrame();
  EXPECT_EQ(log.canSee, 2);
  EXPECT_EQ(log.render, 1);
  EXPECT_EQ(log.device, device_);
  EXPECT_EQ(log.viewport, viewport_);
  EXPECT_EQ(PixelAt(2, 2), 0x00FF00u);
}

TEST_F(Render, MeshesAfterAUserVisualKeepTheirOwnStates) {
  VisualLog log;
  log.answer = 1;
  Held<IDirect3DRMUserVisual> visual;
  ASSERT_EQ(rm3_->CreateUserVisual(&DrawGreenCorner, &log, &visual), D3DRM_OK);
  Place(visual, {0, 0, 0});
  // A square whose back faces the camera: culled, whatever the visual set.
  Held<IDirect3DRMMeshBuilder3> square(NewSquare(2, 0xFFFFFFFF));
  square->SetQuality(D3DRMRENDER_UNLITFLAT);
  IDirect3DRMFrame3* turned = Place(square, {0, 0, 0});
  // Turns the square's front from -z to +z, away from the camera. If the culling state left by the
  // callback still held, the centre pixel would be white; the green triangle does not reach that
  // far.
  ASSERT_EQ(turned->SetOrientation(nullptr, 0, 0, -1, 0, 1, 0), D3DRM_OK);
  RenderFrame();
  EXPECT_EQ(PixelAt(kSize / 2, kSize / 2), 0u);
}

}  // namespace
