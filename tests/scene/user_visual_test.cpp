// User visuals in a rendered retained-mode scene: the visibility answer, the
// frame they are in, a textured lit quad drawn with a texture and a material
// where its frame is, and a device destroyed and made again with every
// texture and material following it.
#include "texture_fixture.h"
#include "textured_quad.h"

#include <scene/device_resources.h>
#include <scene/material.h>
#include <scene/user_visual.h>
#include <support/d3drm_bringup.h>

#include <cmath>
#include <cstring>

namespace scene_test {
namespace {

// A retained-mode device on the test device's render target, a viewport, a
// scene root and a camera at (0, 0, -10) looking along +z.
class RetainedScene {
 public:
  // Builds the device first, then the frames, then the viewport, which needs both the device and
  // the camera. The handles are overwritten without being released, so Destroy must have run
  // before a second call. A false return can leave some of them set, and Destroy releases those
  // too.
  bool Create(duopanel::test::ImmediateDevice& on, DeviceKind kind) {
    rm_ = GetD3DRM3();
    if (rm_ == nullptr) return false;
    IDirectDraw* dd1 = nullptr;
    IDirectDrawSurface* target1 = nullptr;
    // CreateDeviceFromSurface takes the first versions of the DirectDraw interfaces, so they are
    // queried from the newer ones. These two references serve that one call and are dropped before
    // its result is tested, so the failure path leaks neither.
    on.DirectDraw()->QueryInterface(IID_IDirectDraw, reinterpret_cast<void**>(&dd1));
    on.Target()->QueryInterface(IID_IDirectDrawSurface, reinterpret_cast<void**>(&target1));
    GUID guid = kind == DeviceKind::Hal ? IID_IDirect3DHALDevice : IID_IDirect3DRGBDevice;
    const HRESULT made = rm_->CreateDeviceFromSurface(&guid, dd1, target1, 0, &device_);
    dd1->Release();
    target1->Release();
    if (FAILED(made)) return false;
    immediate_ = ImmediateDeviceOf(device_);
    immediate_->GetDirect3D(&d3d_);
    rm_->CreateFrame(nullptr, &root_);
    rm_->CreateFrame(root_, &camera_);
    camera_->SetPosition(nullptr, 0, 0, -10);
    const int size = duopanel::test::ImmediateDevice::kSize;
    if (FAILED(rm_->CreateViewport(device_, camera_, 0, 0, size, size, &viewport_))) return false;
    // The camera stands 10 units in front of the z = 0 plane where the tests put their visuals,
    // well inside a back plane at 100.
    viewport_->SetBack(100);
    dd_ = on.DirectDraw();
    target_ = on.Target();
    return true;
  }

  void Destroy() {
    // The array's order is the release order: the viewport and frames go before the device they
    // draw on. Setting each pointer to null makes a second call harmless, which matters because
    // TearDown, Make and the destructor all come here.
    for (IUnknown** held : {reinterpret_cast<IUnknown**>(&viewport_), reinterpret_cast<IUnknown**>(&camera_),
                            reinterpret_cast<IUnknown**>(&root_), reinterpret_cast<IUnknown**>(&d3d_),
                            reinterpret_cast<IUnknown**>(&immediate_), reinterpret_cast<IUnknown**>(&device_)}) {
      if (*held != nullptr) (*held)->Release();
      *held = nullptr;
    }
  }

  ~RetainedScene() { Destroy(); }

  // The pointers are lent without added references, so the result is good only until the next
  // Destroy or Make. Fields not set here stay zero.
  GraphInfo Info() const {
    GraphInfo gi{};
    gi.D3DRM3 = rm_;
    gi.D3DRM = GetD3DRM();
    gi.DD2 = dd_;
    gi.D3D = d3d_;
    gi.D3DRMDevice = device_;
    gi.D3DRMViewport = viewport_;
    gi.Camera = camera_;
    gi.D3DDevice = immediate_;
    gi.Render = target_;
    return gi;
  }

  // A failed ASSERT leaves only this function; the calling test goes on to its own checks.
  void Render() {
    ASSERT_EQ(viewport_->Clear(D3DRMCLEAR_ALL), D3DRM_OK);
    ASSERT_EQ(viewport_->Render(root_), D3DRM_OK);
    ASSERT_EQ(device_->Update(), D3DRM_OK);
  }

  // A frame of the scene at `position`; the scene holds it.
  IDirect3DRMFrame3* NewFrame(D3DVECTOR position) {
    IDirect3DRMFrame3* frame = nullptr;
    EXPECT_EQ(rm_->CreateFrame(root_, &frame), D3DRM_OK);
    frame->SetPosition(nullptr, position.x, position.y, position.z);
    // The parent root_ keeps its own reference, so the returned pointer outlives this release but
    // not the scene. Callers must not release it, nor use it after Destroy.
    frame->Release();
    return frame;
  }

