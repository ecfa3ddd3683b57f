/*
 * Checks that channel masks can describe a pixel, and prepares the shift and maximum used to scale
 * a channel. CheckMasks goes from missing colours to single masks to overlapping pairs and returns
 * the first problem as text. ChannelReader's constructor checks nothing and relies on a contiguous
 * mask for its maximum.
 */
#include "bit_masks.h"

#include "message.h"

#include <bit>
#include <utility>

namespace win32::bmp {
namespace {

// One run of set bits, such as 0x07E0; 0 is not a run.
bool IsContiguous(std::uint32_t mask) {
  // For 0, countr_zero gives 32, and shifting a 32-bit value that far is undefined.
  if (mask == 0) return false;
  const std::uint32_t shifted = mask >> std::countr_zero(mask);
  // Adding 1 to an unbroken run clears it all: 0x07E0 shifts to 0x3F, and 0x3F & 0x40 is 0. A gap
  // leaves a bit: 5 & 6 is 4.
  return (shifted & (shifted + 1)) == 0;
}

std::string CheckOne(const char* name, std::uint32_t mask, std::uint32_t pixelBits) {
  if (!IsContiguous(mask))
    return Message("the ", name, " mask ", Hex(mask), " is not one contiguous run of bits");
  if ((mask & ~pixelBits) != 0)
    return Message("the ", name, " mask ", Hex(mask), " reaches past the pixel's bits");
  return {};
}

}  // namespace

std::string CheckMasks(const ChannelMasks& masks, int bitCount) {
  // 32 bits need their own case because 1u << 32 is undefined.
  const std::uint32_t pixelBits = bitCount >= 32 ? 0xFFFFFFFFu : (1u << bitCount) - 1;
  if (masks.red == 0 || masks.green == 0 || masks.blue == 0)
    return Message("bit field masks must name red, green and blue (got ", Hex(masks.red), ", ",
                   Hex(masks.green), ", ", Hex(masks.blue), ")");
  for (auto [name, mask] : {std::pair{"red", masks.red}, std::pair{"green", masks.green},
                            std::pair{"blue", masks.blue}}) {
    if (auto problem = CheckOne(name, mask, pixelBits); !problem.empty()) return problem;
  }
  if (masks.alpha != 0) {
    if (auto problem = CheckOne("alpha", masks.alpha, pixelBits); !problem.empty()) return problem;
  }
  const std::uint32_t all[] = {masks.red, masks.green, masks.blue, masks.alpha};
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j)
      if ((all[i] & all[j]) != 0)
        return Message("the bit field masks ", Hex(all[i]), " and ", Hex(all[j]), " overlap");
  return {};
}

ChannelReader::ChannelReader(std::uint32_t mask) : mask_(mask) {
  // max_ stays 0, which makes Read return 0 for an absent channel without dividing by it.
  if (mask == 0) return;
  shift_ = std::countr_zero(mask);
  max_ = std::uint64_t{mask} >> shift_;
}

}  // namespace win32::bmp
