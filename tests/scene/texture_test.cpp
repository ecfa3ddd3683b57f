// Immediate-mode textures: the format a bitmap gets on each device, palettes,
// the default alpha texture, copies, colour keys, mip-maps, restoring, the
// device events over all textures, and the traces.
#include "texture_fixture.h"

#include <ddraw/display_adapter.h>
#include <win32/gdi.h>
#include <win32/resource.h>

#include <string>
#include <vector>

namespace scene_test {
namespace {

// The order matters, because of two equally deep formats the earlier is taken: R5G5B5 comes before
// R5G6B5, and A1R5G5B5 before A4R4G4B4.
constexpr const char* kDefaultFormats = "P8,R5G5B5,R5G6B5,X8R8G8B8,A1R5G5B5,A4R4G4B4,A8R8G8B8";

class Textures : public TextureTest, public ::testing::WithParamInterface<DeviceKind> {
 protected:
  // A test may call this again: the new device then takes the place of the old one, together with
  // its DirectDraw.
  bool Make(const char* formats = kDefaultFormats) { return device_.Create(GetParam(), formats); }
  IDirect3DDevice3* Device() { return device_.Device(); }

  // The handle `texture` has for the device now, as the texture object says.
  DWORD HandleOnDevice(D3DTexture& texture) {
    // Asks the surface itself for the handle, without using the value the texture has stored, so
    // the two can be compared. GetHandle wants the older device interface, hence the second query;
    // both queried references are released before returning.
    IDirect3DTexture2* object = nullptr;
    EXPECT_EQ(texture.GetDeviceSurface()->QueryInterface(IID_IDirect3DTexture2, reinterpret_cast<void**>(&object)),
              DD_OK);
    IDirect3DDevice2* device2 = nullptr;
    EXPECT_EQ(Device()->QueryInterface(IID_IDirect3DDevice2, reinterpret_cast<void**>(&device2)), D3D_OK);
    DWORD handle = 0;
    EXPECT_EQ(object->GetHandle(device2, &handle), D3D_OK);
    device2->Release();
    object->Release();
    return handle;
  }

