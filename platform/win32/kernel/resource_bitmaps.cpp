// Bitmap resources: packed DIBs, and their conversion from and to .bmp files.
#include <win32/error.h>
#include <win32/resource.h>

#include <algorithm>

namespace win32 {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kBitFields = 3;       // BI_BITFIELDS
constexpr std::uint32_t kAlphaBitFields = 6;  // BI_ALPHABITFIELDS

std::uint32_t ReadU16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return bytes[at] | (std::uint32_t{bytes[at + 1]} << 8);
}

std::uint32_t ReadU32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return ReadU16(bytes, at) | (ReadU16(bytes, at + 2) << 16);
}

void WriteU16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void WriteU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  WriteU16(out, value & 0xFFFF);
  WriteU16(out, value >> 16);
}

bool IsKnownHeaderSize(std::uint32_t size) {
  // Core, info, V2, V3, OS/2 2.x, V4, V5.
  for (std::uint32_t known : {12u, 40u, 52u, 56u, 64u, 108u, 124u})
    if (size == known) return true;
  return false;
}

// The bytes of a packed DIB before its pixels: the header, the masks that
// follow a 40-byte header of a bit-field bitmap, and the colour table, sized
// as a decoder reads them. Nothing for a header of unknown size or a DIB that
// ends before all of that.
std::optional<std::size_t> HeadersAndColorTableSize(std::span<const std::uint8_t> dib) {
  if (dib.size() < 4) return std::nullopt;
  const std::uint32_t headerSize = ReadU32(dib, 0);
  if (!IsKnownHeaderSize(headerSize) || dib.size() < headerSize) return std::nullopt;

  const bool core = headerSize == 12;
  const std::uint32_t bitCount = ReadU16(dib, core ? 10 : 14);
  const std::uint32_t compression = core ? 0 : ReadU32(dib, 16);
  const std::uint64_t colorsUsed = core ? 0 : ReadU32(dib, 32);

  std::uint64_t masks = 0;
  if (headerSize == 40 && compression == kBitFields) masks = 12;
  if (headerSize == 40 && compression == kAlphaBitFields) masks = 16;

  std::uint64_t entries = colorsUsed;  // beyond 8 bits: an optional display palette
  if (bitCount >= 1 && bitCount <= 8) {
    const std::uint64_t full = std::uint64_t{1} << bitCount;
    entries = colorsUsed == 0 ? full : std::min(colorsUsed, full);
  }
  const std::uint64_t total = headerSize + masks + entries * (core ? 3 : 4);
  if (total > dib.size()) return std::nullopt;
  return static_cast<std::size_t>(total);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> PackedDibFromBmpFile(std::span<const std::uint8_t> bmpFile) {
  if (bmpFile.size() < kFileHeaderSize || bmpFile[0] != 'B' || bmpFile[1] != 'M') return std::nullopt;
  const std::span<const std::uint8_t> dib = bmpFile.subspan(kFileHeaderSize);
  const auto prefix = HeadersAndColorTableSize(dib);
  if (!prefix) return std::nullopt;

  // The file may leave a gap before its pixels (or say 0: right after the
  // colour table); a packed DIB has none, so the pixels move up.
  const std::uint64_t offBits = ReadU32(bmpFile, 10);
  const std::uint64_t pixelsAt = offBits == 0 ? kFileHeaderSize + *prefix : offBits;
  if (pixelsAt < kFileHeaderSize + *prefix || pixelsAt > bmpFile.size()) return std::nullopt;

  std::vector<std::uint8_t> packed(dib.begin(), dib.begin() + static_cast<std::ptrdiff_t>(*prefix));
  packed.insert(packed.end(), bmpFile.begin() + static_cast<std::ptrdiff_t>(pixelsAt), bmpFile.end());
  return packed;
}

std::optional<std::vector<std::uint8_t>> BmpFileFromPackedDib(std::span<const std::uint8_t> dib) {
  const auto prefix = HeadersAndColorTableSize(dib);
  const std::uint64_t fileSize = kFileHeaderSize + std::uint64_t{dib.size()};
  if (!prefix || fileSize > 0xFFFFFFFFu) return std::nullopt;
  std::vector<std::uint8_t> file;
  file.reserve(static_cast<std::size_t>(fileSize));
  file.push_back('B');
  file.push_back('M');
  WriteU32(file, static_cast<std::uint32_t>(fileSize));
  WriteU32(file, 0);  // two reserved words
  WriteU32(file, static_cast<std::uint32_t>(kFileHeaderSize + *prefix));
  file.insert(file.end(), dib.begin(), dib.end());
  return file;
}

bool RegisterBitmapResource(std::string_view module, LPCSTR name, std::span<const std::uint8_t> bmpFile) {
  const auto dib = PackedDibFromBmpFile(bmpFile);
  if (!dib) {
    SetLastError(ERROR_INVALID_DATA);
    return false;
  }
  return RegisterModuleResource(module, name, RT_BITMAP, *dib);
}

}  // namespace win32
