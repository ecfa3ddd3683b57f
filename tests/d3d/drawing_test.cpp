// What drawing does with the states, lights, materials, viewports and the
// three vertex layouts, seen in the target's pixels.
#include "d3d_fixture.h"

#include <bit>

namespace d3d_test {
namespace {

// Draws small shapes into a 32 by 32 target with a 16-bit z-buffer and reads single pixels back to
// see what a state, light, material or vertex layout did. The fixture sets identity transforms and
// clears the target first, so a test begins on the background colour at the farthest depth. Three
// quad helpers feed the three layouts: finished screen vertices, coloured vertices still to be
// transformed, and vertices with normals still to be lit. Lights are hung on the viewport and
// materials are chosen by handle in the light state, both before the draw. The palette test builds
// its own 8-bit target and device.
constexpr int kSize = 32;
// Deliberately not black: a pixel that was drawn black reads 0, so it can be told from one that
// was never touched.
constexpr std::uint32_t kBackground = 0x000040;

class DrawingTest : public Direct3DTest {
 protected:
  // The order matters: the device is made on the target, and the viewport on the device. A fatal
  // failure in here keeps the test body from running.
  void SetUp() override {
    Direct3DTest::SetUp();
    target_ = TargetWithZ(kSize, kSize, Rgb32(), 16, DDSCAPS_SYSTEMMEMORY);
    device_ = Device(IID_IDirect3DRGBDevice, target_.get());
    ASSERT_TRUE(device_);
    viewport_ = ViewportOn(device_.get(), kSize, kSize);
    D3DMATRIX identity = Identity();
    // With all three matrices set to identity, model coordinates pass straight through to clip
    // space, which ClipQuad and LitQuad depend on.
    for (auto state : {D3DTRANSFORMSTATE_WORLD, D3DTRANSFORMSTATE_VIEW, D3DTRANSFORMSTATE_PROJECTION})
      ASSERT_EQ(device_->SetTransform(state, &identity), D3D_OK);
    Clear();
  }
  // Releases in the reverse of creation order, and before the base class tears down. Left to the
  // destructor, these references would be let go only after the base TearDown had run.
  void TearDown() override {
    viewport_.reset();
    device_.reset();
    target_.reset();
    Direct3DTest::TearDown();
  }

  // No rectangles means the whole viewport. Depth 1 is the far end, so the first quad at any
  // smaller z passes the depth test.
  void Clear() { ASSERT_EQ(viewport_->Clear2(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1, 0), D3D_OK); }
  std::uint32_t At(int x, int y) { return ColorAt(target_.get(), x, y); }

  // A screen-space rectangle in Direct3D's pixel coordinates.
  HRESULT ScreenQuad(float x0, float y0, float x1, float y1, float z, D3DCOLOR color) {
    // The corners run clockwise on screen, where y grows downwards, so the fan survives the
    // default culling.
    D3DTLVERTEX v[4] = {{x0, y0, z, 1, color, 0, 0, 0},
                        {x1, y0, z, 1, color, 0, 0, 0},
                        {x1, y1, z, 1, color, 0, 0, 0},
                        {x0, y1, z, 1, color, 0, 0, 0}};
    return device_->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DVT_TLVERTEX, v, 4, 0);
  }

  // A quad over the clip-space square -s..s at depth z, with its own colour
  // (transformed by identity matrices, so clip space is model space).
  HRESULT ClipQuad(float s, float z, D3DCOLOR color) {
    // Here y grows upwards, so starting at the top left and going right and then down is again
    // clockwise on screen.
    D3DLVERTEX v[4] = {{-s, s, z, 0, color, 0, 0, 0},
                       {s, s, z, 0, color, 0, 0, 0},
                       {s, -s, z, 0, color, 0, 0, 0},
                       {-s, -s, z, 0, color, 0, 0, 0}};
    // Both triangles share the diagonal from corner 0 to corner 2 and keep the clockwise order.
    WORD indices[6] = {0, 1, 2, 0, 2, 3};
    return device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DVT_LVERTEX, v, 4, indices, 6, 0);
  }

