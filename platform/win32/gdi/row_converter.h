// Turning rows of source pixels into target pixels for one blit.
//
// The conversion is chosen once per blit (same format, a lookup table for
// indexed sources and the monochrome rules, fixed shifts for the common
// direct formats, masks for the rest) so that the loop over pixels has no
// switch and no call in it.
#pragma once

#include <cstdint>
#include <vector>

#include "blit_engine.h"
#include "color_codec.h"

namespace win32 {

class RowConverter {
 public:
  RowConverter(const BlitSource& source, const BlitTarget& target);

  // Pixels pass through unchanged: a same-format copy may move bytes.
  bool IsRaw() const { return kind_ == Kind::Raw; }

  // A loop that copies a straight row from source to target memory in one
  // pass, for the conversions whole frames go through; null when there is
  // none for this pair.
  using RowCopy = void (*)(const std::uint8_t* src, std::uint8_t* dst, int count);
  RowCopy FusedCopy(int dstBits) const;

  // Converts `count` pixels of `row` into target pixels: from the columns
  // listed, or (no list) from `first` on.
  void Convert(const std::uint8_t* row, int first, const int* columns, int count, std::uint32_t* out);

 private:
  enum class Kind {
    Raw,
    Lut,
    ToMono,
    Rgb888To888,
    Rgb888To565,
    Rgb888To555,
    Rgb565To888,
    Rgb555To888,
    Direct,
    DirectToIndexed
  };

  template <int Bits, class Column>
  void ConvertAs(const std::uint8_t* row, Column column, int count, std::uint32_t* out);

  int srcBits_;
  Kind kind_ = Kind::Raw;
  DirectCodec srcCodec_;
  DirectCodec dstCodec_;
  PixelEncoder encoder_;
  std::vector<std::uint32_t> lut_;
  std::uint32_t monoKey_ = 0;
};

}  // namespace win32
