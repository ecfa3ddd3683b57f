/*
 * Builds a pixel format description by looking the bit depth up in a fixed table.
 */
#include "pixel_format_from_bpp.h"

namespace {

struct DepthFormat {
  int bpp;
  DWORD indexedFlag;
  DWORD red, green, blue;
};

// Indexed depths have zero masks because their pixels select palette entries; the 16-bit masks
// cover five bits each and leave the top bit unused.
constexpr DepthFormat kDepthFormats[] = {
    {1, DDPF_PALETTEINDEXED1, 0, 0, 0},
    {2, DDPF_PALETTEINDEXED2, 0, 0, 0},
    {4, DDPF_PALETTEINDEXED4, 0, 0, 0},
    {8, DDPF_PALETTEINDEXED8, 0, 0, 0},
    {16, 0, 0x7C00, 0x03E0, 0x001F},
    {24, 0, 0xFF0000, 0x00FF00, 0x0000FF},
    {32, 0, 0xFF0000, 0x00FF00, 0x0000FF},
};

}  // namespace

bool PixelFormatFromBpp(int bpp, DDPIXELFORMAT* format) {
  if (format == nullptr) return false;
  for (const DepthFormat& depth : kDepthFormats) {
    if (depth.bpp != bpp) continue;
    *format = DDPIXELFORMAT{};
    format->dwSize = sizeof(DDPIXELFORMAT);
    // Indexed depths carry both flags, while 16 bits and up have DDPF_RGB alone.
    format->dwFlags = DDPF_RGB | depth.indexedFlag;
    format->dwFourCC = 0;
    format->dwRGBBitCount = static_cast<DWORD>(bpp);
    format->dwRBitMask = depth.red;
    format->dwGBitMask = depth.green;
    format->dwBBitMask = depth.blue;
    format->dwRGBAlphaBitMask = 0;
    return true;
  }
  return false;
}