  // A lit quad facing the camera (normal towards -z) over the whole view.
  HRESULT LitQuad(DWORD flags = 0) {
    // The normal points straight against Sun's direction (0, 0, 1), so the cosine is 1 and the
    // material's diffuse colour arrives at full strength.
    D3DVERTEX v[4] = {{-1, 1, 0.5f, 0, 0, -1, 0, 0},
                      {1, 1, 0.5f, 0, 0, -1, 0, 0},
                      {1, -1, 0.5f, 0, 0, -1, 0, 0},
                      {-1, -1, 0.5f, 0, 0, -1, 0, 0}};
    return device_->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DVT_VERTEX, v, 4, flags);
  }

  // The caller must hold the material in keep for as long as the handle is in use, since the
  // handle dies with the material. Ambient is set equal to diffuse so that the ambient light state
  // shows up in the same colour. The checks are EXPECT because gtest's ASSERT cannot be used in a
  // function that returns a value.
  D3DMATERIALHANDLE MaterialOf(D3DCOLORVALUE diffuse, Ref<IDirect3DMaterial3>* keep) {
    EXPECT_EQ(d3d_->CreateMaterial(keep->out(), nullptr), D3D_OK);
    D3DMATERIAL m{};
    m.dwSize = sizeof(m);
    m.diffuse = diffuse;
    m.ambient = diffuse;
    EXPECT_EQ((*keep)->SetMaterial(&m), D3D_OK);
    D3DMATERIALHANDLE handle = 0;
    EXPECT_EQ((*keep)->GetHandle(device_.get(), &handle), D3D_OK);
    return handle;
  }

  // Works on a copy so that the size field can be filled in without touching the caller's data.
  // The cast is needed because SetLight is declared for the older record, and dwSize tells it
  // which one it got. The returned reference lets a test change the light later.
  Ref<IDirect3DLight> AddLight(const D3DLIGHT2& data) {
    Ref<IDirect3DLight> light;
    EXPECT_EQ(d3d_->CreateLight(light.out(), nullptr), D3D_OK);
    D3DLIGHT2 copy = data;
    copy.dwSize = sizeof(copy);
    EXPECT_EQ(light->SetLight(reinterpret_cast<LPD3DLIGHT>(&copy)), D3D_OK);
    EXPECT_EQ(viewport_->AddLight(light.get()), D3D_OK);
    return light;
  }

  // Passing 0 for the flags gives a light that is attached but switched off.
  static D3DLIGHT2 Sun(DWORD flags = D3DLIGHT_ACTIVE) {
    D3DLIGHT2 sun{};
    sun.dltType = D3DLIGHT_DIRECTIONAL;
    sun.dcvColor = {1, 1, 1, 1};
    sun.dvDirection = {0, 0, 1};
    sun.dwFlags = flags;
    return sun;
  }

  Ref<IDirectDrawSurface4> target_;
  Ref<IDirect3DDevice3> device_;
  Ref<IDirect3DViewport3> viewport_;
};

TEST_F(DrawingTest, ScreenVerticesCoverThePixelsWhoseCentresTheyEnclose) {
  // Pixel centres lie at whole coordinates, and a centre on the left or top edge counts while one
  // on the right or bottom edge does not. The span 0..4 therefore covers pixels 0 to 3 and leaves
  // 4 alone.
  ASSERT_EQ(ScreenQuad(0, 0, 4, 4, 0.5f, 0xFFFFFFFF), D3D_OK);
  EXPECT_EQ(At(0, 0), 0xFFFFFFu);
  EXPECT_EQ(At(3, 3), 0xFFFFFFu);
  EXPECT_EQ(At(4, 3), kBackground);
  EXPECT_EQ(At(3, 4), kBackground);
}

TEST_F(DrawingTest, TheClipVolumeFillsTheViewportRectangleOnly) {
  // The rectangle starts at (8, 4) and is 16 wide and 20 high, so it holds x 8..23 and y 4..23.
  // The pixels checked are the two opposite corners inside it and one just beyond each side.
  D3DVIEWPORT2 data = ViewportData(8, 4, 16, 20);
  ASSERT_EQ(viewport_->SetViewport2(&data), D3D_OK);
  ASSERT_EQ(ClipQuad(1, 0.5f, 0xFFFF0000), D3D_OK);
  EXPECT_EQ(At(8, 4), 0xFF0000u);
  EXPECT_EQ(At(23, 23), 0xFF0000u);
  EXPECT_EQ(At(7, 10), kBackground);
  EXPECT_EQ(At(24, 10), kBackground);
  EXPECT_EQ(At(10, 3), kBackground);
  EXPECT_EQ(At(10, 24), kBackground);
}

