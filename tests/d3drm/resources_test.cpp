// Lights, materials and textures: their settings, defaults and checks.
#include "rm_fixture.h"

#include <cstdint>
#include <vector>

namespace {

using d3drm_test::Held;

// The tests create lights, materials, textures and user visuals through the fixture's
// retained-mode object and read their settings back, without a device or any rendering. Refused
// calls are checked for their error code and often also for what they leave behind, such as a null
// out-pointer or an unchanged setting. TextureImages adds a parameter to the same fixture and runs
// one conversion check over several pixel layouts. Objects kept in Held are released when the test
// body ends, before TearDown releases the object that made them.
class ResourceTest : public d3drm_test::RetainedModeTest {};

TEST_F(ResourceTest, LightsKeepTheirSettings) {
  Held<IDirect3DRMLight> light;
  ASSERT_EQ(rm3_->CreateLightRGB(D3DRMLIGHT_SPOT, 1, 0.5f, 0, &light), D3DRM_OK);
  EXPECT_EQ(light->GetType(), D3DRMLIGHT_SPOT);
  // Half intensity is 127.5 of 255 and is rounded up to 0x80; the alpha, which the call does not
  // take, comes out as 0xFF.
  EXPECT_EQ(light->GetColor(), 0xFFFF8000u);
  ASSERT_EQ(light->SetUmbra(0.03490401f), D3DRM_OK);
  ASSERT_EQ(light->SetPenumbra(0.05235602f), D3DRM_OK);
  ASSERT_EQ(light->SetRange(50), D3DRM_OK);
  ASSERT_EQ(light->SetLinearAttenuation(0.1f), D3DRM_OK);
  EXPECT_FLOAT_EQ(light->GetUmbra(), 0.03490401f);
  EXPECT_FLOAT_EQ(light->GetPenumbra(), 0.05235602f);
  EXPECT_EQ(light->GetRange(), 50);
  EXPECT_FLOAT_EQ(light->GetLinearAttenuation(), 0.1f);
  // Not set above, so this is the value a new light starts with.
  EXPECT_EQ(light->GetConstantAttenuation(), 1);
  ASSERT_EQ(light->SetType(D3DRMLIGHT_DIRECTIONAL), D3DRM_OK);
  // The enumeration ends at 4, so 5 is the first value outside it. The refused call must leave the
  // directional type in place.
  EXPECT_EQ(light->SetType(static_cast<D3DRMLIGHTTYPE>(5)), D3DRMERR_BADVALUE);
  EXPECT_EQ(light->GetType(), D3DRMLIGHT_DIRECTIONAL);
}

TEST_F(ResourceTest, LightTypesOutsideTheEnumerationAreRefused) {
  // Starts as a pointer that is not null, so the last check proves that the failed call cleared
  // it.
  IDirect3DRMLight* light = reinterpret_cast<IDirect3DRMLight*>(&light);
  EXPECT_EQ(rm3_->CreateLight(static_cast<D3DRMLIGHTTYPE>(9), 0, &light), D3DRMERR_BADVALUE);
  EXPECT_EQ(light, nullptr);
}

TEST_F(ResourceTest, MaterialsKeepPowerAndColours) {
  Held<IDirect3DRMMaterial2> material;
  ASSERT_EQ(rm3_->CreateMaterial(5, &material), D3DRM_OK);
  EXPECT_EQ(material->GetPower(), 5);
  // Starting from -1 shows that GetEmissive wrote the values: left alone, they would add up to -3
  // and not 0.
  D3DVALUE r = -1, g = -1, b = -1;
  ASSERT_EQ(material->GetEmissive(&r, &g, &b), D3DRM_OK);
  EXPECT_EQ(r + g + b, 0);
  ASSERT_EQ(material->SetSpecular(0.75f, 0.75f, 0.75f), D3DRM_OK);
  ASSERT_EQ(material->SetAmbient(0.5f, 0.25f, 0), D3DRM_OK);
  ASSERT_EQ(material->GetSpecular(&r, &g, &b), D3DRM_OK);
  // Exact comparison works because 0.75 and 0.25 have exact float representations.
  EXPECT_EQ(r, 0.75f);
  ASSERT_EQ(material->GetAmbient(&r, &g, &b), D3DRM_OK);
  EXPECT_EQ(g, 0.25f);
}

struct ImageCase {
  const char* name;
  // Bits per pixel in the source image; the texture made from it has 32 in each case.
  int depth;
  bool rgb;
  std::vector<std::uint8_t> bytes;  // one row of two pixels
  // Zero for the palette case, which finds its colours by index. A zero alphaMask also tells the
  // test to ignore the alpha of the result.
  std::uint32_t redMask, greenMask, blueMask, alphaMask;
  std::uint32_t first, second;      // expected 0xAARRGGBB
};

// GoogleTest finds this by the argument's namespace and prints the case's name in messages in
// place of its raw bytes.
void PrintTo(const ImageCase& c, std::ostream* out) { *out << c.name; }

class TextureImages : public ResourceTest, public ::testing::WithParamInterface<ImageCase> {};

TEST_P(TextureImages, BecomeThirtyTwoBitPixels) {
  const ImageCase& c = GetParam();
  // The image takes a pointer to writable data, and the parameter is const, so the test hands over
  // a copy.
  std::vector<std::uint8_t> bytes = c.bytes;
  // Red at index 0 and blue at index 1. Every case passes it along, but only the 8-bit one has
  // pixels that are indices: its bytes 1, 0 become blue, then red.
  D3DRMPALETTEENTRY palette[2] = {{255, 0, 0, 0}, {0, 0, 255, 0}};
  D3DRMIMAGE image{};
  image.width = 2;
  image.height = 1;
  image.depth = c.depth;
  image.rgb = c.rgb;
  // The bytes form a single unpadded row, so their number is the row length: 2, 4, 6 or 8.
  image.bytes_per_line = static_cast<int>(bytes.size());
  image.buffer1 = bytes.data();
  image.red_mask = c.redMask;
  image.green_mask = c.greenMask;
  image.blue_mask = c.blueMask;
  image.alpha_mask = c.alphaMask;
  image.palette_size = 2;
  image.palette = palette;
  Held<IDirect3DRMTexture3> texture;
  ASSERT_EQ(rm3_->CreateTexture(&image, &texture), D3DRM_OK);
  const D3DRMIMAGE* made = texture->GetImage();
  ASSERT_EQ(made->depth, 32);
  const auto* pixels = static_cast<const std::uint32_t*>(made->buffer1);
  // Without an alpha mask the source says nothing about alpha, so the top byte is left out of the
  // comparison.
  const std::uint32_t keep = c.alphaMask != 0 ? 0xFFFFFFFF : 0x00FFFFFF;
  EXPECT_EQ(pixels[0] & keep, c.first & keep);
  EXPECT_EQ(pixels[1] & keep, c.second & keep);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, TextureImages,
    ::testing::Values(ImageCase{"palette8", 8, false, {1, 0}, 0, 0, 0, 0, 0xFF0000FF, 0xFFFF0000},
                      ImageCase{"rgb565", 16, true, {0x00, 0xF8, 0xE0, 0x07}, 0xF800, 0x07E0, 0x1F, 0, 0xFFFF0000,
                                0xFF00FF00},
                      ImageCase{"rgb24", 24, true, {1, 2, 3, 4, 5, 6}, 0xFF0000, 0xFF00, 0xFF, 0, 0xFF030201,
                                0xFF060504},
                      ImageCase{"argb32", 32, true, {0x10, 0x20, 0x30, 0x80, 1, 2, 3, 0xFF}, 0xFF0000, 0xFF00, 0xFF,
                                0xFF000000, 0x80302010, 0xFF030201}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResourceTest, ImagesThatCannotBeReadAreRefused) {
  std::uint8_t pixels[8] = {};
  D3DRMIMAGE image{};
  image.width = 2;
  image.height = 1;
  image.depth = 12;
  image.rgb = TRUE;
  image.bytes_per_line = 8;
  image.buffer1 = pixels;
  IDirect3DRMTexture3* texture = nullptr;
  EXPECT_EQ(rm3_->CreateTexture(&image, &texture), D3DRMERR_BADVALUE);
  image.depth = 32;
  image.bytes_per_line = 4;  // shorter than a row
  EXPECT_EQ(rm3_->CreateTexture(&image, &texture), D3DRMERR_BADVALUE);
  // Two pixels of 32 bits need 8 bytes, so the row length fits again before the missing buffer is
  // tried.
  image.bytes_per_line = 8;
  image.buffer1 = nullptr;
  EXPECT_EQ(rm3_->CreateTexture(&image, &texture), D3DRMERR_BADVALUE);
  EXPECT_EQ(texture, nullptr);
}

TEST_F(ResourceTest, TexturesStartWithTheObjectsDefaults) {
  // The defaults are set before CreateTexture because the texture takes them over when it is made.
  ASSERT_EQ(rm3_->SetDefaultTextureColors(64), D3DRM_OK);
  ASSERT_EQ(rm3_->SetDefaultTextureShades(32), D3DRM_OK);
  std::uint32_t pixel = 0;
  D3DRMIMAGE image{};
  image.width = image.height = 1;
  image.depth = 32;
  image.rgb = TRUE;
  image.bytes_per_line = 4;
  image.buffer1 = &pixel;
  image.red_mask = 0xFF0000;
  image.green_mask = 0xFF00;
  image.blue_mask = 0xFF;
  Held<IDirect3DRMTexture3> texture;
  ASSERT_EQ(rm3_->CreateTexture(&image, &texture), D3DRM_OK);
  EXPECT_EQ(texture->GetColors(), 64u);
  EXPECT_EQ(texture->GetShades(), 32u);
  EXPECT_EQ(rm3_->SetDefaultTextureShades(0), D3DRMERR_BADVALUE);
}

TEST_F(ResourceTest, LoadTextureReportsMissingAndBrokenFiles) {
  IDirect3DRMTexture3* texture = nullptr;
  EXPECT_EQ(rm3_->LoadTexture("/nonexistent/sky.bmp", &texture), D3DRMERR_FILENOTFOUND);
  // The path exists but is not a file, and gives the same error as a missing one.
  EXPECT_EQ(rm3_->LoadTexture(DUOPANEL_FIXTURES, &texture), D3DRMERR_FILENOTFOUND);  // a folder
  EXPECT_EQ(texture, nullptr);
}

D3DRMUSERVISUALREASON lastReason;
int AnswerThree(IDirect3DRMUserVisual*, void*, D3DRMUSERVISUALREASON reason, IDirect3DRMDevice3*,
                IDirect3DRMViewport2*) {
  lastReason = reason;
  return 3;
}

TEST_F(ResourceTest, UserVisualsNeedACallback) {
  IDirect3DRMUserVisual* visual = nullptr;
  EXPECT_EQ(rm3_->CreateUserVisual(nullptr, nullptr, &visual), D3DRMERR_BADVALUE);
  ASSERT_EQ(rm3_->CreateUserVisual(&AnswerThree, nullptr, &visual), D3DRM_OK);
  EXPECT_EQ(visual->Init(nullptr, nullptr), D3DRMERR_BADVALUE);
  Held<IDirect3DRMVisual> asVisual;
  // Held's address operator yields the inner pointer, so the new reference lands there. It keeps
  // the object alive past the Release below and is dropped at the end of the scope.
  EXPECT_EQ(visual->QueryInterface(IID_IDirect3DRMVisual, reinterpret_cast<void**>(&asVisual)), S_OK);
  visual->Release();
}

}  // namespace
