/*
 * Translates DDPIXELFORMAT requests into a SurfaceFormat, which pairs the description reported to
 * programs with the buffer layout that stores the pixels, and translates buffer layouts back.
 * FormatFromDescription sorts a request into depth, indexed or RGB and hands it to the helper for
 * that kind, which returns nothing when surfaces cannot have it. Descriptions are built afresh
 * rather than copied from the request, so flags and fields that were accepted but not used do not
 * show up in the result.
 */
#include "pixel_formats.h"

#include <bit>

namespace ddraw {
namespace {

constexpr DWORD kIndexedFlags =
    DDPF_PALETTEINDEXED1 | DDPF_PALETTEINDEXED2 | DDPF_PALETTEINDEXED4 | DDPF_PALETTEINDEXED8;

// A mask is one run of set bits, inside the pixel, overlapping no other.
bool MasksAreSound(int bitCount, std::initializer_list<std::uint32_t> masks, bool colorMasksRequired) {
  std::uint32_t seen = 0;
  int index = 0;
  for (std::uint32_t mask : masks) {
    // The first three masks are the colours and may have to be present; the alpha mask after them
    // may be zero.
    const bool isColor = index++ < 3;
    if (mask == 0) {
      if (isColor && colorMasksRequired) return false;
      continue;
    }
    if ((mask & ~PixelMask(bitCount)) != 0 || (mask & seen) != 0) return false;
    // A single run shifted down to bit 0 is one less than a power of two: 0x07E0 becomes 0x3F, and
    // 0x3F & 0x40 is 0. A mask with a gap such as 0x0A00 becomes 5, and 5 & 6 is 4, so it is
    // refused.
    const std::uint32_t shifted = mask >> std::countr_zero(mask);
    if ((shifted & (shifted + 1)) != 0) return false;  // not one run
    seen |= mask;
  }
  return true;
}

DDPIXELFORMAT Described(DWORD flags, int bits, std::uint32_t r, std::uint32_t g, std::uint32_t b,
                        std::uint32_t a = 0) {
  DDPIXELFORMAT pf{};
  pf.dwSize = sizeof(DDPIXELFORMAT);
  pf.dwFlags = flags;
  pf.dwRGBBitCount = static_cast<DWORD>(bits);
  pf.dwRBitMask = r;
  pf.dwGBitMask = g;
  pf.dwBBitMask = b;
  pf.dwRGBAlphaBitMask = a;
  return pf;
}

std::optional<SurfaceFormat> IndexedFormat(const DDPIXELFORMAT& pf) {
  int bits = 0;
  if (pf.dwFlags & DDPF_PALETTEINDEXED8) bits = 8;
  else if (pf.dwFlags & DDPF_PALETTEINDEXED4) bits = 4;
  else if (pf.dwFlags & DDPF_PALETTEINDEXED1) bits = 1;
  else return std::nullopt;  // 2-bit surfaces are not offered
  // The chain above stops at the first flag it finds, so a request that names two index sizes is
  // caught here.
  if (std::popcount(pf.dwFlags & kIndexedFlags) != 1) return std::nullopt;
  // A bit count of zero counts as not given, and the flag alone decides the size.
  if (pf.dwRGBBitCount != 0 && pf.dwRGBBitCount != static_cast<DWORD>(bits)) return std::nullopt;
  const DWORD indexFlag = pf.dwFlags & kIndexedFlags;
  return SurfaceFormat{Described(DDPF_RGB | indexFlag, bits, 0, 0, 0), win32::PixelFormat::Indexed(bits), false};
}

std::optional<SurfaceFormat> RgbFormat(const DDPIXELFORMAT& pf) {
  const int bits = static_cast<int>(pf.dwRGBBitCount);
  const bool alpha = (pf.dwFlags & DDPF_ALPHAPIXELS) != 0;
  const std::uint32_t alphaMask = alpha ? pf.dwRGBAlphaBitMask : 0;
  // Claiming alpha without a mask for it is refused; a mask without the flag is ignored.
  if (alpha && alphaMask == 0) return std::nullopt;
  switch (bits) {
    case 16:
    case 32:
      if (!MasksAreSound(bits, {pf.dwRBitMask, pf.dwGBitMask, pf.dwBBitMask, alphaMask}, true))
        return std::nullopt;
      break;
    // At 24 bits just one layout is accepted, with blue in the lowest byte, and no alpha.
    case 24:
      if (alpha || pf.dwRBitMask != 0xFF0000 || pf.dwGBitMask != 0xFF00 || pf.dwBBitMask != 0xFF)
        return std::nullopt;
      break;
    default:
      return std::nullopt;
  }
  const DWORD flags = DDPF_RGB | (alpha ? DDPF_ALPHAPIXELS : 0);
  // The alpha mask goes into the description only; the stored layout gets the three colour masks.
  return SurfaceFormat{Described(flags, bits, pf.dwRBitMask, pf.dwGBitMask, pf.dwBBitMask, alphaMask),
                       win32::PixelFormat{bits, pf.dwRBitMask, pf.dwGBitMask, pf.dwBBitMask}, false};
}

}  // namespace

std::uint32_t PixelMask(int bitCount) {
  // Shifting a 32-bit value by 32 is undefined in C++, so full width is handled apart. For 16 bits
  // the result is 0xFFFF.
  return bitCount >= 32 ? 0xFFFFFFFFu : ((std::uint32_t{1} << bitCount) - 1);
}

std::optional<SurfaceFormat> ZBufferFormat(int bitDepth) {
  if (bitDepth != 16 && bitDepth != 24 && bitDepth != 32) return std::nullopt;
  SurfaceFormat format;
  format.described.dwSize = sizeof(DDPIXELFORMAT);
  format.described.dwFlags = DDPF_ZBUFFER;
  format.described.dwZBufferBitDepth = static_cast<DWORD>(bitDepth);
  format.described.dwZBitMask = PixelMask(bitDepth);
  format.stored = win32::PixelFormat{bitDepth == 16 ? 16 : 32, 0, 0, 0};
  format.isZBuffer = true;
  return format;
}

std::optional<SurfaceFormat> FormatFromDescription(const DDPIXELFORMAT& pf, bool zBuffer) {
  if (pf.dwSize != sizeof(DDPIXELFORMAT)) return std::nullopt;
  if (zBuffer) {
    if (pf.dwFlags != DDPF_ZBUFFER) return std::nullopt;  // no stencil, no other bits
    auto format = ZBufferFormat(static_cast<int>(pf.dwZBufferBitDepth));
    // A zero mask means the caller left it open. Otherwise it must match the depth exactly, for
    // example 0xFFFFFF for 24 bits.
    if (format && pf.dwZBitMask != 0 && pf.dwZBitMask != format->described.dwZBitMask) return std::nullopt;
    return format;
  }
  constexpr DWORD kUnsupported = DDPF_FOURCC | DDPF_YUV | DDPF_ZBUFFER | DDPF_ALPHA | DDPF_COMPRESSED |
                                 DDPF_RGBTOYUV | DDPF_ZPIXELS | DDPF_STENCILBUFFER | DDPF_LUMINANCE |
                                 DDPF_BUMPLUMINANCE | DDPF_BUMPDUDV | DDPF_PALETTEINDEXEDTO8 |
                                 DDPF_ALPHAPREMULT;
  // This comes before the indexed and RGB checks, because a request may combine one of these flags
  // with DDPF_RGB and would otherwise be taken for plain RGB.
  if (pf.dwFlags & kUnsupported) return std::nullopt;
  if (pf.dwFlags & kIndexedFlags) return IndexedFormat(pf);
  if (!(pf.dwFlags & DDPF_RGB)) return std::nullopt;
  return RgbFormat(pf);
}

SurfaceFormat FormatOfBuffer(const win32::PixelFormat& stored) {
  if (stored.IsIndexed()) {
    const DWORD flag = stored.bitCount == 8 ? DDPF_PALETTEINDEXED8
                       : stored.bitCount == 4 ? DDPF_PALETTEINDEXED4
                                              : DDPF_PALETTEINDEXED1;
    return SurfaceFormat{Described(DDPF_RGB | flag, stored.bitCount, 0, 0, 0), stored, false};
  }
  return SurfaceFormat{Described(DDPF_RGB, stored.bitCount, stored.redMask, stored.greenMask, stored.blueMask),
                       stored, false};
}

}  // namespace ddraw