TEST_F(DrawingTest, AWiderFirstFormClipVolumeShrinksWhatIsDrawn) {
  // -2..2 across the 32 pixels: the square -1..1 covers the middle half.
  D3DVIEWPORT first{sizeof(D3DVIEWPORT), 0, 0, kSize, kSize, 8.0f, 8.0f, 2.0f, 2.0f, 0.0f, 1.0f};
  // At 8 pixels per unit around the centre 16, x = -1 lands on 8 and x = 1 on 24, so pixels 8 to
  // 23 are filled.
  ASSERT_EQ(viewport_->SetViewport(&first), D3D_OK);
  ASSERT_EQ(ClipQuad(1, 0.5f, 0xFF00FF00), D3D_OK);
  EXPECT_EQ(At(8, 8), 0x00FF00u);
  EXPECT_EQ(At(23, 23), 0x00FF00u);
  EXPECT_EQ(At(7, 16), kBackground);
  EXPECT_EQ(At(24, 16), kBackground);
}

TEST_F(DrawingTest, TheMaterialHandleInTheLightStateColoursLitVertices) {
  auto sun = AddLight(Sun());
  Ref<IDirect3DMaterial3> red, blue;
  const D3DMATERIALHANDLE redHandle = MaterialOf({1, 0, 0, 1}, &red);
  const D3DMATERIALHANDLE blueHandle = MaterialOf({0, 0, 1, 1}, &blue);
  ASSERT_EQ(device_->SetLightState(D3DLIGHTSTATE_MATERIAL, redHandle), D3D_OK);
  ASSERT_EQ(LitQuad(), D3D_OK);
  EXPECT_EQ(At(16, 16), 0xFF0000u);
  ASSERT_EQ(device_->SetLightState(D3DLIGHTSTATE_MATERIAL, blueHandle), D3D_OK);
  // This quad lies at the same depth as the red one and nothing is cleared in between. It still
  // draws because the default depth comparison lets equal depths pass.
  ASSERT_EQ(LitQuad(), D3D_OK);
  EXPECT_EQ(At(16, 16), 0x0000FFu);
}

TEST_F(DrawingTest, ASwitchedOffLightLeavesOnlyTheAmbientLight) {
  auto off = AddLight(Sun(0));
  Ref<IDirect3DMaterial3> white;
  ASSERT_EQ(device_->SetLightState(D3DLIGHTSTATE_MATERIAL, MaterialOf({1, 1, 1, 1}, &white)), D3D_OK);
  // White material times ambient 0x40 gives 0x40 in each channel; a contribution from the light
  // would raise it.
  ASSERT_EQ(device_->SetLightState(D3DLIGHTSTATE_AMBIENT, 0x00404040), D3D_OK);
  ASSERT_EQ(LitQuad(), D3D_OK);
  EXPECT_EQ(At(16, 16), 0x404040u);
}

TEST_F(DrawingTest, TheDoNotLightFlagSkipsLighting) {
  Ref<IDirect3DMaterial3> black;
  // If lighting ran, this black material would turn the quad black. D3DVERTEX carries no colour of
  // its own, so the unlit quad comes out white.
  ASSERT_EQ(device_->SetLightState(D3DLIGHTSTATE_MATERIAL, MaterialOf({0, 0, 0, 1}, &black)), D3D_OK);
  ASSERT_EQ(LitQuad(D3DDP_DONOTLIGHT), D3D_OK);
  EXPECT_EQ(At(16, 16), 0xFFFFFFu);
}

