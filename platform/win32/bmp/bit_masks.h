// The red, green, blue and alpha masks of 16- and 32-bit pixels: checking
// that a set of masks makes sense, and pulling one channel out of a pixel.
#pragma once

#include <cstdint>
#include <string>

namespace win32::bmp {

struct ChannelMasks {
  std::uint32_t red = 0;
  std::uint32_t green = 0;
  std::uint32_t blue = 0;
  std::uint32_t alpha = 0;  // 0: no alpha channel
};

// Empty when the masks can describe `bitCount`-bit pixels: red, green and
// blue present, every mask one contiguous run of bits inside the pixel, and
// no two masks sharing a bit. Otherwise says what is wrong.
std::string CheckMasks(const ChannelMasks& masks, int bitCount);

// Reads one channel of a pixel and scales it to 0..255, rounding, so that a
// 5-bit 31 becomes 255 and a 10-bit 1023 becomes 255 too.
class ChannelReader {
 public:
  ChannelReader() = default;
  explicit ChannelReader(std::uint32_t mask);

  std::uint8_t Read(std::uint32_t pixel) const {
    if (max_ == 0) return 0;
    const std::uint64_t value = (pixel & mask_) >> shift_;
    return static_cast<std::uint8_t>((value * 255 + max_ / 2) / max_);
  }

 private:
  std::uint32_t mask_ = 0;
  int shift_ = 0;
  std::uint64_t max_ = 0;  // largest value of the channel, 0 for an empty mask
};

}  // namespace win32::bmp
