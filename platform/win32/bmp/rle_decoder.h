// Run-length encoded pixels (BI_RLE8 and BI_RLE4).
#pragma once

#include <win32/bmp.h>

#include <cstdint>
#include <span>

namespace win32::bmp {

// Decodes the RLE8 (bitCount 8) or RLE4 (bitCount 4) stream `data` into
// `pixels`, a zeroed indexed buffer of the same bit count whose row 0 is the
// top. Pixels the stream skips stay 0. A run that would leave the bitmap, or a
// stream that ends before its end-of-bitmap mark, is an error.
BmpStatus DecodeRle(std::span<const std::uint8_t> data, PixelBuffer& pixels);

}  // namespace win32::bmp
