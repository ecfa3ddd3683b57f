// make_package_bitmaps OUT.cpp: draws the package's bitmap resources and
// writes them, as .bmp files in byte arrays, into a C++ source file.
// make_package_bitmaps --default-texture OUT.bmp: writes the default object
// texture "deftxtr256.bmp", which is a file beside the programs, not a
// resource.
//
//   SKY_BMP     256 x 256, 24 bits: a sky from pale haze at the top rows (the
//               dome's horizon) to deep blue, with soft clouds
//   GROUND_BMP  256 x 256, 24 bits: grass and earth in patches
//   TD3PANEL    24 x 24, 16 colours: two overlapping screens, red and cyan,
//               the component's picture
//   deftxtr256  256 x 256, 24 bits: light grey tiles with darker joints
//
// The pictures come from a fixed seed, so every build makes the same bytes.
#include <win32/bmp.h>
#include <win32/pixel_buffer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

using win32::PixelBuffer;
using win32::PixelFormat;

// Smooth value noise on a wrapping lattice, so the pictures tile around the
// dome without a seam.
class Noise {
 public:
  explicit Noise(std::uint32_t seed, int cells) : cells_(cells), values_(static_cast<std::size_t>(cells * cells)) {
    for (float& v : values_) {
      seed = seed * 1664525u + 1013904223u;
      v = static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    }
  }
  // At (u, v) in [0, 1).
  float At(float u, float v) const {
    const float x = u * cells_, y = v * cells_;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = Smooth(x - x0), fy = Smooth(y - y0);
    const float a = Value(x0, y0), b = Value(x0 + 1, y0), c = Value(x0, y0 + 1), d = Value(x0 + 1, y0 + 1);
    return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy;
  }

 private:
  static float Smooth(float t) { return t * t * (3 - 2 * t); }
  float Value(int x, int y) const {
    x = ((x % cells_) + cells_) % cells_;
    y = ((y % cells_) + cells_) % cells_;
    return values_[static_cast<std::size_t>(y * cells_ + x)];
  }
  int cells_;
  std::vector<float> values_;
};

float Octaves(const Noise& coarse, const Noise& fine, const Noise& finest, float u, float v) {
  return 0.55f * coarse.At(u, v) + 0.3f * fine.At(u, v) + 0.15f * finest.At(u, v);
}

std::uint8_t Byte(float value) { return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f)); }

void Put24(PixelBuffer& pixels, int x, int y, float r, float g, float b) {
  std::uint8_t* p = pixels.Row(y) + x * 3;
  p[0] = Byte(b), p[1] = Byte(g), p[2] = Byte(r);
}

std::shared_ptr<PixelBuffer> Sky() {
  auto pixels = PixelBuffer::Create(256, 256, PixelFormat::Rgb24(), true);
  const Noise coarse(7, 4), fine(11, 8), finest(13, 16);
  for (int y = 0; y < 256; ++y) {
    const float height = y / 255.0f;  // 0 at the horizon
    for (int x = 0; x < 256; ++x) {
      const float u = x / 256.0f, v = y / 256.0f;
      // Clouds thin out towards the top of the dome.
      const float cloud = std::clamp((Octaves(coarse, fine, finest, u, v) - 0.52f) * 3.0f, 0.0f, 1.0f) *
                          (1.0f - 0.6f * height);
      const float r = 190 - 150 * height, g = 215 - 110 * height, b = 245 - 40 * height;
      Put24(*pixels, x, y, r + (250 - r) * cloud, g + (250 - g) * cloud, b + (252 - b) * cloud);
    }
  }
  return pixels;
}

std::shared_ptr<PixelBuffer> Ground() {
  auto pixels = PixelBuffer::Create(256, 256, PixelFormat::Rgb24(), true);
  const Noise coarse(17, 4), fine(19, 16), finest(23, 64);
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      const float u = x / 256.0f, v = y / 256.0f;
      const float patch = coarse.At(u, v);
      const float grain = 0.6f * fine.At(u, v) + 0.4f * finest.At(u, v);
      const float earth = std::clamp((patch - 0.55f) * 4.0f, 0.0f, 1.0f);
      const float r = (70 + 40 * grain) * (1 - earth) + (120 + 40 * grain) * earth;
      const float g = (120 + 60 * grain) * (1 - earth) + (95 + 30 * grain) * earth;
      const float b = (40 + 20 * grain) * (1 - earth) + (60 + 20 * grain) * earth;
      Put24(*pixels, x, y, r, g, b);
    }
  }
  return pixels;
}

