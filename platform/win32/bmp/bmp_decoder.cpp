// DecodeBmp: from the checked header to a filled PixelBuffer.
#include "bit_masks.h"
#include "bmp_header.h"
#include "byte_reader.h"
#include "rle_decoder.h"

#include <win32/bmp.h>

#include <cstring>
#include <new>

namespace win32 {
namespace {

using bmp::BmpHeader;
using bmp::ByteReader;

PixelFormat DecodedFormat(const BmpHeader& header) {
  const int bits = header.info.bitCount;
  if (bits <= 8) return PixelFormat::Indexed(bits);
  if (bits == 16) return {16, header.masks.red, header.masks.green, header.masks.blue};
  if (bits == 24) return PixelFormat::Rgb24();
  return PixelFormat::Rgb32();
}

// Row `fileRow` of the file (0 is the first stored) in the buffer.
std::uint8_t* BufferRow(PixelBuffer& pixels, const BmpHeader& header, int fileRow) {
  return pixels.Row(header.info.topDown ? fileRow : pixels.height - 1 - fileRow);
}

void ReadColorTable(const ByteReader& file, const BmpHeader& header, PixelBuffer& pixels) {
  for (int i = 0; i < header.colorCount; ++i) {
    const std::uint64_t at = header.colorTableOffset + std::uint64_t{static_cast<unsigned>(i)} * header.colorEntrySize;
    // Both RGBTRIPLE and RGBQUAD store blue, green, red; the fourth byte is reserved.
    pixels.colorTable[i] = RGBQUAD{*file.U8(at), *file.U8(at + 1), *file.U8(at + 2), 0};
  }
}

// Rows whose bytes the buffer keeps as they are. For 1 and 4 bits the bits
// past the last pixel are cleared, so that equal pictures have equal memory.
void CopyRows(const ByteReader& file, const BmpHeader& header, PixelBuffer& pixels) {
  const int bits = header.info.bitCount;
  const std::size_t rowBytes = (static_cast<std::size_t>(header.width) * bits + 7) / 8;
  const std::size_t fileStride = static_cast<std::size_t>(DibStride(header.width, bits));
  const int usedBitsInLastByte = static_cast<int>((static_cast<std::size_t>(header.width) * bits) % 8);
  const std::uint8_t lastByteMask =
      usedBitsInLastByte == 0 ? 0xFF : static_cast<std::uint8_t>(0xFF00 >> usedBitsInLastByte);
  for (int r = 0; r < header.height; ++r) {
    std::uint8_t* row = BufferRow(pixels, header, r);
    std::memcpy(row, file.Slice(header.pixelOffset + r * fileStride, rowBytes).data(), rowBytes);
    row[rowBytes - 1] &= lastByteMask;
  }
}

// 32-bit pixels with their own masks, rewritten into the buffer's standard
// layout with alpha (or 0) in the top byte.
void ConvertBitFields32(const ByteReader& file, const BmpHeader& header, PixelBuffer& pixels) {
  const bmp::ChannelReader red(header.masks.red), green(header.masks.green), blue(header.masks.blue),
      alpha(header.masks.alpha);
  const std::size_t fileStride = static_cast<std::size_t>(header.width) * 4;
  for (int r = 0; r < header.height; ++r) {
    const std::uint8_t* source = file.Slice(header.pixelOffset + r * fileStride, fileStride).data();
    std::uint8_t* row = BufferRow(pixels, header, r);
    for (int x = 0; x < header.width; ++x, source += 4, row += 4) {
      const std::uint32_t pixel = static_cast<std::uint32_t>(source[0]) | static_cast<std::uint32_t>(source[1]) << 8 |
                                  static_cast<std::uint32_t>(source[2]) << 16 |
                                  static_cast<std::uint32_t>(source[3]) << 24;
      row[0] = blue.Read(pixel);
      row[1] = green.Read(pixel);
      row[2] = red.Read(pixel);
      row[3] = alpha.Read(pixel);
    }
  }
}

BmpStatus DecodePixels(const ByteReader& file, const BmpHeader& header, PixelBuffer& pixels) {
  const std::uint32_t compression = header.info.compression;
  if (compression == BI_RLE8 || compression == BI_RLE4)
    return bmp::DecodeRle(file.Slice(header.pixelOffset, header.pixelBytesAvailable), pixels);
  if (header.info.bitCount == 32 && header.bitFields)
    ConvertBitFields32(file, header, pixels);
  else
    CopyRows(file, header, pixels);
  return {};
}

}  // namespace

BmpResult<BmpImage> DecodeBmp(std::span<const std::uint8_t> bytes, const BmpLimits& limits) {
  const ByteReader file(bytes);
  auto header = bmp::ReadBmpHeader(file, limits);
  if (!header) return BmpError{header.error()};

  BmpImage image;
  image.info = header->info;
  try {
    image.pixels = PixelBuffer::Create(header->width, header->height, DecodedFormat(*header), !header->info.topDown);
  } catch (const std::bad_alloc&) {
    return BmpError{"not enough memory for the bitmap's pixels"};
  }
  if (header->info.bitCount <= 8) ReadColorTable(file, *header, *image.pixels);
  if (auto status = DecodePixels(file, *header, *image.pixels); !status) return BmpError{status.error()};
  return image;
}

}  // namespace win32
