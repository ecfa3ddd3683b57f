// duopanel-deftexture FILE: writes the default object texture, a 256 x 256
// 24-bit bitmap of light and mid grey squares (32 pixels each) with a dark
// seam between them, so that a textured object shows its texture
// coordinates at a glance.
#include <win32/bmp.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kSize = 256;
constexpr int kSquare = 32;

void Paint(win32::PixelBuffer& pixels) {
  for (int y = 0; y < kSize; ++y) {
    std::uint8_t* row = pixels.Row(y);
    for (int x = 0; x < kSize; ++x) {
      const bool seam = x % kSquare == 0 || y % kSquare == 0;
      const bool light = ((x / kSquare) + (y / kSquare)) % 2 == 0;
      const std::uint8_t grey = seam ? 96 : light ? 224 : 168;
      row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = grey;  // blue, green, red
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::strcmp(argv[1], "--help") == 0) {
    std::fprintf(stderr, "usage: duopanel-deftexture FILE\n  writes the 256 x 256 default texture to FILE\n");
    return argc == 2 ? 0 : 2;
  }
  auto pixels = win32::PixelBuffer::Create(kSize, kSize, win32::PixelFormat::Rgb24(), true);
  Paint(*pixels);
  const win32::BmpStatus written = win32::WriteBmpFile(argv[1], *pixels);
  if (!written) {
    std::fprintf(stderr, "duopanel-deftexture: %s\n", written.error().c_str());
    return 1;
  }
  return 0;
}
