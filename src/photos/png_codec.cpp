/*
 * Decodes a PNG held in memory in two steps: libpng first reads the header into a png_image, then
 * writes the pixels straight into the picture's own buffer. The size is checked between the two,
 * so memory is only taken for accepted dimensions. Failures come back as an empty optional and a
 * phrase that fits after a file name.
 */
#include "png_codec.h"

#include <png.h>

#include <cstring>

namespace photos {

bool LooksLikePng(std::span<const std::uint8_t> bytes) {
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return bytes.size() >= 8 && std::memcmp(bytes.data(), kSignature, 8) == 0;
}

std::optional<Picture> DecodePng(std::span<const std::uint8_t> bytes, std::string* problem) {
  auto fail = [problem](std::string sentence) -> std::optional<Picture> {
    if (problem) *problem = std::move(sentence);
    return std::nullopt;
  };
  if (!LooksLikePng(bytes)) return fail("it is not a PNG picture");
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    std::string reason = image.message;
    png_image_free(&image);
    return fail("its PNG data is damaged (" + reason + ")");
  }
  // Both limits are needed: 20000x10000 passes the side limit, but its 200,000,000 pixels exceed
  // kMaxPixels (104,857,600).
  if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide ||
      static_cast<std::size_t>(image.width) * image.height > kMaxPixels) {
    const std::string size = std::to_string(image.width) + "x" + std::to_string(image.height);
    png_image_free(&image);
    return fail("its picture of " + size + " pixels is larger than " + std::to_string(kMaxSide) +
                " pixels a side or " + std::to_string(kMaxPixels) + " in all");
  }
  // Blue, green, red, alpha in memory: the 32-bit value 0xAARRGGBB here.
  image.format = PNG_FORMAT_BGRA;
  Picture picture = Picture::OfSize(static_cast<int>(image.width), static_cast<int>(image.height));
  // A row stride of 0 means tightly packed rows, which is how Picture lays them out. On success
  // libpng releases the image itself, so only the failure path frees it.
  if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr)) {
    std::string reason = image.message;
    png_image_free(&image);
    return fail("its PNG data is damaged (" + reason + ")");
  }
  for (std::uint32_t& pixel : picture.pixels) pixel &= 0x00FFFFFF;
  return picture;
}

}  // namespace photos
