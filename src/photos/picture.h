// Picture: one decoded photograph, and PhotoError, the failure every
// reader of this module raises.
//
// A picture is plain memory (rows top-down, pixels 0x00RRGGBB) that belongs
// to whoever holds it; nothing here is shared between threads.
#pragma once

#include <vcl/exceptions.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace photos {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, rows top-down

  bool Empty() const { return width <= 0 || height <= 0; }
  std::uint32_t At(int x, int y) const { return pixels[Index(x, y)]; }
  std::uint32_t& At(int x, int y) { return pixels[Index(x, y)]; }
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
  }

  // A picture of `width` x `height` black pixels.
  static Picture OfSize(int width, int height) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    return picture;
  }
};

// The largest picture a reader accepts: enough for any camera's photograph,
// and a bound on what a hostile file can make a reader allocate.
inline constexpr int kMaxSide = 32768;
inline constexpr std::size_t kMaxPixels = std::size_t{100} << 20;

// A file that cannot be read as a photograph; Message() names the file and
// says why ("cannot read a.mpo: it holds one picture, ...").
class PhotoError : public EInvalidGraphic {
 public:
  using EInvalidGraphic::EInvalidGraphic;
};

}  // namespace photos