// The 16 colours of the classic palette, in its order.
constexpr RGBQUAD kSixteenColors[16] = {
    {0, 0, 0, 0},       {0, 0, 128, 0},   {0, 128, 0, 0},   {0, 128, 128, 0},
    {128, 0, 0, 0},     {128, 0, 128, 0}, {128, 128, 0, 0}, {192, 192, 192, 0},
    {128, 128, 128, 0}, {0, 0, 255, 0},   {0, 255, 0, 0},   {0, 255, 255, 0},
    {255, 0, 0, 0},     {255, 0, 255, 0}, {255, 255, 0, 0}, {255, 255, 255, 0}};
enum : std::uint8_t { kBlack = 0, kGray = 8, kSilver = 7, kRed = 9, kCyan = 14, kWhite = 15 };

void Put4(PixelBuffer& pixels, int x, int y, std::uint8_t index) {
  std::uint8_t& byte = pixels.Row(y)[x / 2];
  byte = (x % 2 == 0) ? static_cast<std::uint8_t>((byte & 0x0F) | (index << 4))
                      : static_cast<std::uint8_t>((byte & 0xF0) | index);
}

std::shared_ptr<PixelBuffer> ComponentPicture() {
  auto pixels = PixelBuffer::Create(24, 24, PixelFormat::Indexed(4), true);
  std::copy(std::begin(kSixteenColors), std::end(kSixteenColors), pixels->colorTable.begin());
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) Put4(*pixels, x, y, kSilver);
  // Two screens, the right eye's behind and offset from the left eye's.
  const auto screen = [&](int left, int top, std::uint8_t face) {
    for (int y = top; y < top + 12; ++y)
      for (int x = left; x < left + 15; ++x) {
        const bool edge = y == top || y == top + 11 || x == left || x == left + 14;
        Put4(*pixels, x, y, edge ? std::uint8_t{kBlack} : face);
      }
  };
  screen(7, 4, kCyan);
  screen(2, 8, kRed);
  for (int x = 6; x < 13; ++x) Put4(*pixels, x, 21, kGray);  // the stand
  Put4(*pixels, 9, 20, kGray);
  Put4(*pixels, 4, 10, kWhite);
  return pixels;
}

std::shared_ptr<PixelBuffer> DefaultTexture() {
  auto pixels = PixelBuffer::Create(256, 256, PixelFormat::Rgb24(), true);
  const Noise grain(29, 32);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const bool joint = x % 32 < 2 || y % 32 < 2;
      const float shade = (joint ? 150 : 205) + 30 * grain.At(x / 256.0f, y / 256.0f);
      Put24(*pixels, x, y, shade, shade, shade);
    }
  return pixels;
}

bool WriteArray(std::ostream& out, const std::string& symbol, const PixelBuffer& pixels) {
  const auto bytes = win32::EncodeBmp(pixels);
  if (!bytes) return false;
  out << "const std::uint8_t " << symbol << "[] = {";
  for (std::size_t i = 0; i < bytes->size(); ++i) {
    if (i % 16 == 0) out << "\n   ";
    char hex[8];
    std::snprintf(hex, sizeof hex, " 0x%02x,", (*bytes)[i]);
    out << hex;
  }
  out << "\n};\n\n";
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--default-texture") {
    if (!win32::WriteBmpFile(argv[2], *DefaultTexture())) {
      std::cerr << "make_package_bitmaps: cannot write " << argv[2] << "\n";
      return 1;
    }
    return 0;
  }
  if (argc != 2) {
    std::cerr << "usage: make_package_bitmaps OUT.cpp | --default-texture OUT.bmp\n";
    return 2;
  }
  const std::string target = argv[1];
  const std::string temporary = target + ".tmp";
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << "// Generated by make_package_bitmaps; do not edit.\n"
           "#include <package/resources/package_bitmaps.h>\n\n"
           "namespace duopanel {\nnamespace {\n\n";
    if (!WriteArray(out, "kSky", *Sky()) || !WriteArray(out, "kGround", *Ground()) ||
        !WriteArray(out, "kComponent", *ComponentPicture())) {
      std::cerr << "make_package_bitmaps: a picture could not be encoded\n";
      return 1;
    }
    out << "const PackageBitmap kBitmaps[] = {\n"
           "    {\"SKY_BMP\", kSky},\n    {\"GROUND_BMP\", kGround},\n    {\"TD3PANEL\", kComponent}};\n\n"
           "}  // namespace\n\n"
           "std::span<const PackageBitmap> PackageBitmaps() { return kBitmaps; }\n\n"
           "}  // namespace duopanel\n";
    if (!out) {
      std::cerr << "make_package_bitmaps: cannot write " << temporary << "\n";
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), target.c_str()) != 0) {
    std::cerr << "make_package_bitmaps: cannot write " << target << "\n";
    return 1;
  }
  return 0;
}
