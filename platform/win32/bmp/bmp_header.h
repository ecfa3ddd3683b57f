// The headers of a .bmp file, read and checked.
//
// Whatever header record a file uses, it comes out of here as one BmpHeader
// whose numbers have all been checked against each other, against the file's
// length and against the reader's limits, so that the pixel decoders can
// trust every size and offset in it.
#pragma once

#include <win32/bmp.h>

#include "bit_masks.h"
#include "byte_reader.h"

#include <cstdint>

namespace win32::bmp {

inline constexpr std::uint32_t kFileHeaderSize = 14;

// The widest or tallest bitmap read or written whatever the caller's limits,
// so that a row's bit count always fits in an int.
inline constexpr int kLargestDimension = 1 << 24;

// Compression values beyond the four that types.h names.
inline constexpr std::uint32_t kCompressionJpeg = 4;
inline constexpr std::uint32_t kCompressionPng = 5;
inline constexpr std::uint32_t kCompressionAlphaBitFields = 6;  // four masks after a 40-byte header

struct BmpHeader {
  BmpFileInfo info;          // as the file states it
  int width = 0;             // > 0
  int height = 0;            // > 0; info.topDown tells the row order
  ChannelMasks masks;        // for 16 and 32 bits
  bool bitFields = false;    // masks came from the file (BI_BITFIELDS)

  // The colour table: `colorCount` entries of `colorEntrySize` bytes (3 for
  // the core header's RGBTRIPLEs, 4 otherwise), all inside the file.
  std::uint64_t colorTableOffset = 0;
  int colorCount = 0;
  int colorEntrySize = 4;

  // Where the pixels start (bfOffBits, or right after the colour table when
  // that field is 0) and how many bytes follow in the file.
  std::uint64_t pixelOffset = 0;
  std::uint64_t pixelBytesAvailable = 0;
};

BmpResult<BmpHeader> ReadBmpHeader(const ByteReader& file, const BmpLimits& limits);

}  // namespace win32::bmp
