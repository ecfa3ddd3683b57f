// The whole path the control's triangle arrays take: a device on a render
// surface with a z-buffer, a viewport, a light, a material and a texture
// selected by their handles, and one indexed triangle list of D3DVERTEX
// records, read back from the surface's memory.
#include "d3d_fixture.h"

namespace d3d_test {
namespace {

struct TargetCase {
  const char* name;
  const GUID* device;
  DDPIXELFORMAT format;
  DWORD memory;
  int zBits;
};

std::ostream& operator<<(std::ostream& out, const TargetCase& c) { return out << c.name; }

constexpr int kWidth = 64, kHeight = 48;
constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00;

int Red(std::uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
int Green(std::uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }

class SceneRenderTest : public Direct3DTest, public ::testing::WithParamInterface<TargetCase> {
 protected:
  // The texture the device samples: for the HAL device a video-memory
  // texture loaded from a system-memory copy, as the system makes them.
  Ref<IDirect3DTexture2> TextureFor(IDirect3DDevice3* device, D3DTEXTUREHANDLE* handle) {
    const DDPIXELFORMAT pf = Rgb565();
    auto topRedBottomGreen = [](int, int y) { return y < 4 ? kRed : kGreen; };
    memoryCopy_ = Texture(8, 8, pf, DDSCAPS_SYSTEMMEMORY, topRedBottomGreen);
    Ref<IDirect3DTexture2> texture;
    if (GetParam().memory == DDSCAPS_VIDEOMEMORY) {
      deviceCopy_ = Texture(8, 8, pf, DDSCAPS_VIDEOMEMORY, [](int, int) { return 0u; });
      Ref<IDirect3DTexture2> source;
      EXPECT_EQ(memoryCopy_->QueryInterface(IID_IDirect3DTexture2, source.outVoid()), DD_OK);
      EXPECT_EQ(deviceCopy_->QueryInterface(IID_IDirect3DTexture2, texture.outVoid()), DD_OK);
      EXPECT_EQ(texture->Load(source.get()), D3D_OK);
    } else {
      EXPECT_EQ(memoryCopy_->QueryInterface(IID_IDirect3DTexture2, texture.outVoid()), DD_OK);
    }
    Ref<IDirect3DDevice2> device2;
    EXPECT_EQ(device->QueryInterface(IID_IDirect3DDevice2, device2.outVoid()), D3D_OK);
    EXPECT_EQ(texture->GetHandle(device2.get(), handle), D3D_OK);
    return texture;
  }

  void TearDown() override {
    memoryCopy_.reset();
    deviceCopy_.reset();
    Direct3DTest::TearDown();
  }

  Ref<IDirectDrawSurface4> memoryCopy_, deviceCopy_;
};

TEST_P(SceneRenderTest, TexturedLitTriangleListShowsWhatAPersonExpects) {
  const TargetCase& c = GetParam();
  auto target = TargetWithZ(kWidth, kHeight, c.format, c.zBits, c.memory);
  ASSERT_TRUE(target);
  auto device = Device(*c.device, target.get());
  ASSERT_TRUE(device);
  auto viewport = ViewportOn(device.get(), kWidth, kHeight);

  Ref<IDirect3DLight> light;
  ASSERT_EQ(d3d_->CreateLight(light.out(), nullptr), D3D_OK);
  D3DLIGHT2 sun{};
  sun.dwSize = sizeof(sun);
  sun.dltType = D3DLIGHT_DIRECTIONAL;
  sun.dcvColor = {1, 1, 1, 1};
  sun.dvDirection = {0, 0, 1};  // from the camera into the scene
  sun.dwFlags = D3DLIGHT_ACTIVE;
  ASSERT_EQ(light->SetLight(reinterpret_cast<LPD3DLIGHT>(&sun)), D3D_OK);
  ASSERT_EQ(viewport->AddLight(light.get()), D3D_OK);

  Ref<IDirect3DMaterial3> material;
  ASSERT_EQ(d3d_->CreateMaterial(material.out(), nullptr), D3D_OK);
  D3DMATERIAL white{};
  white.dwSize = sizeof(white);
  white.diffuse = {1, 1, 1, 1};
  white.ambient = {1, 1, 1, 1};
  ASSERT_EQ(material->SetMaterial(&white), D3D_OK);
  D3DMATERIALHANDLE materialHandle = 0;
  ASSERT_EQ(material->GetHandle(device.get(), &materialHandle), D3D_OK);

  D3DTEXTUREHANDLE textureHandle = 0;
  auto texture = TextureFor(device.get(), &textureHandle);
  ASSERT_NE(textureHandle, 0u);

  D3DMATRIX identity = Identity();
  D3DMATRIX projection = Perspective(4.0f / 3.0f, 1.0f, 1.0f, 100.0f);
  ASSERT_EQ(device->SetTransform(D3DTRANSFORMSTATE_WORLD, &identity), D3D_OK);
  ASSERT_EQ(device->SetTransform(D3DTRANSFORMSTATE_VIEW, &identity), D3D_OK);
  ASSERT_EQ(device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection), D3D_OK);
  ASSERT_EQ(device->SetLightState(D3DLIGHTSTATE_MATERIAL, materialHandle), D3D_OK);
  ASSERT_EQ(device->SetLightState(D3DLIGHTSTATE_AMBIENT, 0x00202020), D3D_OK);
  ASSERT_EQ(device->SetRenderState(D3DRENDERSTATE_TEXTUREHANDLE, textureHandle), D3D_OK);
  ASSERT_EQ(device->SetRenderState(D3DRENDERSTATE_SHADEMODE, D3DSHADE_GOURAUD), D3D_OK);
  ASSERT_EQ(device->SetRenderState(D3DRENDERSTATE_TEXTUREMAG, D3DFILTER_LINEAR), D3D_OK);

  // A near quad at z = 5 whose left edge faces the light and whose right
  // edge is turned away from it, and behind it a far quad at z = 8 that
  // fills the view with the texture's green half. The near quad comes
  // first, so only the z-buffer keeps the far one from covering it.
  const D3DVERTEX vertices[] = {
      {-1.5f, 1, 5, 0, 0, -1, 0, 0},  {1.5f, 1, 5, 1, 0, 0, 1, 0},   {1.5f, -1, 5, 1, 0, 0, 1, 1},
      {-1.5f, -1, 5, 0, 0, -1, 0, 1}, {-20, 20, 8, 0, 0, -1, 0.9f, 0.9f}, {20, 20, 8, 0, 0, -1, 0.9f, 0.9f},
      {20, -20, 8, 0, 0, -1, 0.9f, 0.9f}, {-20, -20, 8, 0, 0, -1, 0.9f, 0.9f},
  };
  WORD indices[] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};