  static void ExpectReleased(const D3DTexture& texture) {
    EXPECT_EQ(texture.GetDeviceSurface(), nullptr);
    EXPECT_EQ(texture.GetHandle(), 0u);
  }
};

// Each TEST_P below runs once per device kind, so an expectation that holds for only one of them
// has to ask GetParam().
INSTANTIATE_TEST_SUITE_P(BothDevices, Textures, ::testing::Values(DeviceKind::Hal, DeviceKind::Rgb),
                         [](const auto& info) { return info.param == DeviceKind::Hal ? "Hal" : "Rgb"; });

TEST_P(Textures, EachBitmapDepthGetsTheFormatTheRulesGive) {
  struct Row {
    const char* offered;
    int bits;
    const char* expected;  // null: no format fits
  } rows[] = {
      {"P8,R5G6B5", 8, "P8"},
      {"R5G6B5,X8R8G8B8", 24, "X8R8G8B8"},  // 16 first, replaced by the closest at or above 24
      {"R5G6B5", 24, "R5G6B5"},             // one format serves every depth
      {"R5G6B5", 8, "R5G6B5"},
      {"R5G6B5", 4, "R5G6B5"},
      {"P8,R5G6B5", 24, "P8"},  // the first choice stays when nothing reaches 24
      {"R5G6B5,P8", 24, "R5G6B5"},
      {"P4,R5G6B5", 4, "R5G6B5"},  // below 8 bits is never taken
      {"R8G8B8,X8R8G8B8", 24, "R8G8B8"},
      {"R8G8B8,X8R8G8B8", 32, "X8R8G8B8"},
      {"X8R8G8B8,R5G5B5,R5G6B5", 16, "R5G5B5"},  // a tie keeps the earlier format
      {kDefaultFormats, 4, "P8"},
      {kDefaultFormats, 8, "P8"},
      {kDefaultFormats, 24, "X8R8G8B8"},
      {kDefaultFormats, 32, "X8R8G8B8"},
      {"A8R8G8B8,A4R4G4B4", 24, nullptr},  // alpha formats are for LoadAlpha only
  };
  // Each row gets a device offering only that row's formats. The texture lives inside the loop
  // body, so it is gone before the next row replaces the device.
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.offered) + " for " + std::to_string(row.bits) + " bits");
    ASSERT_TRUE(Make(row.offered));
    WriteBitmap("pattern.bmp", *PatternBitmap(row.bits, 8, 4));
    D3DTexture texture("pattern.bmp");
    const int loaded = texture.Load(Device(), "pattern.bmp", -1);
    // A failed load must leave neither surface nor handle, so there is no format to compare and
    // the row ends here.
    if (row.expected == nullptr) {
      EXPECT_EQ(loaded, 0);
      ExpectReleased(texture);
      continue;
    }
    ASSERT_EQ(loaded, 1);
    // The masks are compared along with the depth, since R5G5B5 and R5G6B5 could not be told apart
    // by their 16 bits alone.
    const DDPIXELFORMAT expected = NamedFormat(row.expected), got = FormatOf(texture.GetDeviceSurface());
    EXPECT_EQ(got.dwFlags, expected.dwFlags);
    EXPECT_EQ(got.dwRGBBitCount, expected.dwRGBBitCount);
    EXPECT_EQ(got.dwRBitMask, expected.dwRBitMask);
    EXPECT_EQ(got.dwGBitMask, expected.dwGBitMask);
    EXPECT_NE(texture.GetHandle(), 0u);
    EXPECT_EQ(texture.GetHandle(), HandleOnDevice(texture));
    // The texels came along, as well as the format holds them.
    const bool rgb = expected.dwRGBBitCount > 8;
    // This leaves out one row, the 24-bit bitmap that ends on P8: only the choice of format is
    // checked there, not how its colours fit a palette.
    if (rgb || row.bits <= 8) {
      // The pattern puts colour 0 at (0, 0) and at (3, 1), as (3 + 2) % 5 = 0, and colour 3 at (7,
      // 3), as (7 + 6) % 5 = 3. The tolerance of 8 allows for what a narrower channel loses.
      for (auto [x, y] : {std::pair{0, 0}, {3, 1}, {7, 3}})
        EXPECT_TRUE(Near(TexelColor(texture.GetDeviceSurface(), x, y), ColorOfTexel(x, y), 8))
            << x << "," << y << ": " << std::hex << TexelColor(texture.GetDeviceSurface(), x, y);
    }
  }
}

TEST_P(Textures, AnEightBitBitmapGetsItsOwnPalette) {
  ASSERT_TRUE(Make("P8,R5G6B5"));
  WriteBitmap("eight.bmp", *PatternBitmap(8, 8, 4));
  D3DTexture texture("eight.bmp");
  ASSERT_EQ(texture.Load(Device(), "eight.bmp", -1), 1);
  IDirectDrawPalette* palette = nullptr;
  ASSERT_EQ(texture.GetDeviceSurface()->GetPalette(&palette), DD_OK);
  ASSERT_NE(palette, nullptr);
  DWORD caps = 0;
  EXPECT_EQ(palette->GetCaps(&caps), DD_OK);
  EXPECT_TRUE(caps & DDPCAPS_8BIT);
  PALETTEENTRY entries[5] = {};
  ASSERT_EQ(palette->GetEntries(0, 0, 5, entries), DD_OK);
  // GetPalette added a reference, which is given back as soon as the entries are copied out.
  palette->Release();
  for (int i = 0; i < 5; ++i) {
    const std::uint32_t rgb =
        (std::uint32_t{entries[i].peRed} << 16) | (std::uint32_t{entries[i].peGreen} << 8) | entries[i].peBlue;
    // The order counts too: PatternBitmap writes kColors as the first five entries of the file's
    // colour table, and the palette must keep them there for the stored indices to mean the same
    // colours.
    EXPECT_EQ(rgb, kColors[i]) << i;
  }
  // The texels index that palette.
  EXPECT_EQ(RawTexel(texture.GetDeviceSurface(), 3, 1), 0u);  // (3 + 2) % 5
  EXPECT_EQ(RawTexel(texture.GetDeviceSurface(), 2, 3), 3u);  // (2 + 6) % 5
}

