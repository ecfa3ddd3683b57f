/*
 * Builds a texture's chain of mip levels, each half the size of the one before, down to 1x1. The
 * constructor lays down the top level; further levels are either supplied one by one through
 * AddLevel or computed by GenerateMipmaps, which replaces whatever follows the top. All of them
 * share levels_, and an empty levels_ means there is no texture.
 */
#include <raster/texture.h>

#include <algorithm>

namespace raster {

Texture::Texture(int width, int height, std::span<const Argb> texels) {
  if (width <= 0 || height <= 0) return;
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  TextureLevel level{width, height, {}};
  // Surplus texels are ignored and missing ones become 0, so the level holds exactly width *
  // height.
  level.texels.assign(texels.begin(), texels.begin() + std::min(count, texels.size()));
  level.texels.resize(count, 0);
  levels_.push_back(std::move(level));
}

bool Texture::AddLevel(TextureLevel level) {
  if (level.texels.size() != static_cast<std::size_t>(level.width) * level.height) return false;
  if (levels_.empty()) {
    if (level.width <= 0 || level.height <= 0) return false;
  } else {
    const TextureLevel& last = levels_.back();
    // Halving rounds down but stops at 1: after 5x3 only 2x1 fits, then 1x1.
    if (level.width != std::max(1, last.width / 2) || level.height != std::max(1, last.height / 2))
      return false;
    // Since 1x1 halves to 1x1 again, the size test alone would let the chain grow forever.
    if (last.width == 1 && last.height == 1) return false;
  }
  levels_.push_back(std::move(level));
  return true;
}

void Texture::GenerateMipmaps() {
  if (levels_.empty()) return;
  levels_.resize(1);
  const bool keyed = colorKey_.has_value();
  const Argb key = keyed ? (*colorKey_ & 0x00FFFFFFu) : 0;
  while (levels_.back().width > 1 || levels_.back().height > 1) {
    const TextureLevel& src = levels_.back();
    TextureLevel dst;
    dst.width = std::max(1, src.width / 2);
    dst.height = std::max(1, src.height / 2);
    dst.texels.resize(static_cast<std::size_t>(dst.width) * dst.height);
    for (int y = 0; y < dst.height; ++y) {
      for (int x = 0; x < dst.width; ++x) {
        // The 2x2 block (or 2x1 / 1x2 at an odd edge) that this texel covers.
        std::uint32_t sum[4] = {0, 0, 0, 0};
        int used = 0, total = 0;
        for (int dy = 0; dy < 2; ++dy) {
          for (int dx = 0; dx < 2; ++dx) {
            // The clamp bites only when a side is 1; that texel then counts twice, keeping total
            // at 4.
            const int sx = std::min(src.width - 1, 2 * x + dx);
            const int sy = std::min(src.height - 1, 2 * y + dy);
            const Argb t = src.At(sx, sy);
            ++total;
            if (keyed && (t & 0x00FFFFFFu) == key) continue;
            sum[0] += AlphaOf(t);
            sum[1] += RedOf(t);
            sum[2] += GreenOf(t);
            sum[3] += BlueOf(t);
            ++used;
          }
        }
        Argb out;
        // With two or more of four texels keyed the result is keyed; otherwise used is at least 3,
        // so the divisions below never see zero.
        if (used * 2 <= total && keyed) {
          out = 0xFF000000u | key;
        } else {
          // Rounds to nearest: three texels summing to 500 give (500 + 1) / 3 = 167.
          const std::uint32_t half = static_cast<std::uint32_t>(used) / 2;
          out = MakeArgb((sum[0] + half) / used, (sum[1] + half) / used, (sum[2] + half) / used,
                         (sum[3] + half) / used);
          // Rounding must not land on the key by accident.
          if (keyed && (out & 0x00FFFFFFu) == key) out ^= 1;
        }
        dst.texels[static_cast<std::size_t>(y) * dst.width + x] = out;
      }
    }
    levels_.push_back(std::move(dst));
  }
}

}  // namespace raster