TEST_F(DrawingTest, APointLightLightsOnlyWithinItsRange) {
  D3DLIGHT2 lamp{};
  // Needed for the later SetLight call, which passes this record directly; AddLight fills in the
  // size only on its own copy.
  lamp.dwSize = sizeof(lamp);
  lamp.dltType = D3DLIGHT_POINT;
  lamp.dcvColor = {1, 1, 1, 1};
  lamp.dvPosition = {0, 0, -1};
  // Only the constant attenuation term is set, so within the range brightness depends on the angle
  // and not on the distance.
  lamp.dvAttenuation0 = 1;
  lamp.dvRange = 1.0f;  // the quad is 1.5 away
  lamp.dwFlags = D3DLIGHT_ACTIVE;
  auto light = AddLight(lamp);
  Ref<IDirect3DMaterial3> white;
  ASSERT_EQ(device_->SetLightState(D3DLIGHTSTATE_MATERIAL, MaterialOf({1, 1, 1, 1}, &white)), D3D_OK);
  ASSERT_EQ(LitQuad(), D3D_OK);
  // Zero rather than the background colour: the quad was drawn, but no light reached it.
  EXPECT_EQ(At(16, 16), 0u);
  lamp.dvRange = 10.0f;
  // Changes the light while it is attached to the viewport; the next draw must pick up the new
  // range.
  ASSERT_EQ(light->SetLight(reinterpret_cast<LPD3DLIGHT>(&lamp)), D3D_OK);
  ASSERT_EQ(LitQuad(), D3D_OK);
  // A corner is (1, 1, 1.5) away from the lamp, a distance of about 2.06, so the cosine is 1.5 /
  // 2.06 or about 0.73. That gives roughly 0xBA at all four corners, and so in the middle too.
  EXPECT_GT(At(16, 16) & 0xFF, 0x80u);  // lit at the corners, where the light falls aslant
}

TEST_F(DrawingTest, LaterNearerGeometryWinsAndFartherLosesUnlessZBufferingIsOff) {
  ASSERT_EQ(ClipQuad(1, 0.3f, 0xFFFF0000), D3D_OK);
  // The stored depth is now 0.3, so 0.7 fails the test and red stays. The same quad is repeated
  // below with only the z state changed.
  ASSERT_EQ(ClipQuad(1, 0.7f, 0xFF00FF00), D3D_OK);
  EXPECT_EQ(At(16, 16), 0xFF0000u);
  ASSERT_EQ(device_->SetRenderState(D3DRENDERSTATE_ZENABLE, D3DZB_FALSE), D3D_OK);
  ASSERT_EQ(ClipQuad(1, 0.7f, 0xFF00FF00), D3D_OK);
  EXPECT_EQ(At(16, 16), 0x00FF00u);
}

TEST_F(DrawingTest, WithoutZWritesTheNextFartherQuadStillDraws) {
  // The depth buffer stays at the cleared 1, so the quad at 0.7 is compared with 1 and not with
  // the 0.3 drawn before it.
  ASSERT_EQ(device_->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, FALSE), D3D_OK);
  ASSERT_EQ(ClipQuad(1, 0.3f, 0xFFFF0000), D3D_OK);
  ASSERT_EQ(ClipQuad(1, 0.7f, 0xFF00FF00), D3D_OK);
  EXPECT_EQ(At(16, 16), 0x00FF00u);
}

TEST_F(DrawingTest, CounterClockwiseFacesAreCulledByDefault) {
  // Top left, then down, then right is counter-clockwise on screen. Pixel (8, 8) lies well inside,
  // so only culling can keep it empty.
  D3DTLVERTEX backwards[3] = {{2, 2, 0.5f, 1, 0xFFFFFFFF, 0, 0, 0},
                              {2, 30, 0.5f, 1, 0xFFFFFFFF, 0, 0, 0},
                              {30, 2, 0.5f, 1, 0xFFFFFFFF, 0, 0, 0}};
  ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, D3DVT_TLVERTEX, backwards, 3, 0), D3D_OK);
  EXPECT_EQ(At(8, 8), kBackground);
  ASSERT_EQ(device_->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE), D3D_OK);
  ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, D3DVT_TLVERTEX, backwards, 3, 0), D3D_OK);
  EXPECT_EQ(At(8, 8), 0xFFFFFFu);
}

TEST_F(DrawingTest, FlatShadingTakesTheFirstVertexsColour) {
  ASSERT_EQ(device_->SetRenderState(D3DRENDERSTATE_SHADEMODE, D3DSHADE_FLAT), D3D_OK);
  D3DTLVERTEX v[3] = {{0, 0, 0.5f, 1, 0xFFFF0000, 0, 0, 0},
                      {32, 0, 0.5f, 1, 0xFF00FF00, 0, 0, 0},
                      {0, 32, 0.5f, 1, 0xFF0000FF, 0, 0, 0}};
  ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, D3DVT_TLVERTEX, v, 3, 0), D3D_OK);
  // One pixel sits near the green vertex and the other near the blue one, where smooth shading
  // would show a mixture. Both are inside the slanted edge x + y = 32.
  EXPECT_EQ(At(20, 4), 0xFF0000u);
  EXPECT_EQ(At(4, 20), 0xFF0000u);
}

