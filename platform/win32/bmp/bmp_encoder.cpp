// EncodeBmp: a PixelBuffer written out as a bottom-up .bmp file.
#include "bit_masks.h"
#include "bmp_header.h"
#include "byte_writer.h"
#include "message.h"

#include <win32/bmp.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

namespace win32 {
namespace {

using bmp::ByteWriter;
using bmp::ChannelMasks;
using bmp::Message;

constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kV5HeaderSize = 124;
constexpr std::uint32_t kColorSpaceSrgb = 0x73524742;  // 'sRGB'
constexpr std::uint32_t kIntentImages = 4;             // LCS_GM_IMAGES: keep the picture's look

BmpError Fail(std::string message) { return BmpError{std::move(message)}; }

// How the buffer goes into the file.
struct Layout {
  std::uint32_t headerSize = kInfoHeaderSize;
  std::uint32_t compression = BI_RGB;
  ChannelMasks masks;           // written for BI_BITFIELDS
  std::uint32_t keptBits = ~0u;  // bits of a 16/32-bit pixel that are written; the rest become 0
  int colorCount = 0;
  // 0 stands for the full 2^bits entries.
  std::uint32_t colorsUsedField = 0;
};

// Picks the smallest description that keeps the pixels' meaning: palette, plain BI_RGB, masks
// after the 40-byte header, or a V5 header for alpha. Encode computes its offsets from this
// result, so the writers below must follow it exactly.
BmpResult<Layout> ChooseLayout(const PixelBuffer& pixels, const BmpWriteOptions& options) {
  const PixelFormat& format = pixels.format;
  const int bits = format.bitCount;
  Layout layout;
  switch (bits) {
    case 1:
    case 4:
    case 8: {
      const int full = 1 << bits;
      // Entries that no pixel of this depth can index are left out: a 4-bit bitmap writes at most
      // 16.
      layout.colorCount = static_cast<int>(std::min<std::size_t>(pixels.colorTable.size(), full));
      if (layout.colorCount == 0) return Fail("an indexed bitmap needs a colour table");
      // A full table is recorded as 0, so 8-bit pixels with 256 colours store 0 and with 10
      // colours store 10.
      layout.colorsUsedField = layout.colorCount == full ? 0 : layout.colorCount;
      return layout;
    }
    case 24:
      return layout;
    case 16:
    case 32: {
      layout.masks = {format.redMask, format.greenMask, format.blueMask, 0};
      // Alpha takes the top byte, so a format whose colour masks already use those bits is refused
      // as overlapping. At 16 bits the alpha option has no effect.
      if (bits == 32 && options.alpha) layout.masks.alpha = 0xFF000000u;
      if (auto problem = bmp::CheckMasks(layout.masks, bits); !problem.empty())
        return Fail("the pixel format cannot be written: " + problem);
      layout.keptBits = layout.masks.red | layout.masks.green | layout.masks.blue | layout.masks.alpha;
      // BI_RGB carries no masks and implies 5-5-5 at 16 bits and 8-8-8 at 32. Any other
      // arrangement must spell its masks out, or readers would mix up the colours.
      const bool standard = format == (bits == 16 ? PixelFormat::Rgb555() : PixelFormat::Rgb32());
      if (layout.masks.alpha != 0) {
        // The 40-byte header has no place for an alpha mask.
        layout.headerSize = kV5HeaderSize;
        layout.compression = BI_BITFIELDS;
      } else if (!standard) {
        layout.compression = BI_BITFIELDS;
      }
      return layout;
    }
    default:
      return Fail(Message("cannot write a bitmap of ", bits, " bits per pixel"));
  }
}

// Writes 14 bytes in the order the format fixes; both sizes must be known beforehand, since
// nothing is patched later.
void WriteFileHeader(ByteWriter& out, std::uint32_t fileSize, std::uint32_t pixelOffset) {
  out.U8('B');
  out.U8('M');
  out.U32(fileSize);
  out.U16(0);
  out.U16(0);
  out.U32(pixelOffset);
}

void WriteBitmapHeader(ByteWriter& out, const PixelBuffer& pixels, const Layout& layout, std::uint32_t imageSize) {
  out.U32(layout.headerSize);
  out.I32(pixels.width);
  out.I32(pixels.height);  // positive: bottom-up
  out.U16(1);
  out.U16(static_cast<std::uint16_t>(pixels.format.bitCount));
  out.U32(layout.compression);
  out.U32(imageSize);
  out.I32(0);  // no resolution recorded
  out.I32(0);
  out.U32(layout.colorsUsedField);
  out.U32(0);  // every colour is important
  // The masks are part of the V5 header itself but follow the 40-byte one. Only the second case
  // adds bytes beyond headerSize, which Encode counts as maskBytes.
  if (layout.headerSize == kV5HeaderSize) {
    out.U32(layout.masks.red);
    out.U32(layout.masks.green);
    out.U32(layout.masks.blue);
    out.U32(layout.masks.alpha);
    out.U32(kColorSpaceSrgb);
    out.Zeros(36 + 12);  // end points and gamma, unused for sRGB
    out.U32(kIntentImages);
    out.U32(0);  // no profile
    out.U32(0);
    out.U32(0);  // reserved
  } else if (layout.compression == BI_BITFIELDS) {
    out.U32(layout.masks.red);
    out.U32(layout.masks.green);
    out.U32(layout.masks.blue);
  }
}

// Each entry takes four bytes, blue first, matching the 4 * colorCount in Encode's pixel offset.
void WriteColorTable(ByteWriter& out, const PixelBuffer& pixels, const Layout& layout) {
  for (int i = 0; i < layout.colorCount; ++i) {
    const RGBQUAD& color = pixels.colorTable[i];
    out.U8(color.rgbBlue);
    out.U8(color.rgbGreen);
    out.U8(color.rgbRed);
    out.U8(0);
  }
}

// Clears the bits of 16- or 32-bit pixels that no mask names.
void KeepMaskedBits(std::uint8_t* row, int width, int bytesPerPixel, std::uint32_t keptBits) {
  // Pixels are stored low byte first, so byte b is masked with bits 8b and up. With 5-5-5,
  // keptBits is 0x7FFF: the first byte is kept whole and the second loses its top bit.
  for (int x = 0; x < width; ++x, row += bytesPerPixel)
    for (int b = 0; b < bytesPerPixel; ++b) row[b] &= static_cast<std::uint8_t>(keptBits >> (8 * b));
}

void WriteRows(std::vector<std::uint8_t>& out, const PixelBuffer& pixels, const Layout& layout) {
  const int bits = pixels.format.bitCount;
  const std::size_t rowBytes = (static_cast<std::size_t>(pixels.width) * bits + 7) / 8;
  const std::size_t stride = static_cast<std::size_t>(DibStride(pixels.width, bits));
  const int usedBitsInLastByte = static_cast<int>((static_cast<std::size_t>(pixels.width) * bits) % 8);
  // Skips the pass when every bit is kept. Standard 32-bit pixels without alpha do need it: their
  // masks cover 0x00FFFFFF, so the unused top byte is written as 0.
  const bool masked = (bits == 16 || bits == 32) && layout.keptBits != (bits == 16 ? 0xFFFFu : ~0u);
  // Row 0 is the top of the picture and the file is bottom-up, so the last row goes first.
  for (int y = pixels.height - 1; y >= 0; --y) {
    const std::size_t at = out.size();
    // The new bytes start as 0, which supplies the padding up to the stride. The row pointer is
    // taken only afterwards, because a resize may move the storage.
    out.resize(at + stride, 0);
    std::uint8_t* row = out.data() + at;
    std::memcpy(row, pixels.Row(y), rowBytes);
    // Pixels fill a byte from its high bit. A 1-bit row 10 pixels wide uses 2 bits of its second
    // byte, and 0xFF00 >> 2 leaves the mask 0xC0.
    if (usedBitsInLastByte != 0) row[rowBytes - 1] &= static_cast<std::uint8_t>(0xFF00 >> usedBitsInLastByte);
    if (masked) KeepMaskedBits(row, pixels.width, bits / 8, layout.keptBits);
  }
}

// The caller must hold the buffer's mutex. Sizes are settled and checked before a byte is written,
// so a refused bitmap leaves no partial output.
BmpResult<std::vector<std::uint8_t>> Encode(const PixelBuffer& pixels, const BmpWriteOptions& options) {
  if (pixels.width <= 0 || pixels.height <= 0 || pixels.origin == nullptr)
    return Fail(Message("cannot write an empty bitmap (", pixels.width, " x ", pixels.height, ")"));
  if (pixels.width > bmp::kLargestDimension || pixels.height > bmp::kLargestDimension)
    return Fail(Message("a ", pixels.width, " x ", pixels.height, " bitmap is too large for a .bmp file"));
  auto layout = ChooseLayout(pixels, options);
  if (!layout) return Fail(layout.error());

  const std::uint64_t maskBytes =
      layout->headerSize == kInfoHeaderSize && layout->compression == BI_BITFIELDS ? 12 : 0;
  // With a full 8-bit palette this is 14 + 40 + 0 + 1024 = 1078.
  const std::uint64_t pixelOffset =
      bmp::kFileHeaderSize + layout->headerSize + maskBytes + 4 * static_cast<std::uint64_t>(layout->colorCount);
  // Widened before multiplying, so the product cannot overflow an int and the size check below
  // sees the true value.
  const std::uint64_t imageSize =
      static_cast<std::uint64_t>(DibStride(pixels.width, pixels.format.bitCount)) * pixels.height;
  const std::uint64_t fileSize = pixelOffset + imageSize;
  // The file stores its sizes in 32-bit fields; past this check the casts below lose nothing.
  if (fileSize > 0xFFFFFFFFu) return Fail(Message("a ", fileSize, "-byte bitmap is too large for a .bmp file"));

  std::vector<std::uint8_t> bytes;
  bytes.reserve(fileSize);
  ByteWriter out(bytes);
  WriteFileHeader(out, static_cast<std::uint32_t>(fileSize), static_cast<std::uint32_t>(pixelOffset));
  WriteBitmapHeader(out, pixels, *layout, static_cast<std::uint32_t>(imageSize));
  // The offset is already in the file header, so the headers, masks and table must add up to
  // exactly pixelOffset bytes before the rows are appended.
  WriteColorTable(out, pixels, *layout);
  WriteRows(bytes, pixels, *layout);
  return bytes;
}

}  // namespace

BmpResult<std::vector<std::uint8_t>> EncodeBmp(const PixelBuffer& pixels, const BmpWriteOptions& options) {
  // Held for the whole encoding, so that size, colour table and pixels come from one state of the
  // buffer.
  std::lock_guard lock(pixels.mutex);
  try {
    return Encode(pixels, options);
  } catch (const std::bad_alloc&) {
    return Fail("not enough memory to encode the bitmap");
  }
}

}  // namespace win32
