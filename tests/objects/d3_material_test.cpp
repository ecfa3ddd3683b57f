// Object materials and textures: colours recorded as given and converted for
// the immediate-mode material, the default texture found by its plain name,
// and bitmap files checked before they are recorded.
#include <objects/d3_material.h>
#include <objects/d3_texture.h>
#include <scene/device_resources.h>
#include <support/service3d.h>
#include <vcl/exceptions.h>
#include <win32/gdi.h>
#include <win32/load_image.h>

#include <gtest/gtest.h>

#include "immediate_device.h"
#include "scratch_dir.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using duopanel::test::DeviceKind;

// The default texture the build draws beside the programs.
const std::string kDefaultTexture = std::string(DUOPANEL_TOOLS_DIR) + "/deftxtr256.bmp";

// EXPECT_FLOAT_EQ allows a difference of four units in the last place, so rounding in the colour
// conversion does not fail a comparison.
void ExpectVector(const D3DVECTOR& got, const D3DVECTOR& expected) {
  EXPECT_FLOAT_EQ(got.x, expected.x);
  EXPECT_FLOAT_EQ(got.y, expected.y);
  EXPECT_FLOAT_EQ(got.z, expected.z);
}

TEST(TD3Material, TakesItsColoursInTheConstructorsOrder) {
  // The order is diffuse, ambient, specular, power, emissive, with the power between two colours.
  // The four colours differ, so exchanged arguments would show.
  TD3Material material(0x808080, 0x204060, 0xC0C0C0, 5.0f, 0x000010);
  EXPECT_EQ(material.GetDiffuseColor(), 0x808080u);
  EXPECT_EQ(material.GetAmbientColor(), 0x204060u);
  EXPECT_EQ(material.GetSpecularColor(), 0xC0C0C0u);
  EXPECT_EQ(material.GetEmissiveColor(), 0x000010u);
  EXPECT_EQ(material.GetPower(), 5.0f);
  EXPECT_EQ(material.GetAlpha(), 1.0f);  // the Material default
  // Each colour is held in two forms: the TColor exactly as given, and the float vector the
  // immediate-mode material uses. Both have to agree.
  ExpectVector(material.GetAmbient(), TColor2D3DVECTOR(0x204060));
  ExpectVector(material.GetEmissive(), TColor2D3DVECTOR(0x000010));
  EXPECT_STREQ(material.GetTexture().GetBitmapName(), "deftxtr256.bmp");
}

TEST(TD3Material, EachColourKeepsItsOwnField) {
  // Everything starts at zero, so a setter that wrote to another field would leave its own at zero
  // and be noticed.
  TD3Material material(0, 0, 0, 0, 0);
  material.SetAmbient(0x0000FF);
  material.SetDiffuse(0x00FF00);
  material.SetSpecular(0x112233);
  material.SetEmissive(0x445566);
  material.SetAlpha(0.25f);
  material.SetPower(9);
  EXPECT_EQ(material.GetAmbientColor(), 0x0000FFu);
  EXPECT_EQ(material.GetDiffuseColor(), 0x00FF00u);
  // A TColor keeps red in its lowest byte, so 0x0000FF becomes (1, 0, 0) and 0x00FF00 becomes (0,
  // 1, 0).
  ExpectVector(material.GetAmbient(), {1, 0, 0});
  ExpectVector(material.GetDiffuse(), {0, 1, 0});
  EXPECT_EQ(material.GetAlpha(), 0.25f);
  // The qualified call reads the alpha through the base class, which must see the value set
  // through TD3Material.
  EXPECT_EQ(material.Material::GetAlpha(), 0.25f);
  EXPECT_EQ(material.GetPower(), 9.0f);
  EXPECT_EQ(material.GetRampSize(), 16u);
}

TEST(DefaultTexture, IsA256By256Bitmap) {
  // Sizes of 0 without LR_DEFAULTSIZE keep the file's own size, and LR_CREATEDIBSECTION keeps its
  // colour depth instead of converting it to the display's. Without them the checks below would
  // not describe the file.
  HBITMAP bitmap = static_cast<HBITMAP>(
      LoadImageA(nullptr, kDefaultTexture.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  ASSERT_NE(bitmap, nullptr);
  BITMAP bm{};
  GetObjectA(bitmap, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 256);
  EXPECT_EQ(bm.bmHeight, 256);
  EXPECT_EQ(bm.bmBitsPixel, 24);
  DeleteObject(bitmap);
}

class ObjectResources : public duopanel::test::ImmediateDeviceTest {
 protected:
  void SetUp() override {
    ImmediateDeviceTest::SetUp();
    // The working folder belongs to the whole process, so it is saved here and put back in
    // TearDown; otherwise later tests would resolve relative paths from the wrong place.
    previous_ = std::filesystem::current_path();
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    ImmediateDeviceTest::TearDown();
  }
  std::filesystem::path previous_;
};

TEST_F(ObjectResources, AMaterialsDefaultTextureLoadsFromTheProgramsFolder) {
  // Programs run beside the default texture the build installs there.
  std::filesystem::current_path(DUOPANEL_TOOLS_DIR);
  ASSERT_TRUE(device_.Create(DeviceKind::Hal));
  TD3Material material(0x808080, 0x808080, 0xC0C0C0, 5.0f, 0);
  // The material already exists when the new device is announced, and its texture's surface is
  // asked for only afterwards.
  DeviceResourcesAfterCreated(device_.Info());
  IDirectDrawSurface4* surface = material.GetTexture().GetDeviceSurface();
  ASSERT_NE(surface, nullptr);
  DDSURFACEDESC2 desc = duopanel::test::ImmediateDevice::Desc(0);
  ASSERT_EQ(surface->GetSurfaceDesc(&desc), DD_OK);
  EXPECT_EQ(desc.dwWidth, 256u);
  EXPECT_EQ(desc.dwHeight, 256u);
  EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, 32u);  // the closest offered depth at or above 24
  EXPECT_NE(material.GetTexture().GetHandle(), 0u);
  EXPECT_NE(material.GetHandle(), 0u);
  // Announcing the end of the device must make the texture let go of its surface, while the
  // material itself lives on.
  DeviceResourcesBeforeDestroyed(device_.Info());
  EXPECT_EQ(material.GetTexture().GetDeviceSurface(), nullptr);
}

TEST_F(ObjectResources, ATextureRecordsOnlyABitmapFileItCanRead) {
  const auto dir = duopanel::test::ScratchDir();
  // The file begins with the bitmap signature but has no valid header after it. It can be opened,
  // so it fails as EInvalidGraphic, whereas the missing file fails as EFOpenError.
  std::ofstream(dir / "broken.bmp") << "BM not a bitmap";
  TD3Texture texture("first.bmp");
  EXPECT_EQ(texture.GetBitmapFile(), "first.bmp");
  EXPECT_STREQ(texture.GetBitmapName(), "first.bmp");
  EXPECT_THROW(texture.SetBitmapFile((dir / "missing.bmp").string()), EFOpenError);
  EXPECT_THROW(texture.SetBitmapFile((dir / "broken.bmp").string()), EInvalidGraphic);
  // Both refused files leave the earlier name in place: the new one is recorded only after its
  // check succeeds.
  EXPECT_EQ(texture.GetBitmapFile(), "first.bmp");
  texture.SetBitmapFile(kDefaultTexture);
  EXPECT_EQ(texture.GetBitmapFile(), kDefaultTexture);
  EXPECT_STREQ(texture.GetBitmapName(), "first.bmp");  // the surface's name stays until it is made again
  EXPECT_EQ(texture.GetDeviceSurface(), nullptr);
}

}  // namespace
