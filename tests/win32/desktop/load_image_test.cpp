// LoadImageA: bitmaps from files and from the program's bitmap resources,
// as DIB sections in their own format with their colour tables.
#include <win32/bmp.h>
#include <win32/error.h>
#include <win32/gdi.h>
#include <win32/load_image.h>
#include <win32/module.h>
#include <win32/resource.h>
#include <win32/screen.h>

#include <gtest/gtest.h>

#include "scratch_dir.h"

#include <fstream>
#include <string>

namespace {

// A 5 x 3 picture in `bits` (8 or 24): column x has colour x of a small
// table (index x for the 8-bit picture).
win32::PixelBufferPtr Picture(int bits) {
  // RGBQUAD stores blue, green, red and a reserved byte, in that order. {0, 0, 255, 0} is
  // therefore red and {10, 20, 30, 0} is RGB(30, 20, 10), the values ExpectPicture looks for.
  const RGBQUAD colors[5] = {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {255, 255, 255, 0}, {10, 20, 30, 0}};
  const win32::PixelFormat format = bits == 8 ? win32::PixelFormat::Indexed(8) : win32::PixelFormat::Rgb24();
  // A width of 5 makes row padding matter: BMP rows are padded to four bytes, so 5 bytes become 8
  // at 8 bits and 15 become 16 at 24 bits. A wrong stride would shift the later rows.
  auto pixels = win32::PixelBuffer::Create(5, 3, format, true);
  if (bits == 8) std::copy(std::begin(colors), std::end(colors), pixels->colorTable.begin());
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      std::uint8_t* p = pixels->Row(y);
      // In the 24-bit picture a pixel takes three bytes, blue first; column 4 fills bytes 12 to 14
      // of its row.
      if (bits == 8) p[x] = static_cast<std::uint8_t>(x);
      else p[3 * x] = colors[x].rgbBlue, p[3 * x + 1] = colors[x].rgbGreen, p[3 * x + 2] = colors[x].rgbRed;
    }
  return pixels;
}

// A failed encoding is recorded and gives an empty vector. ASSERT_TRUE can't be used here, because
// it returns without a value.
std::vector<std::uint8_t> FileBytes(int bits) {
  auto bytes = win32::EncodeBmp(*Picture(bits));
  EXPECT_TRUE(bytes.ok());
  return bytes.ok() ? *bytes : std::vector<std::uint8_t>{};
}

class LoadImage : public ::testing::Test {
 protected:
  // The path is returned by value, so a caller that passes c_str() on must keep the string alive
  // for the call.
  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = (dir_ / name).string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a test loads it. Binary mode keeps bytes that look like line ends unchanged.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  // The bitmap's depth, size and, through a memory DC, its colours.
  static void ExpectPicture(HANDLE image, int bits) {
    // A failed ASSERT leaves this helper but not the calling test, so a loop over depths still
    // goes on to the next one.
    ASSERT_NE(image, nullptr);
    auto* bitmap = static_cast<HBITMAP>(image);
    DIBSECTION dib{};
    // GetObjectA fills a whole DIBSECTION just for DIB sections; for a device-dependent bitmap it
    // returns the smaller size of a BITMAP.
    ASSERT_EQ(GetObjectA(bitmap, sizeof dib, &dib), static_cast<int>(sizeof dib));
    EXPECT_NE(dib.dsBm.bmBits, nullptr);
    EXPECT_EQ(dib.dsBm.bmBitsPixel, bits);
    EXPECT_EQ(dib.dsBm.bmWidth, 5);
    EXPECT_EQ(dib.dsBm.bmHeight, 3);
    HDC dc = CreateCompatibleDC(nullptr);
    // The colour table and the pixels are read through the DC, so the bitmap must be selected
    // first. The old object is kept to be put back, since a bitmap should not be deleted while a
    // DC holds it.
    HGDIOBJ old = SelectObject(dc, bitmap);
    RGBQUAD table[256] = {};
    EXPECT_EQ(GetDIBColorTable(dc, 0, 256, table), bits == 8 ? 256u : 0u);
    if (bits == 8) {
      EXPECT_EQ(table[4].rgbRed, 30);
    }
    // The rows are uniform, so the column alone decides the colour: 0 is red, 2 blue and 4 RGB(30,
    // 20, 10). Swapped red and blue bytes would fail all three checks.
    EXPECT_EQ(GetPixel(dc, 0, 1), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 2, 2), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 4, 0), RGB(30, 20, 10));
    SelectObject(dc, old);
    DeleteDC(dc);
    // The helper consumes the handle: callers pass the result of LoadImageA straight in and must
    // not use it afterwards.
    DeleteObject(bitmap);
  }

  std::filesystem::path dir_ = duopanel::test::ScratchDir();
};

