// Textures made from the bitmap resources of modules.
#include <win32/resource.h>

#include "rm_fixture.h"

#include <cstdint>
#include <vector>

namespace {

using d3drm_test::Held;

// A 2 x 2 24-bit packed DIB, stored bottom-up: top row red, green; bottom
// row blue, white.
std::vector<std::uint8_t> TwoByTwoDib() {
  std::vector<std::uint8_t> dib;
  // Bytes are appended lowest first whatever the host's byte order, so 40 becomes 28 00 00 00 in
  // hex.
  auto u32 = [&dib](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) dib.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&dib](std::uint32_t v) {
    dib.push_back(static_cast<std::uint8_t>(v));
    dib.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  // A 40-byte header: 2 wide, 2 high, one plane, 24 bits, uncompressed, 16 bytes of pixels. The
  // positive height is what marks the rows as stored bottom-up.
  u32(40), u32(2), u32(2), u16(1), u16(24), u32(0), u32(16), u32(0), u32(0), u32(0), u32(0);
  // Two pixels take 6 bytes and each row is padded to a multiple of four, hence the two zeros at
  // the end and 8 bytes a row.
  dib.insert(dib.end(), {0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0});  // bottom: blue, white (B, G, R)
  dib.insert(dib.end(), {0, 0, 0xFF, 0, 0xFF, 0, 0, 0});        // top: red, green
  return dib;
}

// The same bitmap as a .bmp file.
std::vector<std::uint8_t> TwoByTwoFile() { return *win32::BmpFileFromPackedDib(TwoByTwoDib()); }

// Copies the pixels out, so the result doesn't depend on the texture living on. It reads 32 bits a
// pixel with no gap between rows, which holds for the images used here.
std::vector<std::uint32_t> Texels(IDirect3DRMTexture3* texture) {
  const D3DRMIMAGE* image = texture->GetImage();
  const auto* pixels = static_cast<const std::uint32_t*>(image->buffer1);
  return {pixels, pixels + image->width * image->height};
}

class LoadTextureFromResourceTest : public d3drm_test::RetainedModeTest {
 protected:
  // Runs once for the whole suite; each test then only loads and frees the module.
  static void SetUpTestSuite() {
    win32::RegisterModule("rmres.dll", {});
    ASSERT_TRUE(win32::RegisterModuleResource("rmres", "SKY_BMP", RT_BITMAP, TwoByTwoDib()));
    ASSERT_TRUE(win32::RegisterModuleResource("rmres", MAKEINTRESOURCEA(5), RT_BITMAP, TwoByTwoDib()));
    ASSERT_TRUE(win32::RegisterModuleResource("rmres", "SKY_FILE", RT_RCDATA, TwoByTwoFile()));
    auto cut = TwoByTwoDib();
    // The good DIB has 40 + 16 = 56 bytes. This one keeps 51, so the header is whole but promises
    // more pixels than follow.
    cut.resize(cut.size() - 5);
    ASSERT_TRUE(win32::RegisterModuleResource("rmres", "CUT", RT_BITMAP, cut));
    // Sixty bytes are more than the good DIB has, so it must be the content that is refused and
    // not the length.
    ASSERT_TRUE(win32::RegisterModuleResource("rmres", "TEXT", RT_BITMAP, std::vector<std::uint8_t>(60, 'x')));
    // A packed DIB lacks the file header that data of this type has to start with.
    ASSERT_TRUE(win32::RegisterModuleResource("rmres", "DIB_AS_DATA", RT_RCDATA, TwoByTwoDib()));
    ASSERT_TRUE(win32::RegisterModuleResource(win32::kProgramModule, "GROUND_BMP", RT_BITMAP, TwoByTwoDib()));
  }
  void SetUp() override {
    RetainedModeTest::SetUp();
    module_ = LoadLibraryA("rmres");
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override {
    FreeLibrary(module_);
    RetainedModeTest::TearDown();
  }

  HMODULE module_ = nullptr;
};

// With programModule set, the lookup is made with a null module handle. textureName is the name
// the texture must report.
struct Found {
  const char* what;
  bool programModule;
  LPCSTR name;
  LPCSTR type;
  const char* textureName;
};

TEST_F(LoadTextureFromResourceTest, BitmapResourceBecomesTextureOfItsPixels) {
  // Names match without regard to case, and the texture keeps the spelling that was asked for, not
  // the registered one. A missing type means a bitmap, and an integer name turns into "#5".
  const Found cases[] = {
      {"string name", false, "sky_bmp", RT_BITMAP, "sky_bmp"},
      {"type left out", false, "SKY_BMP", nullptr, "SKY_BMP"},
      {"integer name", false, MAKEINTRESOURCEA(5), RT_BITMAP, "#5"},
      {"whole file as data", false, "SKY_FILE", RT_RCDATA, "SKY_FILE"},
      {"program module", true, "GROUND_BMP", RT_BITMAP, "GROUND_BMP"},
  };
  // The texture's rows run top-down, so the stored order is flipped: red and green come first,
  // then blue and white, with alpha filled in as opaque.
  const std::vector<std::uint32_t> expected = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
  for (const Found& c : cases) {
    SCOPED_TRACE(c.what);
    Held<IDirect3DRMTexture3> texture;
    ASSERT_EQ(rm3_->LoadTextureFromResource(c.programModule ? nullptr : module_, c.name, c.type, &texture),
              D3DRM_OK);
    ASSERT_NE(texture.p, nullptr);
    EXPECT_EQ(texture->GetImage()->width, 2);
    EXPECT_EQ(texture->GetImage()->height, 2);
    EXPECT_EQ(Texels(texture), expected);
    char name[32] = {};
    DWORD size = sizeof name;
    ASSERT_EQ(texture->GetName(&size, name), D3DRM_OK);
    EXPECT_STREQ(name, c.textureName);
  }
}

struct Failure {
  const char* what;
  LPCSTR name;
  LPCSTR type;
  HRESULT expected;
};

TEST_F(LoadTextureFromResourceTest, MissingAndBrokenResourcesFail) {
  const Failure cases[] = {
      {"unknown name", "NOPE", RT_BITMAP, D3DRMERR_NOTFOUND},
      {"unknown type", "SKY_BMP", "PICTURES", D3DRMERR_NOTFOUND},
      {"pixels cut short", "CUT", RT_BITMAP, D3DRMERR_BADFILE},
      {"not a bitmap", "TEXT", RT_BITMAP, D3DRMERR_BADFILE},
      {"a DIB where a file is expected", "DIB_AS_DATA", RT_RCDATA, D3DRMERR_BADFILE},
      {"null name", nullptr, RT_BITMAP, D3DRMERR_BADVALUE},
  };
  for (const Failure& c : cases) {
    SCOPED_TRACE(c.what);
    // A raw pointer and not a Held, because this made-up value must never be released if the call
    // fails to clear it.
    IDirect3DRMTexture3* texture = reinterpret_cast<IDirect3DRMTexture3*>(this);  // must be cleared
    EXPECT_EQ(rm3_->LoadTextureFromResource(module_, c.name, c.type, &texture), c.expected);
    EXPECT_EQ(texture, nullptr);
  }
  // Everything else is valid here, so the missing place for the result is the sole reason to fail.
  EXPECT_EQ(rm3_->LoadTextureFromResource(module_, "SKY_BMP", RT_BITMAP, nullptr), D3DRMERR_BADVALUE);
}

TEST_F(LoadTextureFromResourceTest, ModuleWithoutResourcesIsNotFound) {
  // The module itself loads, so the error speaks of the resource and not of the module.
  win32::RegisterModule("rmbare.dll", {});
  HMODULE bare = LoadLibraryA("rmbare");
  ASSERT_NE(bare, nullptr);
  Held<IDirect3DRMTexture3> texture;
  EXPECT_EQ(rm3_->LoadTextureFromResource(bare, "SKY_BMP", RT_BITMAP, &texture), D3DRMERR_NOTFOUND);
  FreeLibrary(bare);
}

}  // namespace