TEST_F(DrawingTest, AlphaBlendingMixesWithWhatIsThere) {
  ASSERT_EQ(device_->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE), D3D_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA), D3D_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA), D3D_OK);
  ASSERT_EQ(ScreenQuad(0, 0, 32, 32, 0.5f, 0x80FF0000), D3D_OK);
  const std::uint32_t mixed = At(16, 16);
  // Alpha 0x80 is about one half: red becomes 255 * 128 / 255 = 128, and the background's blue
  // 0x40 drops to 0x20. The tolerance of 2 allows for rounding.
  EXPECT_NEAR(static_cast<int>(mixed >> 16), 128, 2);
  EXPECT_NEAR(static_cast<int>(mixed & 0xFF), 0x20, 2);
}

TEST_F(DrawingTest, VertexFogTurnsFarGeometryToTheFogColour) {
  ASSERT_EQ(device_->SetRenderState(D3DRENDERSTATE_FOGENABLE, TRUE), D3D_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRENDERSTATE_FOGCOLOR, 0x00FFFF00), D3D_OK);
  ASSERT_EQ(device_->SetLightState(D3DLIGHTSTATE_FOGMODE, D3DFOG_LINEAR), D3D_OK);
  // The state takes a DWORD but is read as a float, so the bits are passed unchanged. An ordinary
  // conversion would turn 0.1 into 0.
  ASSERT_EQ(device_->SetLightState(D3DLIGHTSTATE_FOGSTART, std::bit_cast<DWORD>(0.1f)), D3D_OK);
  ASSERT_EQ(device_->SetLightState(D3DLIGHTSTATE_FOGEND, std::bit_cast<DWORD>(0.2f)), D3D_OK);
  // Depth 0.5 is past the fog end at 0.2, so nothing of the quad's blue is left.
  ASSERT_EQ(ClipQuad(1, 0.5f, 0xFF0000FF), D3D_OK);
  EXPECT_EQ(At(16, 16), 0xFFFF00u);
  ASSERT_EQ(device_->SetRenderState(D3DRENDERSTATE_FOGENABLE, FALSE), D3D_OK);
  // Drawn slightly nearer than the fogged quad so that it passes the depth test.
  ASSERT_EQ(ClipQuad(1, 0.4f, 0xFF0000FF), D3D_OK);
  EXPECT_EQ(At(16, 16), 0x0000FFu);
}

TEST_F(DrawingTest, SpecularHighlightsAddOnlyWhileEnabled) {
  auto sun = AddLight(Sun());
  Ref<IDirect3DMaterial3> shiny;
  ASSERT_EQ(d3d_->CreateMaterial(shiny.out(), nullptr), D3D_OK);
  D3DMATERIAL m{};
  // Filled in by hand because MaterialOf sets neither specular nor power. Ambient stays zero, so
  // the plain draw shows the diffuse part alone.
  m.dwSize = sizeof(m);
  m.diffuse = {0.25f, 0, 0, 1};
  m.specular = {1, 1, 1, 1};
  m.power = 1;
  ASSERT_EQ(shiny->SetMaterial(&m), D3D_OK);
  D3DMATERIALHANDLE handle = 0;
  ASSERT_EQ(shiny->GetHandle(device_.get(), &handle), D3D_OK);
  ASSERT_EQ(device_->SetLightState(D3DLIGHTSTATE_MATERIAL, handle), D3D_OK);
  // Relies on specular being on by default; no state has been set for it yet.
  ASSERT_EQ(LitQuad(), D3D_OK);
  const std::uint32_t highlighted = At(16, 16);
  ASSERT_EQ(device_->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, FALSE), D3D_OK);
  ASSERT_EQ(LitQuad(), D3D_OK);
  const std::uint32_t plain = At(16, 16);
  // 0.25 * 255 rounds to 64, which is 0x40 in red. Diffuse has no green, so any green in the first
  // picture comes from the highlight.
  EXPECT_EQ(plain, 0x400000u);
  EXPECT_GT((highlighted >> 8) & 0xFF, 0x40u) << "the white highlight adds green and blue";
}

// The name becomes the test's suffix, and expected is the blended colour as 0xRRGGBB.
struct BlendCase {
  const char* name;
  DWORD blend;
  std::uint32_t expected;
};