TEST_P(Textures, AFourBitBitmapGetsASixteenEntryPaletteOnAnEightBitFormat) {
  ASSERT_TRUE(Make());
  WriteBitmap("four.bmp", *PatternBitmap(4, 8, 4));
  D3DTexture texture("four.bmp");
  ASSERT_EQ(texture.Load(Device(), "four.bmp", -1), 1);
  IDirectDrawPalette* palette = nullptr;
  ASSERT_EQ(texture.GetDeviceSurface()->GetPalette(&palette), DD_OK);
  DWORD caps = 0;
  palette->GetCaps(&caps);
  palette->Release();
  // The surface has 8-bit texels, yet its palette is a 4-bit one, sized after the bitmap and not
  // after the surface.
  EXPECT_TRUE(caps & DDPCAPS_4BIT);
  // (4 + 2) % 5 = 1, so this texel is green, read through the sixteen-entry palette.
  EXPECT_EQ(TexelColor(texture.GetDeviceSurface(), 4, 1), ColorOfTexel(4, 1));
}

TEST_P(Textures, TheDeepestAlphaFormatCarriesTheDefaultAlpha) {
  struct Row {
    const char* offered;
    const char* expected;
    std::uint32_t topLeft, bottomRight;  // raw texels at (0, 0) and (127, 127)
  } rows[] = {
      {"A4R4G4B4,A8R8G8B8", "A8R8G8B8", 0x00007F7F, 0xFDFD7F7F},
      {"A8R8G8B8,A4R4G4B4", "A8R8G8B8", 0x00007F7F, 0xFDFD7F7F},
      {"A1R5G5B5,A4R4G4B4,R5G6B5", "A1R5G5B5", 0x01EF, 0xFDEF},  // a tie keeps the earlier
      {"A4R4G4B4", "A4R4G4B4", 0x0077, 0xFF77},
  };
  // The first two rows offer the same formats in both orders, which shows that depth decides and
  // not position; position counts only in the third, where both alpha formats have 16 bits.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.offered);
    ASSERT_TRUE(Make(row.offered));
    // The name is only a label here: LoadAlpha takes no file and no such bitmap is written.
    D3DTexture texture("alpha");
    ASSERT_EQ(texture.LoadAlpha(Device()), 1);
    const DDPIXELFORMAT got = FormatOf(texture.GetDeviceSurface()), expected = NamedFormat(row.expected);
    EXPECT_EQ(got.dwRGBBitCount, expected.dwRGBBitCount);
    EXPECT_EQ(got.dwRGBAlphaBitMask, expected.dwRGBAlphaBitMask);
    // The same colour is packed into each format by keeping its top bits: alpha and red 0 with
    // green and blue 0x7F gives 0x00007F7F, then 0x0077 with four bits a channel, and 0x01EF with
    // five, as 0x7F >> 3 is 15.
    EXPECT_EQ(RawTexel(texture.GetDeviceSurface(), 0, 0), row.topLeft);
    // Alpha and red have risen to 0xFD here: 0xF in four bits, 31 in five, and 1 in the single
    // alpha bit, which makes 0xFF77 and 0xFDEF.
    EXPECT_EQ(RawTexel(texture.GetDeviceSurface(), 127, 127), row.bottomRight);
    EXPECT_NE(texture.GetHandle(), 0u);
  }
  // With no alpha format on offer LoadAlpha has to fail; it does not fall back on a format without
  // alpha.
  ASSERT_TRUE(Make("R5G6B5,P8"));
  D3DTexture none("alpha");
  EXPECT_EQ(none.LoadAlpha(Device()), 0);
  ExpectReleased(none);
}