  ASSERT_EQ(viewport->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER), D3D_OK);
  ASSERT_EQ(device->BeginScene(), D3D_OK);
  ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DVT_VERTEX, const_cast<D3DVERTEX*>(vertices), 8,
                                         indices, 12, D3DDP_DONOTUPDATEEXTENTS),
            D3D_OK);
  ASSERT_EQ(device->EndScene(), D3D_OK);

  // The near quad spans about x 18..46 and y 14..34 on the target.
  const std::uint32_t topLeft = ColorAt(target.get(), 21, 17);
  const std::uint32_t topRight = ColorAt(target.get(), 43, 17);
  const std::uint32_t bottomLeft = ColorAt(target.get(), 21, 31);
  const std::uint32_t corner = ColorAt(target.get(), 2, 2);
  SCOPED_TRACE(::testing::Message() << std::hex << "top left " << topLeft << ", top right " << topRight
                                    << ", bottom left " << bottomLeft << ", corner " << corner);
  EXPECT_GT(Red(topLeft), 180) << "the lit side shows the texture's red top";
  EXPECT_LT(Green(topLeft), 40) << "the far quad's green must stay hidden behind the near quad";
  EXPECT_GT(Green(bottomLeft), 180) << "the texture's green bottom is below its red top";
  EXPECT_LT(Red(bottomLeft), 40);
  EXPECT_GT(Red(topLeft), Red(topRight) + 100) << "the side turned from the light is darker";
  EXPECT_GT(Red(topRight), 0) << "the ambient light still reaches the dark side";
  EXPECT_GT(Green(corner), 180) << "the far quad fills the rest of the view";
  EXPECT_LT(Red(corner), 40);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, SceneRenderTest,
    ::testing::Values(TargetCase{"Hal32BitVideoMemory", &IID_IDirect3DHALDevice, Rgb32(), DDSCAPS_VIDEOMEMORY, 16},
                      TargetCase{"Rgb16Bit565SystemMemory", &IID_IDirect3DRGBDevice, Rgb565(), DDSCAPS_SYSTEMMEMORY,
                                 16},
                      TargetCase{"Rgb16Bit555SystemMemory", &IID_IDirect3DRGBDevice, Rgb555(), DDSCAPS_SYSTEMMEMORY,
                                 24},
                      TargetCase{"Hal16BitVideoMemory", &IID_IDirect3DHALDevice, Rgb565(), DDSCAPS_VIDEOMEMORY, 32}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace d3d_test
