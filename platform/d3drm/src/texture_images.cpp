// Turning images and bitmap files into texture pixels.
#include "texture.h"

#include <win32/bmp.h>
#include <win32/gdi_device.h>

#include <bit>
#include <cstring>
#include <system_error>

namespace d3drm {
namespace {

constexpr int kMaxTextureSide = 16384;

// The 8-bit value of the channel that `mask` selects in `pixel`.
std::uint32_t Channel(std::uint32_t pixel, std::uint32_t mask) {
  // A channel the image does not have reads as 0, which also keeps the shift and the division
  // below away from an empty mask.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int width = std::popcount(mask);
  const std::uint32_t value = (pixel & mask) >> shift;
  const std::uint32_t top = (1u << width) - 1;
  // Wide channels keep their top 8 bits, while narrow ones are scaled with rounding so that their
  // maximum becomes 255. With mask 0xF800 the shift is 11 and the width 5, so a value of 16 gives
  // (16 * 255 + 15) / 31 = 132.
  return width >= 8 ? value >> (width - 8) : (value * 255 + top / 2) / top;
}

}  // namespace

HRESULT ConvertImage(const D3DRMIMAGE& image, std::vector<std::uint32_t>* pixels, bool* hasAlpha) {
  // The side limit is checked before any size is computed from the dimensions.
  if (image.width <= 0 || image.height <= 0 || image.width > kMaxTextureSide ||
      image.height > kMaxTextureSide || image.buffer1 == nullptr)
    return D3DRMERR_BADVALUE;
  const bool palettized = !image.rgb;
  // Palettized images must have 8-bit indices and a palette that is not empty, and RGB images must
  // have whole-byte pixels of 2, 3 or 4 bytes.
  if (palettized ? image.depth != 8 || image.palette == nullptr || image.palette_size <= 0
                 : image.depth != 16 && image.depth != 24 && image.depth != 32)
    return D3DRMERR_BADVALUE;
  const int bytes = image.depth / 8;
  // Rows may be longer than their pixels but not shorter. A 24-bit image 5 pixels wide needs 15
  // bytes a row, and with 16 bytes a line the last one is skipped as padding.
  if (image.bytes_per_line < image.width * bytes) return D3DRMERR_BADVALUE;

  pixels->assign(static_cast<std::size_t>(image.width) * image.height, 0);
  *hasAlpha = !palettized && image.alpha_mask != 0;
  const auto* rows = static_cast<const std::uint8_t*>(image.buffer1);
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* row = rows + static_cast<std::size_t>(y) * image.bytes_per_line;
    for (int x = 0; x < image.width; ++x) {
      // Cleared for each pixel, because memcpy fills only the low 1 to 3 bytes of the shallower
      // formats.
      std::uint32_t value = 0;
      std::memcpy(&value, row + x * bytes, bytes);  // little-endian, low bytes first
      std::uint32_t argb;
      if (palettized) {
        // An index past the end of the palette gives a zeroed entry, which becomes opaque black,
        // instead of a read outside the palette.
        const D3DRMPALETTEENTRY entry =
            value < static_cast<std::uint32_t>(image.palette_size) ? image.palette[value] : D3DRMPALETTEENTRY{};
        argb = 0xFF000000u | (std::uint32_t{entry.red} << 16) | (std::uint32_t{entry.green} << 8) | entry.blue;
      } else {
        // Without an alpha mask the pixel is made opaque, so that 0 from Channel does not turn the
        // whole image transparent.
        const std::uint32_t alpha = *hasAlpha ? Channel(value, image.alpha_mask) : 0xFF;
        argb = (alpha << 24) | (Channel(value, image.red_mask) << 16) | (Channel(value, image.green_mask) << 8) |
               Channel(value, image.blue_mask);
      }
      (*pixels)[static_cast<std::size_t>(y) * image.width + x] = argb;
    }
  }
  return D3DRM_OK;
}

namespace {

// The pixels of a decoded bitmap in this library's layout.
void TexturePixels(const win32::BmpImage& decoded, int* width, int* height, std::vector<std::uint32_t>* pixels,
                   bool* hasAlpha) {
  const win32::PixelBuffer& buffer = *decoded.pixels;
  // The top byte is taken as alpha only when the bitmap declares an alpha mask and has 32-bit
  // pixels. Otherwise every pixel gets 0xFF.
  const bool alpha = decoded.info.alphaMask != 0 && buffer.format.bitCount == 32;
  *width = buffer.width;
  *height = buffer.height;
  *hasAlpha = alpha;
  pixels->assign(static_cast<std::size_t>(buffer.width) * buffer.height, 0);
  for (int y = 0; y < buffer.height; ++y) {
    for (int x = 0; x < buffer.width; ++x) {
      const std::uint32_t value = win32::ReadPixel(buffer, x, y);
      // A COLORREF has red in its low byte, so the channels are put back in 0xAARRGGBB order
      // below.
      const COLORREF color = win32::PixelToColor(value, buffer);
      const std::uint32_t a = alpha ? value >> 24 : 0xFF;
      (*pixels)[static_cast<std::size_t>(y) * buffer.width + x] =
          (a << 24) | (std::uint32_t{GetRValue(color)} << 16) | (std::uint32_t{GetGValue(color)} << 8) |
          GetBValue(color);
    }
  }
}

// Bitmap files get the same side limit as the images that ConvertImage takes.
win32::BmpLimits TextureLimits() {
  win32::BmpLimits limits;
  limits.maxDimension = kMaxTextureSide;
  return limits;
}

}  // namespace

HRESULT ReadBitmapFile(const std::filesystem::path& path, int* width, int* height,
                       std::vector<std::uint32_t>* pixels, bool* hasAlpha) {
  std::error_code error;
  // The error_code overload does not throw. A missing path, a directory and a failed query all end
  // as file not found, which leaves D3DRMERR_BADFILE for files that exist but do not decode.
  if (!std::filesystem::is_regular_file(path, error)) return D3DRMERR_FILENOTFOUND;
  auto decoded = win32::ReadBmpFile(path, TextureLimits());
  if (!decoded) return D3DRMERR_BADFILE;
  TexturePixels(*decoded, width, height, pixels, hasAlpha);
  return D3DRM_OK;
}

// Shares the limits and the pixel conversion of ReadBitmapFile. The outputs are written only after
// decoding has succeeded.
HRESULT DecodeBitmap(std::span<const std::uint8_t> bmpFile, int* width, int* height,
                     std::vector<std::uint32_t>* pixels, bool* hasAlpha) {
  auto decoded = win32::DecodeBmp(bmpFile, TextureLimits());
  if (!decoded) return D3DRMERR_BADFILE;
  TexturePixels(*decoded, width, height, pixels, hasAlpha);
  return D3DRM_OK;
}

HRESULT LoadTextureFile(const std::filesystem::path& path, const std::string& name,
                        const TextureDefaults& defaults, Texture** texture) {
  *texture = nullptr;
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  bool hasAlpha = false;
  const HRESULT read = ReadBitmapFile(path, &width, &height, &pixels, &hasAlpha);
  // The caller's pointer was cleared at the start, so it stays null on this and the next failure.
  if (FAILED(read)) return read;
  Texture* created = Texture::Create(width, height, std::move(pixels), hasAlpha, defaults.colors, defaults.shades);
  if (created == nullptr) return D3DRMERR_BADALLOC;
  created->SetName(name.c_str());
  *texture = created;
  return D3DRM_OK;
}

}  // namespace d3drm
