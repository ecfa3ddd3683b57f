#include "bmp_header.h"

#include "message.h"

#include <algorithm>

namespace win32::bmp {
namespace {

// Offsets of the header fields, counted from the start of the file.
constexpr std::uint64_t kHeaderSizeAt = 14;
constexpr std::uint64_t kInfoFieldsAt = 18;  // width, the first field after the size
constexpr std::uint64_t kMasksAt = 54;       // red, green, blue, alpha masks of V2 and later

BmpError Fail(std::string message) { return BmpError{std::move(message)}; }

std::uint64_t RowBytes(std::uint64_t width, int bitCount) { return (width * bitCount + 7) / 8; }
std::uint64_t PaddedRowBytes(std::uint64_t width, int bitCount) { return (width * bitCount + 31) / 32 * 4; }

BmpResult<BmpHeaderKind> KindOfHeader(std::uint32_t size) {
  switch (size) {
    case 12: return BmpHeaderKind::Core;
    case 40: return BmpHeaderKind::Info;
    case 52: return BmpHeaderKind::V2;
    case 56: return BmpHeaderKind::V3;
    case 64: return BmpHeaderKind::Os2;
    case 108: return BmpHeaderKind::V4;
    case 124: return BmpHeaderKind::V5;
    default: return Fail(Message("unsupported bitmap header size ", size));
  }
}

bool HasMaskFields(BmpHeaderKind kind) {
  return kind == BmpHeaderKind::V2 || kind == BmpHeaderKind::V3 || kind == BmpHeaderKind::V4 ||
         kind == BmpHeaderKind::V5;
}
bool HasAlphaMaskField(BmpHeaderKind kind) { return HasMaskFields(kind) && kind != BmpHeaderKind::V2; }

// The fields every header has, in the core header's 16-bit or the info
// header's 32-bit form. The caller has checked that the header is in the file.
struct BasicFields {
  std::int64_t width = 0;
  std::int64_t height = 0;
  int planes = 0;
  int bitCount = 0;
  std::uint32_t compression = BI_RGB;
  std::uint32_t colorsUsed = 0;
};

BasicFields ReadBasicFields(const ByteReader& file, BmpHeader& header) {
  BasicFields fields;
  const std::uint64_t at = kInfoFieldsAt;
  if (header.info.header == BmpHeaderKind::Core) {
    fields.width = *file.U16(at);
    fields.height = *file.U16(at + 2);
    fields.planes = *file.U16(at + 4);
    fields.bitCount = *file.U16(at + 6);
    return fields;
  }
  fields.width = *file.I32(at);
  fields.height = *file.I32(at + 4);
  fields.planes = *file.U16(at + 8);
  fields.bitCount = *file.U16(at + 10);
  fields.compression = *file.U32(at + 12);
  fields.colorsUsed = *file.U32(at + 28);
  header.info.xPelsPerMeter = *file.I32(at + 20);
  header.info.yPelsPerMeter = *file.I32(at + 24);
  return fields;
}

BmpStatus CheckDimensions(const BasicFields& fields, const BmpLimits& limits, BmpHeader& header) {
  if (fields.planes != 1) return Fail(Message("the header gives ", fields.planes, " planes; a bitmap has 1"));
  if (fields.width <= 0) return Fail(Message("the width ", fields.width, " is not positive"));
  if (fields.height == 0) return Fail("the height is 0");
  const std::int64_t height = fields.height < 0 ? -fields.height : fields.height;
  const std::int64_t limit = std::min(limits.maxDimension, kLargestDimension);
  if (fields.width > limit || height > limit)
    return Fail(Message("the bitmap is ", fields.width, " x ", height, " pixels, beyond the limit of ",
                        limit, " on either side"));
  header.width = static_cast<int>(fields.width);
  header.height = static_cast<int>(height);
  header.info.topDown = fields.height < 0;
  return {};
}

// Bit count and compression, and whether they go together.
BmpStatus CheckPixelFormat(const BasicFields& fields, BmpHeader& header) {
  const int bits = fields.bitCount;
  std::uint32_t compression = fields.compression;
  const bool os2 = header.info.header == BmpHeaderKind::Os2;
  if (os2 && (compression == 3 || compression == 4))
    return Fail(Message("OS/2 ", compression == 3 ? "Huffman" : "RLE24", " compression is not supported"));
  if (compression == kCompressionAlphaBitFields) compression = BI_BITFIELDS;

  switch (compression) {
    case BI_RGB:
      if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return Fail(Message("unsupported bit count ", bits));
      break;
    case BI_RLE8:
    case BI_RLE4: {
      const int wanted = compression == BI_RLE8 ? 8 : 4;
      if (bits != wanted)
        return Fail(Message(compression == BI_RLE8 ? "RLE8" : "RLE4", " needs ", wanted, " bits per pixel, not ",
                            bits));
      if (header.info.topDown) return Fail("a run-length encoded bitmap cannot be top-down");
      break;
    }
    case BI_BITFIELDS:
      if (bits != 16 && bits != 32) return Fail(Message("bit field masks need 16 or 32 bits per pixel, not ", bits));
      header.bitFields = true;
      break;
    case kCompressionJpeg: return Fail("JPEG-compressed bitmaps are not supported");
    case kCompressionPng: return Fail("PNG-compressed bitmaps are not supported");
    default: return Fail(Message("unknown compression ", compression));
  }
  header.info.bitCount = bits;
  header.info.compression = compression;
  return {};
}

// Reads the masks of a bit-field file, or sets the fixed ones of BI_RGB.
// `headersEnd` grows by the masks that follow a 40-byte header.
BmpStatus ReadMasks(const ByteReader& file, std::uint32_t fileCompression, BmpHeader& header,
                    std::uint64_t& headersEnd) {
  const int bits = header.info.bitCount;
  if (bits != 16 && bits != 32) return {};
  const BmpHeaderKind kind = header.info.header;
  ChannelMasks& masks = header.masks;

  if (!header.bitFields) {
    masks = bits == 16 ? ChannelMasks{0x7C00, 0x03E0, 0x001F, 0} : ChannelMasks{0xFF0000, 0xFF00, 0xFF, 0};
    // Newer headers may name the top byte of a plain 32-bit pixel as alpha.
    if (bits == 32 && HasAlphaMaskField(kind) && *file.U32(kMasksAt + 12) == 0xFF000000u)
      masks.alpha = 0xFF000000u;
  } else {
    // V2 and later headers hold the masks; a 40-byte header is followed by
    // three of them, or four for BI_ALPHABITFIELDS.
    const bool masksFollowHeader = !HasMaskFields(kind);
    int maskCount = 3;
    if (!masksFollowHeader && HasAlphaMaskField(kind)) maskCount = 4;
    if (masksFollowHeader && fileCompression == kCompressionAlphaBitFields) maskCount = 4;
    if (!file.Has(kMasksAt, 4 * maskCount)) return Fail("the file ends inside the bit field masks");
    masks.red = *file.U32(kMasksAt);
    masks.green = *file.U32(kMasksAt + 4);
    masks.blue = *file.U32(kMasksAt + 8);
    masks.alpha = maskCount == 4 ? *file.U32(kMasksAt + 12) : 0;
    if (masksFollowHeader) headersEnd += 4 * maskCount;
    if (auto problem = CheckMasks(masks, bits); !problem.empty()) return Fail(problem);
  }
  header.info.alphaMask = masks.alpha;
  return {};
}

// Finds the colour table and the pixels. A colour table that would run into
// the pixels is cut short there: OS/2 files routinely store fewer entries than
// their bit count allows, and say so only through the pixel offset.
BmpStatus LocateColorTableAndPixels(const ByteReader& file, const BasicFields& fields, std::uint32_t offBits,
                                    std::uint64_t headersEnd, BmpHeader& header) {
  const int bits = header.info.bitCount;
  const bool core = header.info.header == BmpHeaderKind::Core;
  header.colorEntrySize = core ? 3 : 4;
  header.colorTableOffset = headersEnd;

  std::uint64_t entries = 0;  // as the header states them
  if (bits <= 8) {
    const std::uint64_t full = std::uint64_t{1} << bits;
    entries = fields.colorsUsed == 0 ? full : std::min<std::uint64_t>(fields.colorsUsed, full);
  } else {
    entries = fields.colorsUsed;  // an optional palette for display on 8-bit screens, skipped
  }
  const std::uint64_t tableBytes = entries * header.colorEntrySize;

  if (offBits == 0) {
    header.pixelOffset = headersEnd + tableBytes;
  } else if (offBits < headersEnd) {
    return Fail(Message("the pixel data offset ", offBits, " points inside the ", headersEnd, "-byte headers"));
  } else {
    header.pixelOffset = offBits;
    if (bits <= 8 && offBits < headersEnd + tableBytes)
      entries = (offBits - headersEnd) / header.colorEntrySize;
  }
  if (bits <= 8) {
    if (!file.Has(headersEnd, entries * header.colorEntrySize))
      return Fail(Message("the colour table of ", entries, " entries runs past the end of the file"));
    header.colorCount = static_cast<int>(entries);
    header.info.colorsUsed = header.colorCount;
  }
  if (header.pixelOffset > file.size())
    return Fail(Message("the pixel data offset ", header.pixelOffset, " lies past the end of the ", file.size(),
                        "-byte file"));
  header.pixelBytesAvailable = file.size() - header.pixelOffset;
  return {};
}

BmpStatus CheckPixelSizes(const BmpLimits& limits, BmpHeader& header) {
  const int bits = header.info.bitCount;
  const std::uint64_t decodedBytes = PaddedRowBytes(header.width, bits) * header.height;
  if (decodedBytes > limits.maxPixelBytes)
    return Fail(Message("the bitmap's ", header.width, " x ", header.height, " pixels would take ", decodedBytes,
                        " bytes, beyond the limit of ", limits.maxPixelBytes));
  if (header.info.compression == BI_RLE8 || header.info.compression == BI_RLE4) return {};

  // Every row but the last with its padding; some writers leave the last
  // row's padding off.
  const std::uint64_t needed =
      PaddedRowBytes(header.width, bits) * (header.height - 1) + RowBytes(header.width, bits);
  if (header.pixelBytesAvailable < needed)
    return Fail(Message("the pixel data is truncated: ", needed, " bytes needed, ", header.pixelBytesAvailable,
                        " in the file"));
  return {};
}

}  // namespace

BmpResult<BmpHeader> ReadBmpHeader(const ByteReader& file, const BmpLimits& limits) {
  if (!file.Has(0, kFileHeaderSize + 4)) return Fail("the file is too short to be a bitmap");
  if (*file.U8(0) != 'B' || *file.U8(1) != 'M') return Fail("not a bitmap file (it does not start with \"BM\")");
  const std::uint32_t offBits = *file.U32(10);
  const std::uint32_t headerSize = *file.U32(kHeaderSizeAt);

  BmpHeader header;
  auto kind = KindOfHeader(headerSize);
  if (!kind) return Fail(kind.error());
  header.info.header = kind.value();
  if (!file.Has(kHeaderSizeAt, headerSize))
    return Fail(Message("the file ends inside its ", headerSize, "-byte bitmap header"));
  std::uint64_t headersEnd = kHeaderSizeAt + headerSize;

  const BasicFields fields = ReadBasicFields(file, header);
  if (auto status = CheckDimensions(fields, limits, header); !status) return Fail(status.error());
  if (auto status = CheckPixelFormat(fields, header); !status) return Fail(status.error());
  if (auto status = ReadMasks(file, fields.compression, header, headersEnd); !status) return Fail(status.error());
  if (auto status = LocateColorTableAndPixels(file, fields, offBits, headersEnd, header); !status)
    return Fail(status.error());
  if (auto status = CheckPixelSizes(limits, header); !status) return Fail(status.error());
  return header;
}

}  // namespace win32::bmp
