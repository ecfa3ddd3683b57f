// Feeds arbitrary bytes to the .bmp reader. Whatever decodes is encoded
// again and decoded once more, and must come back with the same pixels:
// the writer has to accept everything the reader produces.
#include <win32/bmp.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Small enough that a hostile run-length file cannot make each run slow.
constexpr win32::BmpLimits kLimits{.maxDimension = 4096, .maxPixelBytes = std::size_t{16} << 20};

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "bmp_fuzzer: %s\n", what);
  std::abort();
}

// The bits of one pixel that the format describes; the writer clears the others.
std::uint32_t DescribedBits(const win32::PixelFormat& format) {
  if (format.bitCount == 32) return 0xFFFFFFFFu;  // colour and the alpha byte
  return format.redMask | format.greenMask | format.blueMask;
}

bool SamePixels(const win32::PixelBuffer& a, const win32::PixelBuffer& b) {
  if (a.width != b.width || a.height != b.height || !(a.format == b.format)) return false;
  if (a.colorTable.size() != b.colorTable.size()) return false;
  for (std::size_t i = 0; i < a.colorTable.size(); ++i)
    if (std::memcmp(&a.colorTable[i], &b.colorTable[i], sizeof(RGBQUAD)) != 0) return false;
  const int bits = a.format.bitCount;
  for (int y = 0; y < a.height; ++y) {
    const std::uint8_t* rowA = a.Row(y);
    const std::uint8_t* rowB = b.Row(y);
    if (bits <= 8 || bits == 24) {
      if (std::memcmp(rowA, rowB, (static_cast<std::size_t>(a.width) * bits + 7) / 8) != 0) return false;
      continue;
    }
    const std::uint32_t kept = DescribedBits(a.format);
    const int bytes = bits / 8;
    for (int x = 0; x < a.width; ++x) {
      std::uint32_t pixelA = 0, pixelB = 0;
      std::memcpy(&pixelA, rowA + x * bytes, bytes);
      std::memcpy(&pixelB, rowB + x * bytes, bytes);
      if ((pixelA & kept) != (pixelB & kept)) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto image = win32::DecodeBmp(std::span(data, size), kLimits);
  if (!image.ok()) {
    if (image.error().empty()) Fail("a refusal without a message");
    return 0;
  }
  const win32::PixelBuffer& decoded = *image->pixels;
  const bool alpha = decoded.format.bitCount == 32;  // keep the top byte through the round trip
  auto encoded = win32::EncodeBmp(decoded, {.alpha = alpha});
  if (!encoded.ok()) Fail(("cannot encode what was decoded: " + encoded.error()).c_str());
  auto again = win32::DecodeBmp(*encoded, kLimits);
  if (!again.ok()) Fail(("cannot decode what was encoded: " + again.error()).c_str());
  if (!SamePixels(decoded, *again->pixels)) Fail("the round trip changed the pixels");
  return 0;
}