TEST_P(Textures, CopyTakesTheRectangleWithItsRightAndBottomEdges) {
  ASSERT_TRUE(Make("X8R8G8B8"));
  // 65 texels a side is one more than the copied rectangle, so a row and a column of black remain
  // to show where the copy stops.
  WriteBitmap("black.bmp", *PlainBitmap(65, 65, 0));
  D3DTexture texture("black.bmp");
  ASSERT_EQ(texture.Load(Device(), "black.bmp", -1), 1);
  // A source whose texel (x, y) is (x, y, 0x40).
  BITMAPINFO info{};
  // The negative height makes the bitmap top-down, so row y starts at bits[y * 100] without
  // flipping.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 100, -100, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP source = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(source, nullptr);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) static_cast<std::uint32_t*>(bits)[y * 100 + x] = (x << 16) | (y << 8) | 0x40;
  // Both edges count: 73 - 10 + 1 = 64 columns and 83 - 20 + 1 = 64 rows.
  RECT r{10, 20, 73, 83};
  EXPECT_EQ(texture.Copy(source, r), 1);
  IDirectDrawSurface4* s = texture.GetDeviceSurface();
  // Texel (0, 0) comes from source pixel (10, 20), which is 0x0A and 0x14 in red and green.
  EXPECT_EQ(TexelColor(s, 0, 0), 0x0A1440u);
  EXPECT_EQ(TexelColor(s, 63, 63), 0x495340u);  // (73, 83)
  EXPECT_EQ(TexelColor(s, 64, 64), 0u);         // 64 x 64 copied, no more
  EXPECT_EQ(TexelColor(s, 64, 0), 0u);
  EXPECT_EQ(TexelColor(s, 0, 64), 0u);
  // The whole bitmap, as far as the texture reaches.
  EXPECT_EQ(texture.Copy(source), 1);
  // Source pixel (64, 64) lands on texel (64, 64), so the larger bitmap is cut off at the
  // texture's edge and not scaled down to it.
  EXPECT_EQ(TexelColor(s, 64, 64), 0x404040u);
  DeleteObject(source);
}

TEST_P(Textures, ATextureNeverLoadedHasNothingToCopyOrKey) {
  ASSERT_TRUE(Make());
  D3DTexture texture("never.bmp");
  EXPECT_EQ(texture.SetColorKey(0x1234), 0);
  // A valid bitmap, so the zeros below come from the texture having no surface and not from a bad
  // argument.
  HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
  RECT r{0, 0, 3, 3};
  EXPECT_EQ(texture.Copy(bitmap), 0);
  EXPECT_EQ(texture.Copy(bitmap, r), 0);
  EXPECT_EQ(texture.Copy(bitmap, nullptr), 0);
  EXPECT_EQ(texture.Restore(), 0);
  EXPECT_EQ(texture.CreateDefaultAlpha(), 0);
  DeleteObject(bitmap);
  // The name given at construction is kept even though none of the calls succeeded.
  EXPECT_STREQ(texture.GetBitmapName(), "never.bmp");
}

