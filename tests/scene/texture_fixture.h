// What the texture, material and user-visual tests share: an immediate-mode
// device, a private working folder (textures open plain relative names, as
// the system does) with bitmap files written into it, and readers of texels.
#pragma once

#include <scene/d3d_texture.h>
#include <win32/bmp.h>
#include <win32/debug.h>

#include <gtest/gtest.h>

#include "immediate_device.h"
#include "scratch_dir.h"

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace scene_test {

using duopanel::test::DeviceKind;

// The colours of the test bitmaps: texel (x, y) has kColors[(x + 2y) % 5].
inline constexpr std::uint32_t kColors[5] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x808080};

inline std::uint32_t ColorOfTexel(int x, int y) { return kColors[(x + 2 * y) % 5]; }

// A bitmap of `bits` (4, 8, 24 or 32) in the pattern above, or of one colour.
win32::PixelBufferPtr PatternBitmap(int bits, int width, int height);
win32::PixelBufferPtr PlainBitmap(int width, int height, std::uint32_t rgb);

// 0x00RRGGBB of a texel of a texture surface, through its masks or its
// palette; the raw value for alpha formats by RawTexel.
std::uint32_t TexelColor(IDirectDrawSurface4* surface, int x, int y);
std::uint32_t RawTexel(IDirectDrawSurface4* surface, int x, int y);
DDPIXELFORMAT FormatOf(IDirectDrawSurface4* surface);
// The offered texture format of that name ("P8", "X8R8G8B8", ...).
DDPIXELFORMAT NamedFormat(const char* name);
// Whether two colours differ by at most `tolerance` in each channel.
bool Near(std::uint32_t a, std::uint32_t b, int tolerance);

class TextureTest : public duopanel::test::ImmediateDeviceTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes `pixels` as the bitmap file `name` in the working folder.
  void WriteBitmap(const std::string& name, const win32::PixelBuffer& pixels);
  // The debugger text written since the last call (or the test's start).
  std::string TakeTrace();

  std::filesystem::path dir_;
  std::filesystem::path previousDir_;
};

}  // namespace scene_test