class TextureBlendTest : public DrawingTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(TextureBlendTest, CombinesTexelAndVertexColourAsTheBlendSays) {
  DDPIXELFORMAT pf = Rgb32();
  // Every texel is the same, so filtering and texture coordinates cannot affect the result.
  auto texture = Texture(2, 2, pf, DDSCAPS_SYSTEMMEMORY, [](int, int) { return 0x00FF80u; });
  Ref<IDirect3DTexture2> side;
  ASSERT_EQ(texture->QueryInterface(IID_IDirect3DTexture2, side.outVoid()), DD_OK);
  ASSERT_EQ(device_->SetTexture(0, side.get()), D3D_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRENDERSTATE_TEXTUREMAPBLEND, GetParam().blend), D3D_OK);
  // Half-bright grey vertices.
  D3DTLVERTEX v[4] = {{0, 0, 0.5f, 1, 0xFF808080, 0, 0, 0},
                      {32, 0, 0.5f, 1, 0xFF808080, 0, 1, 0},
                      {32, 32, 0.5f, 1, 0xFF808080, 0, 1, 1},
                      {0, 32, 0.5f, 1, 0xFF808080, 0, 0, 1}};
  ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DVT_TLVERTEX, v, 4, 0), D3D_OK);
  const std::uint32_t got = At(16, 16);
  for (int shift : {16, 8, 0})
    EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((GetParam().expected >> shift) & 0xFF), 2)
        << std::hex << got;
}

// Worked per channel with vertex 0x80 and texel 00, FF, 80. Modulate multiplies: 0, 0x80 and 0x40.
// Decal keeps the texel. Add gives 0x80, then two sums above 0xFF that stop at 0xFF.
INSTANTIATE_TEST_SUITE_P(Blends, TextureBlendTest,
                         ::testing::Values(BlendCase{"Modulate", D3DTBLEND_MODULATE, 0x008040},
                                           BlendCase{"Decal", D3DTBLEND_DECAL, 0x00FF80},
                                           BlendCase{"Add", D3DTBLEND_ADD, 0x80FFFF}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrawingTest, WireframeLeavesTheInsideEmpty) {
  ASSERT_EQ(device_->SetRenderState(D3DRENDERSTATE_FILLMODE, D3DFILL_WIREFRAME), D3D_OK);
  ASSERT_EQ(ScreenQuad(2, 2, 30, 30, 0.5f, 0xFFFFFFFF), D3D_OK);
  // The fan's shared edge runs along x = y from (2, 2) to (30, 30) and is drawn as well, so the
  // middle pixel (16, 16) would not be empty.
  EXPECT_EQ(At(22, 10), kBackground);  // inside, off the diagonal edge
  EXPECT_EQ(At(2, 16), 0xFFFFFFu);
}

TEST_F(DrawingTest, DrawsIntoAnEightBitTargetThroughItsPalette) {
  DDSURFACEDESC2 d = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT);
  d.dwWidth = d.dwHeight = 16;
  d.ddpfPixelFormat = Indexed8();
  d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | DDSCAPS_SYSTEMMEMORY;
  auto indexed = Create(d);
  auto device = Device(IID_IDirect3DRGBDevice, indexed.get());
  auto viewport = ViewportOn(device.get(), 16, 16);
  D3DTLVERTEX v[3] = {{0, 0, 0.5f, 1, 0xFFFF0000, 0, 0, 0},
                      {16, 0, 0.5f, 1, 0xFFFF0000, 0, 0, 0},
                      {0, 16, 0.5f, 1, 0xFFFF0000, 0, 0, 0}};
  // An indexed target without a palette has no colours to match against, so the draw is refused.
  EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DVT_TLVERTEX, v, 3, 0), D3DERR_INVALIDPALETTE);

  PALETTEENTRY entries[256] = {};
  // Red is put at one index and blue at another, with black elsewhere, so the stored byte shows
  // which entry was matched.
  entries[7] = {255, 0, 0, 0};
  entries[9] = {0, 0, 255, 0};
  Ref<IDirectDrawPalette> palette;
  ASSERT_EQ(dd_->CreatePalette(DDPCAPS_8BIT, entries, palette.out(), nullptr), DD_OK);
  ASSERT_EQ(indexed->SetPalette(palette.get()), DD_OK);
  ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DVT_TLVERTEX, v, 3, 0), D3D_OK);
  // Reads the raw index rather than a colour: pure red must have been stored as entry 7.
  EXPECT_EQ(RawAt(indexed.get(), 2, 2) & 0xFF, 7u);
}

}  // namespace
}  // namespace d3d_test
