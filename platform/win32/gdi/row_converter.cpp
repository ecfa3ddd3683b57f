/*
 * Converts rows of source pixels into target pixels by one method picked when the converter is
 * built. The constructor compares the two formats, colour tables and monochrome flags and stores
 * the kind, with a lookup table or key pixel where the kind needs one. Convert then turns the
 * source bit count into a template argument, and ConvertAs runs the loop for the stored kind,
 * writing one 32-bit value per pixel. Straight rows between 24 and 32 bits can skip that
 * intermediate form through FusedCopy.
 */
#include "row_converter.h"

#include <win32/gdi_device.h>

#include <algorithm>
#include <cstring>

#include "pixel_access.h"

namespace win32 {
namespace {

// With equal colours at equal positions an index means the same on both sides and can be copied as
// it is. The reserved byte has no part in the colour.
bool SameTables(const PixelBuffer& a, const PixelBuffer& b) {
  return a.colorTable.size() == b.colorTable.size() &&
         std::equal(a.colorTable.begin(), a.colorTable.end(), b.colorTable.begin(),
                    [](const RGBQUAD& x, const RGBQUAD& y) {
                      return x.rgbRed == y.rgbRed && x.rgbGreen == y.rgbGreen && x.rgbBlue == y.rgbBlue;
                    });
}

bool IsMasks(const PixelFormat& f, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return f.redMask == r && f.greenMask == g && f.blueMask == b;
}

// Four pixels at a time: three 32-bit words of 24-bit pixels are four
// 32-bit pixels (little-endian, as every pixel access here).
void Copy24To32(const std::uint8_t* src, std::uint8_t* dst, int count) {
  int i = 0;
  for (; i + 4 <= count; i += 4, src += 12, dst += 16) {
    std::uint32_t in[3], out[4];
    std::memcpy(in, src, sizeof in);
    out[0] = in[0] & 0xFFFFFFu;
    // Pixel 1 lies in bytes 3 to 5: its blue is the top byte of the first word, its green and red
    // the low half of the second. Pixel 2 is split between words two and three in the same way.
    out[1] = (in[0] >> 24) | ((in[1] & 0xFFFFu) << 8);
    out[2] = (in[1] >> 16) | ((in[2] & 0xFFu) << 16);
    out[3] = in[2] >> 8;
    std::memcpy(dst, out, sizeof out);
  }
  // The last one to three pixels are read byte by byte, because a full 12-byte load would run past
  // the end of the row.
  for (; i < count; ++i, src += 3, dst += 4) {
    const std::uint32_t v = pixels::Fetch<24>(src, 0);
    std::memcpy(dst, &v, 4);
  }
}

void Copy32To24(const std::uint8_t* src, std::uint8_t* dst, int count) {
  int i = 0;
  for (; i + 4 <= count; i += 4, src += 16, dst += 12) {
    std::uint32_t a, b, c, d;
    std::memcpy(&a, src, 4);
    std::memcpy(&b, src + 4, 4);
    std::memcpy(&c, src + 8, 4);
    std::memcpy(&d, src + 12, 4);
    // Four pixels of 24 bits make 96 bits: the first 64 hold a, b and the low 16 bits of c, the
    // other 32 hold the red of c and all of d. The masks drop each source's top byte, which would
    // otherwise spill into the next pixel.
    const std::uint64_t low = (a & 0xFFFFFFull) | (std::uint64_t{b & 0xFFFFFFu} << 24) |
                              (std::uint64_t{c & 0xFFFFu} << 48);
    const std::uint32_t high = ((c >> 16) & 0xFFu) | ((d & 0xFFFFFFu) << 8);
    std::memcpy(dst, &low, 8);
    std::memcpy(dst + 8, &high, 4);
  }
  for (; i < count; ++i, src += 4, dst += 3) pixels::Store<24>(dst, 0, pixels::Fetch<32>(src, 0));
}

// Repeating the top bits in the low ones spreads the range over 0 to 255: 31 becomes 248 | 7 = 255
// and 16 becomes 132. A plain shift would turn white into 248.
std::uint32_t Widen5(std::uint32_t v) { return (v << 3) | (v >> 2); }
std::uint32_t Widen6(std::uint32_t v) { return (v << 2) | (v >> 4); }

}  // namespace

RowConverter::RowConverter(const BlitSource& source, const BlitTarget& target)
    : srcBits_(source.buffer->format.bitCount),
      srcCodec_(source.buffer->format),
      dstCodec_(target.buffer->format),
      encoder_(*target.buffer) {
  const PixelBuffer& src = *source.buffer;
  const PixelBuffer& dst = *target.buffer;
  const PixelFormat sf = NormalizedFormat(src.format);
  const PixelFormat df = NormalizedFormat(dst.format);
  // The monochrome rules come before the format comparison, since they use the DCs' colours
  // instead of the colour tables.
  if (target.monochrome && !source.monochrome) {
    kind_ = Kind::ToMono;
    // The background colour is encoded in the source's format because it is compared with source
    // pixels as they are stored.
    monoKey_ = ColorToPixel(source.bkColor, src);
  } else if (source.monochrome && !target.monochrome) {
    kind_ = Kind::Lut;
    // A 0 bit takes the target's text colour and a 1 bit its background colour, so their order in
    // the table matters.
    lut_ = {ColorToPixel(target.textColor, dst), ColorToPixel(target.bkColor, dst)};
  } else if (sf == df && (!sf.IsIndexed() || source.monochrome || source.indexValues || SameTables(src, dst))) {
    // Equal indexed formats also need equal tables, unless both sides are monochrome or the source
    // asks for its index values to be kept.
    kind_ = Kind::Raw;
  } else if (sf.IsIndexed()) {
    kind_ = Kind::Lut;
    PixelDecoder decoder(src);
    // One entry for every value the bit count can hold, 256 for 8 bits, so that each colour is
    // matched once per blit and not once per pixel.
    lut_.resize(std::size_t{1} << sf.bitCount);
    for (std::size_t i = 0; i < lut_.size(); ++i)
      lut_[i] = encoder_.Encode(decoder.Decode(static_cast<std::uint32_t>(i)));
  } else if (df.IsIndexed()) {
    kind_ = Kind::DirectToIndexed;
  } else {
    // The masks are the same for 24 and 32 bits, so the 888 kinds cover both and the bit count is
    // left to the fetch.
    const bool src888 = IsMasks(sf, 0xFF0000, 0xFF00, 0xFF);
    const bool dst888 = IsMasks(df, 0xFF0000, 0xFF00, 0xFF);
    if (src888 && dst888) kind_ = Kind::Rgb888To888;
    else if (src888 && IsMasks(df, 0xF800, 0x07E0, 0x001F)) kind_ = Kind::Rgb888To565;
    else if (src888 && IsMasks(df, 0x7C00, 0x03E0, 0x001F)) kind_ = Kind::Rgb888To555;
    else if (dst888 && IsMasks(sf, 0xF800, 0x07E0, 0x001F)) kind_ = Kind::Rgb565To888;
    else if (dst888 && IsMasks(sf, 0x7C00, 0x03E0, 0x001F)) kind_ = Kind::Rgb555To888;
    else kind_ = Kind::Direct;
  }
}

RowConverter::RowCopy RowConverter::FusedCopy(int dstBits) const {
  // Only this kind keeps the colour bytes as they are and changes just their packing. For other
  // pairs the caller gets null and has to go through Convert.
  if (kind_ != Kind::Rgb888To888) return nullptr;
  if (srcBits_ == 24 && dstBits == 32) return &Copy24To32;
  if (srcBits_ == 32 && dstBits == 24) return &Copy32To24;
  return nullptr;
}

template <int Bits, class Column>
void RowConverter::ConvertAs(const std::uint8_t* row, Column column, int count, std::uint32_t* out) {
  auto each = [&](auto&& transform) {
    for (int i = 0; i < count; ++i) out[i] = transform(pixels::Fetch<Bits>(row, column(i)));
  };
  switch (kind_) {
    case Kind::Raw: each([](std::uint32_t v) { return v; }); break;
    case Kind::Lut: {
      const std::uint32_t* lut = lut_.data();
      // The table has 2 entries or a power of two given by the bit count, so size - 1 serves as a
      // mask that keeps the index inside it.
      const std::uint32_t last = static_cast<std::uint32_t>(lut_.size() - 1);
      each([=](std::uint32_t v) { return lut[v & last]; });
      break;
    }
    case Kind::ToMono: each([key = monoKey_](std::uint32_t v) { return v == key ? 1u : 0u; }); break;
    // The unused top byte of a 32-bit pixel is cleared, so it does not reach the target.
    case Kind::Rgb888To888: each([](std::uint32_t v) { return v & 0xFFFFFFu; }); break;
    case Kind::Rgb888To565:
      // Each shift moves a channel's top bits straight into place. 0xFF8040 gives red 31, green 32
      // and blue 8, packed as 0xFC08.
      each([](std::uint32_t v) { return ((v >> 8) & 0xF800u) | ((v >> 5) & 0x07E0u) | ((v >> 3) & 0x001Fu); });
      break;
    case Kind::Rgb888To555:
      each([](std::uint32_t v) { return ((v >> 9) & 0x7C00u) | ((v >> 6) & 0x03E0u) | ((v >> 3) & 0x001Fu); });
      break;
    case Kind::Rgb565To888:
      each([](std::uint32_t v) {
        // The way back from 0xFC08 gives 0xFF8242: the lost low bits are filled from the high
        // ones, so the round trip is close but not exact.
        return (Widen5((v >> 11) & 0x1F) << 16) | (Widen6((v >> 5) & 0x3F) << 8) | Widen5(v & 0x1F);
      });
      break;
    case Kind::Rgb555To888:
      each([](std::uint32_t v) {
        return (Widen5((v >> 10) & 0x1F) << 16) | (Widen5((v >> 5) & 0x1F) << 8) | Widen5(v & 0x1F);
      });
      break;
    case Kind::Direct: each([this](std::uint32_t v) { return dstCodec_.Encode(srcCodec_.Decode(v)); }); break;
    case Kind::DirectToIndexed: each([this](std::uint32_t v) { return encoder_.Encode(srcCodec_.Decode(v)); }); break;
  }
}

void RowConverter::Convert(const std::uint8_t* row, int first, const int* columns, int count, std::uint32_t* out) {
  pixels::DispatchBits(srcBits_, [&]<int Bits>() {
    // A column list may repeat, skip or reverse source pixels. Without one the columns are
    // consecutive, and the separate lambda spares that loop a table read per pixel.
    if (columns)
      ConvertAs<Bits>(row, [columns](int i) { return columns[i]; }, count, out);
    else
      ConvertAs<Bits>(row, [first](int i) { return first + i; }, count, out);
  });
}

}  // namespace win32