  void AddLight(D3DRMLIGHTTYPE type, D3DCOLOR color, IDirect3DRMFrame3* frame) {
    IDirect3DRMLight* light = nullptr;
    ASSERT_EQ(rm_->CreateLight(type, color, &light), D3DRM_OK);
    // The frame takes its own reference to the light, so the local one can go.
    frame->AddLight(light);
    light->Release();
  }

  // The pixel where a point of `frame` is drawn.
  std::uint32_t PixelOf(IDirect3DRMFrame3* frame, D3DVECTOR local) {
    D3DVECTOR world{};
    // Goes from the frame's coordinates to world and then to homogeneous screen coordinates, where
    // x and y are still multiplied by w. For example, x = 320 with w = 10 is pixel column 32.
    frame->Transform(&world, &local);
    D3DRMVECTOR4D screen{};
    viewport_->Transform(&screen, &world);
    return TexelColor(target_, static_cast<int>(std::lround(screen.x / screen.w)),
                      static_cast<int>(std::lround(screen.y / screen.w)));
  }

  // Destroy releases six of these pointers, from device_ to camera_. It leaves out rm_, and also
  // dd_ and target_, which are borrowed from the test device without a reference.
  IDirect3DRM3* rm_ = nullptr;
  IDirectDraw4* dd_ = nullptr;
  IDirectDrawSurface4* target_ = nullptr;
  IDirect3DRMDevice3* device_ = nullptr;
  IDirect3DDevice3* immediate_ = nullptr;
  IDirect3D3* d3d_ = nullptr;
  IDirect3DRMViewport2* viewport_ = nullptr;
  IDirect3DRMFrame3* root_ = nullptr;
  IDirect3DRMFrame3* camera_ = nullptr;
};

// Counts its draws and what it was drawn with.
class CountingVisual : public Visual {
 public:
  bool Draw(IDirect3DRMDevice3* device, IDirect3DRMViewport2* viewport) override {
    ++draws;
    // The parameters hide the members of the same names, hence this->. No reference is taken, as
    // the pointers are kept only to be compared.
    this->device = device;
    this->viewport = viewport;
    return true;
  }
  int draws = 0;
  IDirect3DRMDevice3* device = nullptr;
  IDirect3DRMViewport2* viewport = nullptr;
};

class UserVisuals : public TextureTest, public ::testing::WithParamInterface<DeviceKind> {
 protected:
  void SetUp() override {
    TextureTest::SetUp();
    // A failure here skips the test body, but TearDown still runs and releases whatever was made.
    ASSERT_TRUE(Make());
  }
  void TearDown() override {
    scene_.Destroy();
    TextureTest::TearDown();
  }
  bool Make() {
    // The scene holds references into the old test device, so it goes before device_ is created
    // anew. The new scene is tried only if that succeeds.
    scene_.Destroy();
    return device_.Create(GetParam(), "X8R8G8B8,R5G6B5") && scene_.Create(device_, GetParam());
  }
  // 2 x 2 texels: red, green on top; blue, white below.
  void WriteFourTexels(const char* name) {
    auto pixels = win32::PixelBuffer::Create(2, 2, win32::PixelFormat::Rgb24(), true);
    // Bytes run blue, green, red, so 0, 0, 255 is a red pixel. Two pixels of three bytes make the
    // six copied per row.
    const std::uint8_t rows[2][6] = {{0, 0, 255, 0, 255, 0}, {255, 0, 0, 255, 255, 255}};
    for (int y = 0; y < 2; ++y) std::memcpy(pixels->Row(y), rows[y], 6);
    WriteBitmap(name, *pixels);
  }
  // True when the channel at `shift` is above 40 and more than twice each other channel. With
  // shift 16, 0x640A30 passes: red is 100, and green and blue doubled are 20 and 96. Blue at 0x32
  // would double to 100 and fail.
  static bool Dominant(std::uint32_t color, int shift) {
    const int main = static_cast<int>((color >> shift) & 0xFF);
    for (int other : {0, 8, 16})
      if (other != shift && static_cast<int>((color >> other) & 0xFF) * 2 >= main) return false;
    return main > 40;
  }