TEST_F(LoadImage, AFileBecomesADibSectionInItsOwnFormat) {
  for (int bits : {8, 24}) {
    SCOPED_TRACE(bits);
    // The second pass reuses the name; opening the stream truncates the 8-bit file before the
    // 24-bit one is written.
    const std::string path = Write("picture.bmp", FileBytes(bits));
    ExpectPicture(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION),
                  bits);
  }
}

TEST_F(LoadImage, AProgramResourceBecomesADibSection) {
  const auto bytes = FileBytes(8);
  ASSERT_TRUE(win32::RegisterBitmapResource(win32::kProgramModule, "LOADIMAGE_PICTURE", bytes));
  // MAKEINTRESOURCEA puts the number in the pointer value itself, so the lookup must not read it
  // as a string.
  ASSERT_TRUE(win32::RegisterBitmapResource(win32::kProgramModule, MAKEINTRESOURCEA(4711), bytes));
  ExpectPicture(LoadImageA(GetModuleHandleA(nullptr), "LOADIMAGE_PICTURE", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION),
                8);
  // A null instance finds the program's resources just as the handle from
  // GetModuleHandleA(nullptr) does.
  ExpectPicture(LoadImageA(nullptr, MAKEINTRESOURCEA(4711), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION), 8);
  // The resource name is no file name.
  SetLastError(0);
  EXPECT_EQ(LoadImageA(nullptr, "LOADIMAGE_PICTURE", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION),
            nullptr);
  // The file error shows that LR_LOADFROMFILE does not fall back to the resource registered under
  // this very name.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(LoadImage, WithoutDibSectionTheBitmapIsDeviceDependent) {
  ASSERT_TRUE(win32::ResetScreen(win32::ScreenMode{320, 240, 32, 400, 300}));  // colours exact on screen
  const std::string path = Write("picture.bmp", FileBytes(24));
  auto* bitmap = static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  ASSERT_NE(bitmap, nullptr);
  BITMAP bm{};
  ASSERT_EQ(GetObjectA(bitmap, sizeof bm, &bm), static_cast<int>(sizeof bm));
  // A device-dependent bitmap exposes no bits pointer, so its colour has to be checked with
  // GetPixel through a DC.
  EXPECT_EQ(bm.bmBits, nullptr);
  EXPECT_EQ(bm.bmWidth, 5);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  EXPECT_EQ(GetPixel(dc, 4, 0), RGB(30, 20, 10));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
}

TEST_F(LoadImage, FailuresSayWhy) {
  // Five bytes carry the BM signature but can't hold the 14-byte file header.
  const std::string broken = Write("broken.bmp", {'B', 'M', 1, 2, 3});
  const std::string good = Write("good.bmp", FileBytes(24));
  const std::string missing = (dir_ / "missing.bmp").string();
  struct Case {
    const char* what;
    HINSTANCE instance;
    const char* name;
    UINT type;
    int cx;
    UINT flags;
    DWORD error;
  } cases[] = {
      {"missing file", nullptr, missing.c_str(), IMAGE_BITMAP, 0, LR_LOADFROMFILE, ERROR_FILE_NOT_FOUND},
      {"broken file", nullptr, broken.c_str(), IMAGE_BITMAP, 0, LR_LOADFROMFILE, ERROR_INVALID_DATA},
      {"a folder", nullptr, dir_.c_str(), IMAGE_BITMAP, 0, LR_LOADFROMFILE, ERROR_FILE_NOT_FOUND},
      {"missing resource", nullptr, "LOADIMAGE_NONE", IMAGE_BITMAP, 0, 0, ERROR_RESOURCE_NAME_NOT_FOUND},
      {"an icon", nullptr, good.c_str(), IMAGE_ICON, 0, LR_LOADFROMFILE, ERROR_INVALID_PARAMETER},
      {"another size", nullptr, good.c_str(), IMAGE_BITMAP, 8, LR_LOADFROMFILE, ERROR_INVALID_PARAMETER},
      {"empty name", nullptr, "", IMAGE_BITMAP, 0, LR_LOADFROMFILE, ERROR_INVALID_PARAMETER},
      {"null name", nullptr, nullptr, IMAGE_BITMAP, 0, LR_LOADFROMFILE, ERROR_INVALID_PARAMETER},
  };
  // With this registered, the missing resource is looked up among existing ones and not in an
  // empty registry.
  ASSERT_TRUE(win32::RegisterBitmapResource(win32::kProgramModule, "LOADIMAGE_OTHER", FileBytes(8)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetLastError(0);
    // The height stays 0 in this call, so "another size" differs by its width alone: 8 asked of a
    // picture 5 wide.
    EXPECT_EQ(LoadImageA(c.instance, c.name, c.type, c.cx, 0, c.flags | LR_CREATEDIBSECTION), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
}

}  // namespace