TEST_P(Textures, TheColourKeyGoesOnTheDeviceSurface) {
  ASSERT_TRUE(Make());
  WriteBitmap("keyed.bmp", *PatternBitmap(24, 8, 4));
  D3DTexture texture("keyed.bmp");
  ASSERT_EQ(texture.Load(Device(), "keyed.bmp", 0x1F), 1);
  DDCOLORKEY key{};
  ASSERT_EQ(texture.GetDeviceSurface()->GetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
  EXPECT_EQ(key.dwColorSpaceLowValue, 0x1Fu);
  // Low and high value are equal, so the key is a single colour and not a range.
  EXPECT_EQ(key.dwColorSpaceHighValue, 0x1Fu);
  // The key can be changed after loading; the second value replaces the first on the same surface.
  EXPECT_EQ(texture.SetColorKey(0x2E), 1);
  ASSERT_EQ(texture.GetDeviceSurface()->GetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
  EXPECT_EQ(key.dwColorSpaceLowValue, 0x2Eu);
}

TEST_P(Textures, EveryFailedLoadLeavesTheTextureReleased) {
  ASSERT_TRUE(Make());
  WriteBitmap("good.bmp", *PatternBitmap(24, 8, 4));
  {
    // The file starts with the bitmap signature but has no usable header, so it gets past opening
    // and fails in reading.
    std::FILE* broken = std::fopen("broken.bmp", "wb");
    std::fputs("BM not a bitmap", broken);
    std::fclose(broken);
  }
  D3DTexture texture("good.bmp");
  for (const char* name : {"missing.bmp", "broken.bmp"}) {
    SCOPED_TRACE(name);
    // Loaded afresh in each round, so the failing load has a surface and a handle to give up.
    ASSERT_EQ(texture.Load(Device(), "good.bmp", -1), 1);
    EXPECT_EQ(texture.Load(Device(), name, -1), 0);
    ExpectReleased(texture);
    // The name changes even when the load fails, so the texture now stands for the file that could
    // not be read.
    EXPECT_STREQ(texture.GetBitmapName(), name);
  }
  ASSERT_EQ(texture.Load(Device(), "good.bmp", -1), 1);
  EXPECT_EQ(texture.Load(nullptr, "good.bmp", -1), 0);  // no device, no DirectDraw
  ExpectReleased(texture);
}

TEST_P(Textures, ANameThatDoesNotFitIsRefusedNotCut) {
  ASSERT_TRUE(Make());
  // 255 characters fit; one more does not, and cut to fit it would name
  // the file of the 255 characters.
  const std::string folders = std::string(100, 'd') + "/" + std::string(100, 'e') + "/";
  // The folders take 100 + 1 + 100 + 1 = 202 characters, which leaves 49 for the n's and 4 for the
  // extension: 255 in all, and 256 with the x.
  const std::string fits = folders + std::string(255 - folders.size() - 4, 'n') + ".bmp", tooLong = fits + "x";
  ASSERT_EQ(fits.size(), 255u);
  std::filesystem::create_directories(dir_ / folders);
  WriteBitmap(fits, *PatternBitmap(24, 8, 4));
  D3DTexture texture("first.bmp");
  EXPECT_EQ(texture.Load(Device(), tooLong.c_str(), -1), 0);
  ExpectReleased(texture);
  // A name that is too long is turned down before it is stored, so the old one stays, unlike after
  // a failed load of a name that fits.
  EXPECT_STREQ(texture.GetBitmapName(), "first.bmp");
  EXPECT_EQ(texture.Load(Device(), fits.c_str(), -1), 1);
  EXPECT_EQ(texture.GetBitmapName(), fits);
  D3DTexture unnamed(tooLong.c_str());
  // The constructor cannot report a failure; a name that is too long leaves the texture with an
  // empty one.
  EXPECT_STREQ(unnamed.GetBitmapName(), "");
}

TEST_P(Textures, MipMapLevelsComeFromResourcesOrFilesAtTheirOwnSizes) {
  ASSERT_TRUE(Make("X8R8G8B8"));
  WriteBitmap("mip0.bmp", *PlainBitmap(16, 16, 0xFF0000));
  WriteBitmap("mip1.bmp", *PlainBitmap(8, 8, 0x00FF00));
  WriteBitmap("mip2.bmp", *PlainBitmap(4, 4, 0x0000FF));
  // As large as level 0, so it cannot serve as level 1, which has to be 8 x 8.
  WriteBitmap("wrong.bmp", *PlainBitmap(16, 16, 0xFFFFFF));
  // A program resource of a name wins over the file of that name.
  auto white = win32::EncodeBmp(*PlainBitmap(8, 8, 0xFFFFFF));
  ASSERT_TRUE(white.ok());
  // File and resource share the name but differ in colour, green against white, so the texel read
  // later tells which one was used.
  WriteBitmap("TEXTURE_TEST_MIP1", *PlainBitmap(8, 8, 0x00FF00));
  ASSERT_TRUE(win32::RegisterBitmapResource(win32::kProgramModule, "TEXTURE_TEST_MIP1", *white));

  D3DTexture texture("mip0.bmp");
  const char* files[] = {"mip0.bmp", "mip1.bmp", "mip2.bmp"};
  ASSERT_EQ(texture.LoadMipMap(Device(), files, 3, -1), 1);
  EXPECT_NE(texture.GetHandle(), 0u);
  const std::uint32_t expected[] = {0xFF0000, 0x00FF00, 0x0000FF};
  IDirectDrawSurface4* level = texture.GetDeviceSurface();
  // GetDeviceSurface lends its pointer while GetAttachedSurface gives a reference. The extra one
  // taken here lets the loop release each level in the same way.
  level->AddRef();
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(TexelColor(level, 1, 1), expected[i]) << "level " << i;
    DDSCAPS2 caps{DDSCAPS_TEXTURE | DDSCAPS_MIPMAP, 0, 0, 0};
    IDirectDrawSurface4* next = nullptr;
    // Level 2 is the last, so it is not asked for a successor; next stays null and the walk ends.
    if (i < 2) {
      EXPECT_EQ(level->GetAttachedSurface(&caps, &next), DD_OK);
    }
    level->Release();
    level = next;
  }

  const char* resources[] = {"mip0.bmp", "TEXTURE_TEST_MIP1"};
  ASSERT_EQ(texture.LoadMipMap(Device(), resources, 2, -1), 1);
  IDirectDrawSurface4* second = nullptr;
  DDSCAPS2 caps{DDSCAPS_TEXTURE | DDSCAPS_MIPMAP, 0, 0, 0};
  ASSERT_EQ(texture.GetDeviceSurface()->GetAttachedSurface(&caps, &second), DD_OK);
  EXPECT_EQ(TexelColor(second, 1, 1), 0xFFFFFFu);
  second->Release();

  for (const char* other : {"wrong.bmp", "missing.bmp"}) {
    SCOPED_TRACE(other);
    const char* bad[] = {"mip0.bmp", other, "mip2.bmp"};
    // Level 0 is good in both rounds, so this also checks that the levels already read are given
    // up when a later one fails.
    EXPECT_EQ(texture.LoadMipMap(Device(), bad, 3, -1), 0);
    ExpectReleased(texture);
  }
  // A mip-mapped texture goes by the name of its first level, whichever level failed.
  EXPECT_STREQ(texture.GetBitmapName(), "mip0.bmp");
}

TEST_P(Textures, RestoreBringsALostTextureBackFromItsMemoryCopy) {
  ASSERT_TRUE(Make("X8R8G8B8"));
  WriteBitmap("pattern.bmp", *PatternBitmap(24, 8, 4));
  D3DTexture texture("pattern.bmp");
  ASSERT_EQ(texture.Load(Device(), "pattern.bmp", -1), 1);
  ddraw::LoseAllSurfaces();
  const bool inVideoMemory = GetParam() == DeviceKind::Hal;
  // Only the hardware device's texture is lost; the software device's texture survives
  // LoseAllSurfaces, and Restore must succeed for both.
  EXPECT_EQ(texture.GetDeviceSurface()->IsLost() != DD_OK, inVideoMemory);
  EXPECT_EQ(texture.Restore(), 1);
  EXPECT_EQ(texture.GetDeviceSurface()->IsLost(), DD_OK);
  // Checks the contents and not only the surface, since restoring a lost surface does not bring
  // its pixels back by itself.
  EXPECT_EQ(TexelColor(texture.GetDeviceSurface(), 3, 1), ColorOfTexel(3, 1));
  // The device's own surfaces come back as a device window would bring them.
  device_.Target()->Restore();
}

TEST_P(Textures, DeviceEventsReloadReleaseAndRehandleEveryTexture) {
  ASSERT_TRUE(Make());
  WriteBitmap("a.bmp", *PatternBitmap(24, 8, 4));
  WriteBitmap("b.bmp", *PatternBitmap(8, 16, 16));
  WriteBitmap("mip0.bmp", *PlainBitmap(16, 16, 0xFF0000));
  WriteBitmap("mip1.bmp", *PlainBitmap(8, 8, 0x00FF00));
  // The texture without a file stands between a and b, so b and mip show that one failure does not
  // stop the walk over the list.
  D3DTexture a("a.bmp"), missing("missing.bmp"), b("b.bmp"), mip("mip0.bmp");
  const char* levels[] = {"mip0.bmp", "mip1.bmp"};
  ASSERT_EQ(mip.LoadMipMap(Device(), levels, 2, -1), 1);
  EXPECT_EQ(D3DTexture::AdjustHandleForDevice(Device()), 0);  // a, b and missing have no surface yet
  // Without a device the answer is 1, although three of the textures have no surface.
  EXPECT_EQ(D3DTexture::AdjustHandleForDevice(nullptr), 1);

  GraphInfo gi = device_.Info();
  // Throws away the text written so far, so the message searched for below must come from
  // AfterDeviceCreated.
  TakeTrace();
  D3DTexture::AfterDeviceCreated(gi);
  for (D3DTexture* loaded : {&a, &b, &mip}) {
    ASSERT_NE(loaded->GetDeviceSurface(), nullptr) << loaded->GetBitmapName();
    EXPECT_EQ(loaded->GetHandle(), HandleOnDevice(*loaded));
  }
  ExpectReleased(missing);
  EXPECT_NE(TakeTrace().find("TEXTURE: D3DTexture::Load: cannot read the bitmap missing.bmp\r\n"),
            std::string::npos);
  // The mip-mapped texture came back as one level of its name; a reload
  // takes no colour key.
  ASSERT_EQ(a.Load(Device(), "a.bmp", 0x1F), 1);
  D3DTexture::AfterDeviceCreated(gi);
  DDCOLORKEY key{};
  EXPECT_NE(a.GetDeviceSurface()->GetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
  DDSCAPS2 caps{DDSCAPS_TEXTURE | DDSCAPS_MIPMAP, 0, 0, 0};
  IDirectDrawSurface4* next = nullptr;
  EXPECT_NE(mip.GetDeviceSurface()->GetAttachedSurface(&caps, &next), DD_OK);
  EXPECT_EQ(next, nullptr);

  // Wrong handles are put right from the surfaces.
  a.SetHandle(0);
  // One handle is cleared and one is plainly wrong, so both a missing and a stale value are given
  // to the adjustment.
  b.SetHandle(12345);
  EXPECT_EQ(D3DTexture::AdjustHandleForDevice(Device()), 0);  // missing still has none
  // The 0 above reports the texture without a surface; a's handle was corrected all the same.
  EXPECT_EQ(a.GetHandle(), HandleOnDevice(a));

  D3DTexture::BeforeDeviceDestroyed(gi);
  // The texture that could not be loaded is walked over like the others and stays without surface
  // and handle.
  for (D3DTexture* t : {&a, &missing, &b, &mip}) ExpectReleased(*t);
}

TEST_P(Textures, ADeviceMadeAgainGetsEveryTextureWithNewHandles) {
  ASSERT_TRUE(Make());
  WriteBitmap("a.bmp", *PatternBitmap(24, 8, 4));
  WriteBitmap("b.bmp", *PatternBitmap(8, 16, 16));
  D3DTexture a("a.bmp"), b("b.bmp");
  GraphInfo first = device_.Info();
  D3DTexture::AfterDeviceCreated(first);
  const DWORD oldA = a.GetHandle(), oldB = b.GetHandle();
  ASSERT_NE(oldA, 0u);
  ASSERT_NE(oldB, 0u);
  // The result is 1 only now that each texture on the list has a surface, so one texture left
  // unloaded would turn it into 0.
  EXPECT_EQ(D3DTexture::AdjustHandleForDevice(Device()), 1);

  // This has to come before the next Make, which destroys the device and the DirectDraw the
  // surfaces were made on.
  D3DTexture::BeforeDeviceDestroyed(first);
  ASSERT_TRUE(Make());  // the old device and DirectDraw are gone
  // The textures are still on the list but have no surfaces, so the new device finds nothing to
  // take handles from until AfterDeviceCreated loads them again.
  EXPECT_EQ(D3DTexture::AdjustHandleForDevice(Device()), 0);
  GraphInfo second = device_.Info();
  D3DTexture::AfterDeviceCreated(second);
  EXPECT_EQ(D3DTexture::AdjustHandleForDevice(Device()), 1);
  for (D3DTexture* t : {&a, &b}) {
    ASSERT_NE(t->GetDeviceSurface(), nullptr);
    EXPECT_EQ(t->GetHandle(), HandleOnDevice(*t));
  }
  // If a handle came out the same on the new device, a stale one could pass the comparison above
  // unnoticed.
  EXPECT_NE(a.GetHandle(), oldA);
  EXPECT_NE(b.GetHandle(), oldB);
  EXPECT_EQ(TexelColor(b.GetDeviceSurface(), 5, 5), ColorOfTexel(5, 5));
}

TEST_P(Textures, TheListHoldsEveryLiveTextureInOrder) {
  // Taken as the base, so that textures living elsewhere in the process do not disturb the counts.
  const std::size_t before = D3DTexture::list.size();
  {
    D3DTexture first("1"), second("2");
    ASSERT_EQ(D3DTexture::list.size(), before + 2);
    EXPECT_EQ(D3DTexture::list[before], &first);
    EXPECT_EQ(D3DTexture::list[before + 1], &second);
  }
  // Leaving the block destroys both textures, and each has to take itself off the list, or later
  // device events would walk over dead objects.
  EXPECT_EQ(D3DTexture::list.size(), before);
}

TEST_P(Textures, TracesSayWhatWasLookedAtAndChosen) {
  ASSERT_TRUE(Make("P8,R5G6B5"));
  WriteBitmap("p8.bmp", *PatternBitmap(8, 8, 4));
  D3DTexture texture("p8.bmp");
  // Drops whatever the setup wrote, because the comparison below is with the complete text.
  TakeTrace();
  ASSERT_EQ(texture.Load(Device(), "p8.bmp", -1), 1);
  // The old surface is released before the search. Each offered format is then looked at in order
  // and one is chosen; the four numbers are the red, green, blue and alpha masks. Copy comes
  // before Restore, so the memory copy is filled first and the device surface from it.
  EXPECT_EQ(TakeTrace(),
            "TEXTURE: D3DTexture::Load(p8.bmp)\r\n"
            "TEXTURE: D3DTexture::Release\r\n"
            "TEXTURE: FindTexture: 8 RGBPAL 00000000 00000000 00000000 00000000\r\n"
            "TEXTURE: FindTexture: 16 RGB 0000F800 000007E0 0000001F 00000000\r\n"
            "TEXTURE: ChooseTexture: 8 RGBPAL 00000000 00000000 00000000 00000000\r\n"
            "TEXTURE: D3DTexture::Copy\r\n"
            "TEXTURE: D3DTexture::Restore\r\n");

  ASSERT_TRUE(Make("R5G6B5,A4R4G4B4,A8R8G8B8"));
  ASSERT_EQ(texture.LoadAlpha(Device()), 1);
  // The search also lists R5G6B5, which it cannot choose, and of the two alpha formats it settles
  // on the deeper one.
  EXPECT_EQ(TakeTrace(),
            "TEXTURE: D3DTexture::LoadAlpha\r\n"
            "TEXTURE: D3DTexture::Release\r\n"
            "TEXTURE: FindTexture: 16 RGB 0000F800 000007E0 0000001F 00000000\r\n"
            "TEXTURE: FindTexture: 16 ALPHARGB 00000F00 000000F0 0000000F 0000F000\r\n"
            "TEXTURE: FindTexture: 32 ALPHARGB 00FF0000 0000FF00 000000FF FF000000\r\n"
            "TEXTURE: ChooseAlphaTexture: 32 ALPHARGB 00FF0000 0000FF00 000000FF FF000000\r\n"
            "TEXTURE: D3DTexture::CreateDefaultAlpha\r\n"
            "TEXTURE: D3DTexture::Restore\r\n");
}

TEST(TextureTrace, ATextLongerThanTheBufferIsCutTo127Characters) {
  win32::ClearDebugOutput();
  const std::string name(200, 'x');
  D3DTexture texture("t");
  // The load fails for want of a device, but its first trace line is written before that, and this
  // is the line under test.
  texture.Load(nullptr, name.c_str(), -1);
  const std::string text = win32::DebugOutputText();
  // The limit covers the text between the prefix and the line end: "D3DTexture::Load(" takes 17 of
  // the 127 characters, so 110 of the 200 x's remain and the closing bracket is lost.
  const std::string expected = "TEXTURE: " + ("D3DTexture::Load(" + name).substr(0, 127) + "\r\n";
  // Only the beginning is compared, as the failing load may write further lines.
  EXPECT_EQ(text.substr(0, expected.size()), expected);
}

}  // namespace
}  // namespace scene_test
