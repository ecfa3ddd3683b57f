/*
 * Builds small bitmaps with known colours, reads texels back as 0x00RRGGBB, and gives each texture
 * test a device and a working folder. Bitmap chooses a pixel format by depth, asks a colour
 * function for each pixel and lets Put pack the value. On the reading side, TexelColor undoes the
 * packing through the surface's own masks or palette, so one expected colour serves different
 * formats. SetUp changes the process's current folder, which is shared state, and TearDown puts it
 * back.
 */
#include "texture_fixture.h"
#include "surface_pixel.h"

#include <bit>
#include <cstdlib>
#include <cstring>

namespace scene_test {
namespace {

std::uint32_t Channel(std::uint32_t raw, std::uint32_t mask) {
  // A format without this channel has mask 0; without this exit the shift would be 32, which is
  // undefined, and the division below would be by zero.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const std::uint32_t max = mask >> shift;
  // Scales to 0..255 with rounding: in a 5-bit channel max is 31, so 31 gives 255 and 16 gives
  // (4080 + 15) / 31 = 132.
  return (((raw & mask) >> shift) * 255 + max / 2) / max;
}

RGBQUAD Quad(std::uint32_t rgb) {
  // RGBQUAD stores blue first, so the low byte of 0xRRGGBB leads.
  return {static_cast<BYTE>(rgb), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb >> 16), 0};
}

void Put(win32::PixelBuffer& b, int x, int y, std::uint32_t value) {
  std::uint8_t* row = b.Row(y);
  switch (b.format.bitCount) {
    // Two pixels share a byte, the even x in the high half; the other half is kept.
    case 4: row[x / 2] = static_cast<std::uint8_t>(x % 2 ? (row[x / 2] & 0xF0) | value : (row[x / 2] & 0x0F) | (value << 4)); break;
    case 8: row[x] = static_cast<std::uint8_t>(value); break;
    case 16: {
      // The top five bits of each channel move into 5:5:5 places: 0x808080 becomes 0x4210.
      const std::uint16_t packed = static_cast<std::uint16_t>(((value >> 9) & 0x7C00) | ((value >> 6) & 0x03E0) | ((value >> 3) & 0x1F));
      std::memcpy(row + 2 * x, &packed, 2);
      break;
    }
    case 24: row[3 * x] = value & 0xFF, row[3 * x + 1] = (value >> 8) & 0xFF, row[3 * x + 2] = (value >> 16) & 0xFF; break;
    default: std::memcpy(row + 4 * x, &value, 4); break;
  }
}

win32::PixelBufferPtr Bitmap(int bits, int width, int height, std::uint32_t (*color)(int, int, std::uint32_t),
                             std::uint32_t plain) {
  const win32::PixelFormat format = bits <= 8   ? win32::PixelFormat::Indexed(bits)
                                    : bits == 16 ? win32::PixelFormat::Rgb555()
                                    : bits == 24 ? win32::PixelFormat::Rgb24()
                                                 : win32::PixelFormat::Rgb32();
  auto b = win32::PixelBuffer::Create(width, height, format, true);
  if (bits <= 8) {
    for (int i = 0; i < 5; ++i) b->colorTable[static_cast<std::size_t>(i)] = Quad(kColors[i]);
    b->colorTable[5] = Quad(plain);
  }
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint32_t rgb = color(x, y, plain);
      std::uint32_t value = rgb;
      if (bits <= 8) {
        // Index 5 is the plain colour's table entry; it stays unless one of the five pattern
        // colours matches.
        value = 5;
        for (std::uint32_t i = 0; i < 5; ++i)
          if (kColors[i] == rgb) value = i;
      }
      Put(*b, x, y, value);
    }
  return b;
}

}  // namespace

win32::PixelBufferPtr PatternBitmap(int bits, int width, int height) {
  return Bitmap(bits, width, height, [](int x, int y, std::uint32_t) { return ColorOfTexel(x, y); }, 0);
}

win32::PixelBufferPtr PlainBitmap(int width, int height, std::uint32_t rgb) {
  return Bitmap(24, width, height, [](int, int, std::uint32_t plain) { return plain; }, rgb);
}

DDPIXELFORMAT FormatOf(IDirectDrawSurface4* surface) {
  DDPIXELFORMAT pf{};
  pf.dwSize = sizeof pf;
  EXPECT_EQ(surface->GetPixelFormat(&pf), DD_OK);
  return pf;
}

std::uint32_t RawTexel(IDirectDrawSurface4* surface, int x, int y) { return duopanel::test::RawPixelAt(surface, x, y); }

std::uint32_t TexelColor(IDirectDrawSurface4* surface, int x, int y) {
  const DDPIXELFORMAT pf = FormatOf(surface);
  const std::uint32_t raw = RawTexel(surface, x, y);
  if (pf.dwFlags & DDPF_PALETTEINDEXED8) {
    IDirectDrawPalette* palette = nullptr;
    // This value has bits above the low 24, so it cannot equal a real colour and a missing palette
    // fails the comparison.
    if (surface->GetPalette(&palette) != DD_OK || palette == nullptr) return 0xDEADBEEF;
    PALETTEENTRY entry{};
    palette->GetEntries(0, raw & 0xFF, 1, &entry);
    palette->Release();
    return (std::uint32_t{entry.peRed} << 16) | (std::uint32_t{entry.peGreen} << 8) | entry.peBlue;
  }
  return (Channel(raw, pf.dwRBitMask) << 16) | (Channel(raw, pf.dwGBitMask) << 8) | Channel(raw, pf.dwBBitMask);
}

DDPIXELFORMAT NamedFormat(const char* name) {
  d3d::OfferedFormats formats;
  EXPECT_TRUE(d3d::ApplyTextureFormatSetting(name, &formats)) << name;
  // The name goes through the same parser as the device setting; an unknown one gives an empty
  // format besides the failure.
  return formats.rgb.textures.empty() ? DDPIXELFORMAT{} : formats.rgb.textures.front();
}

bool Near(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
      return false;
  return true;
}

void TextureTest::SetUp() {
  ImmediateDeviceTest::SetUp();
  // Remembered before the change below, or TearDown would have nowhere to return to.
  previousDir_ = std::filesystem::current_path();
  dir_ = duopanel::test::ScratchDir();
  std::filesystem::current_path(dir_);
  win32::ClearDebugOutput();
}

void TextureTest::TearDown() {
  std::filesystem::current_path(previousDir_);
  ImmediateDeviceTest::TearDown();
}

void TextureTest::WriteBitmap(const std::string& name, const win32::PixelBuffer& pixels) {
  // An ASSERT here ends only this helper; the calling test runs on and fails later without its
  // file.
  ASSERT_TRUE(win32::WriteBmpFile(dir_ / name, pixels).ok()) << name;
}

std::string TextureTest::TakeTrace() {
  std::string text = win32::DebugOutputText();
  win32::ClearDebugOutput();
  return text;
}

}  // namespace scene_test