  RetainedScene scene_;
};

// Runs each test of the suite twice, once per device kind, with the kind as the name's suffix.
INSTANTIATE_TEST_SUITE_P(BothDevices, UserVisuals, ::testing::Values(DeviceKind::Hal, DeviceKind::Rgb),
                         [](const auto& info) { return info.param == DeviceKind::Hal ? "Hal" : "Rgb"; });

TEST_P(UserVisuals, AVisualIsDrawnOnlyOnceItSaysItCanBeSeen) {
  CountingVisual visual;
  EXPECT_EQ(visual.GetVisible(), 0);
  visual.AttachToFrame(scene_.NewFrame({0, 0, 0}));
  scene_.Render();
  EXPECT_EQ(visual.draws, 0);
  visual.SetVisible(1);
  EXPECT_EQ(visual.CanSee(), 1);
  scene_.Render();
  EXPECT_EQ(visual.draws, 1);
  EXPECT_EQ(visual.device, scene_.device_);
  EXPECT_EQ(visual.viewport, scene_.viewport_);
}

TEST_P(UserVisuals, AVisualIsInOneFrameAtATime) {
  IDirect3DRMFrame3* first = scene_.NewFrame({0, 0, 0});
  IDirect3DRMFrame3* second = scene_.NewFrame({1, 0, 0});
  auto count = [](IDirect3DRMFrame3* frame) {
    DWORD n = 0;
    // With a null array, GetVisuals only reports how many visuals the frame has.
    frame->GetVisuals(&n, nullptr);
    return n;
  };
  {
    Visual visual;
    ASSERT_NE(visual.GetUserVisual(), nullptr);
    visual.AttachToFrame(first);
    visual.AttachToFrame(first);  // the same frame: not added twice
    EXPECT_EQ(count(first), 1u);
    visual.AttachToFrame(second);
    EXPECT_EQ(count(first), 0u);
    EXPECT_EQ(count(second), 1u);
    EXPECT_EQ(visual.GetFrame(), second);
    visual.AttachToFrame(nullptr);
    EXPECT_EQ(count(second), 0u);
    EXPECT_EQ(visual.GetFrame(), nullptr);
    // Attached again so that the destructor at the end of this scope has a frame to leave.
    visual.AttachToFrame(first);
  }
  EXPECT_EQ(count(first), 0u);  // destruction takes it out
}

TEST_P(UserVisuals, ATexturedLitQuadShowsItsTexelsWhereItsFrameIsBrighterTowardsTheLight) {
  WriteFourTexels("four.bmp");
  D3DTexture texture("four.bmp");
  Material material;
  material.SetDiffuse({1, 1, 1});
  material.SetAmbient({1, 1, 1});
  material.SetTexture(&texture);
  // The call names neither the texture nor the material, yet both must have handles afterwards.
  DeviceResourcesAfterCreated(scene_.Info());
  ASSERT_NE(texture.GetHandle(), 0u);
  ASSERT_NE(material.GetHandle(), 0u);

  // Ambient light of 0x20 gives a white material about 32, below the 40 that Dominant asks for, so
  // the colour checks also need the lamp's light.
  scene_.AddLight(D3DRMLIGHT_AMBIENT, 0xFF202020, scene_.root_);
  IDirect3DRMFrame3* frame = scene_.NewFrame({1.5f, 1, 0});
  // With up along (-1, 2, 0), the quad's own (-0.75, 0.75) lands near (0.49, 1.34) in the world,
  // so a draw that ignored the roll would put the texels elsewhere.
  ASSERT_EQ(frame->SetOrientation(nullptr, 0, 0, 1, -1, 2, 0), D3DRM_OK);  // rolled, still facing the camera
  IDirect3DRMFrame3* lamp = scene_.NewFrame({4, 1, -1});
  scene_.AddLight(D3DRMLIGHT_POINT, 0xFFFFFFFF, lamp);
  TexturedQuad quad(material);
  quad.AttachToFrame(frame);
  quad.SetVisible(1);
  scene_.Render();
  ASSERT_EQ(quad.draws, 1);

  // Each texel covers 1.5 units of the square, so 0.75 is the middle of a texel. The white one is
  // not checked, since no channel dominates in it.
  const float d = 0.75f;
  EXPECT_TRUE(Dominant(scene_.PixelOf(frame, {-d, d, 0}), 16)) << std::hex << scene_.PixelOf(frame, {-d, d, 0});
  EXPECT_TRUE(Dominant(scene_.PixelOf(frame, {d, d, 0}), 8)) << std::hex << scene_.PixelOf(frame, {d, d, 0});
  EXPECT_TRUE(Dominant(scene_.PixelOf(frame, {-d, -d, 0}), 0)) << std::hex << scene_.PixelOf(frame, {-d, -d, 0});
  // Within the red texel: its edge nearer the lamp is brighter.
  const std::uint32_t far = scene_.PixelOf(frame, {-1.4f, 0.1f, 0}), near = scene_.PixelOf(frame, {-0.1f, 0.1f, 0});
  // In the quad's plane the near point is about 2.6 units from the lamp and the far one about 3.8.
  // Both share one texel, so the difference comes from the lighting.
  EXPECT_GT(static_cast<int>(near >> 16), static_cast<int>(far >> 16) + 10) << std::hex << near << " " << far;
  // Nothing at the scene's origin, where an unmoved quad would be.
  EXPECT_EQ(TexelColor(scene_.target_, 31, 34), 0u);
  DeviceResourcesBeforeDestroyed(scene_.Info());
}

TEST_P(UserVisuals, ADeviceMadeAgainGetsEveryTextureAndMaterialAnew) {
  WriteFourTexels("four.bmp");
  WriteBitmap("other.bmp", *PatternBitmap(8, 8, 8));
  // No material uses `other` and no visual uses `plain`, so the checks below also cover resources
  // that are never drawn.
  D3DTexture texture("four.bmp"), other("other.bmp");
  Material material, plain;
  material.SetDiffuse({1, 1, 1});
  material.SetAmbient({1, 1, 1});
  material.SetTexture(&texture);
  TexturedQuad quad(material);
  quad.SetVisible(1);
  scene_.AddLight(D3DRMLIGHT_AMBIENT, 0xFFFFFFFF, scene_.root_);
  quad.AttachToFrame(scene_.NewFrame({0, 0, 0}));

  {
    // A missing file costs its own texture only.
    D3DTexture missing("missing.bmp");
    DeviceResourcesAfterCreated(scene_.Info());
    EXPECT_EQ(missing.GetDeviceSurface(), nullptr);
    EXPECT_NE(other.GetDeviceSurface(), nullptr);
    // One live texture without a surface is enough for a false answer; once `missing` is destroyed
    // at the end of the scope, the answer turns true.
    EXPECT_FALSE(UserVisualsKnowDevice(scene_.immediate_));
  }
  EXPECT_TRUE(UserVisualsKnowDevice(scene_.immediate_));
  const DWORD oldTexture = texture.GetHandle(), oldMaterial = material.GetHandle(), oldPlain = plain.GetHandle();
  scene_.Render();
  // The quad's frame is unmoved and unrotated at the origin, so the root's coordinates serve as
  // the quad's own.
  EXPECT_TRUE(Dominant(scene_.PixelOf(scene_.root_, {-0.75f, 0.75f, 0}), 16));

  // The device window's rebuild: resources go, the device goes, a new one comes.
  DeviceResourcesBeforeDestroyed(scene_.Info());
  for (D3DTexture* t : {&texture, &other}) EXPECT_EQ(t->GetDeviceSurface(), nullptr);
  for (Material* m : {&material, &plain}) EXPECT_EQ(m->GetMaterial(), nullptr);
  // The frame dies with the old scene inside Make, so the quad leaves it first and then joins a
  // frame of the new scene. The light went with the old root and is added again too.
  quad.AttachToFrame(nullptr);
  ASSERT_TRUE(Make());
  quad.AttachToFrame(scene_.NewFrame({0, 0, 0}));
  scene_.AddLight(D3DRMLIGHT_AMBIENT, 0xFFFFFFFF, scene_.root_);
  EXPECT_FALSE(UserVisualsKnowDevice(scene_.immediate_));
  DeviceResourcesAfterCreated(scene_.Info());
  EXPECT_TRUE(UserVisualsKnowDevice(scene_.immediate_));
  EXPECT_NE(texture.GetHandle(), oldTexture);
  EXPECT_NE(material.GetHandle(), oldMaterial);
  EXPECT_NE(plain.GetHandle(), oldPlain);
  // The material must follow its texture to the new handle; keeping the old one would name a
  // texture of the destroyed device.
  EXPECT_EQ(material.GetTextureHandle(), texture.GetHandle());
  scene_.Render();
  // The count lives in the quad and spans both devices: one draw before the rebuild and one after.
  EXPECT_EQ(quad.draws, 2);
  EXPECT_TRUE(Dominant(scene_.PixelOf(scene_.root_, {-0.75f, 0.75f, 0}), 16));
  EXPECT_TRUE(Dominant(scene_.PixelOf(scene_.root_, {-0.75f, -0.75f, 0}), 0));
  DeviceResourcesBeforeDestroyed(scene_.Info());
}

TEST_P(UserVisuals, TheChainedAdjustAsksTexturesFirstThenMaterials) {
  WriteFourTexels("four.bmp");
  D3DTexture texture("four.bmp");
  Material material;
  // The resources are made one at a time: with neither, or with the texture alone, the answer is
  // false, and it turns true only when the material exists as well.
  EXPECT_FALSE(UserVisualsKnowDevice(scene_.immediate_));
  ASSERT_EQ(texture.Load(scene_.immediate_, "four.bmp", -1), 1);
  EXPECT_FALSE(UserVisualsKnowDevice(scene_.immediate_));  // the material has no object
  material.CreateMaterial(scene_.d3d_, scene_.immediate_);
  EXPECT_TRUE(UserVisualsKnowDevice(scene_.immediate_));
  EXPECT_TRUE(UserVisualsKnowDevice(nullptr));
}

}  // namespace
}  // namespace scene_test
