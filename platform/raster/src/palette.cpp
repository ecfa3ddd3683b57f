/*
 * Precomputes, for each 15-bit 5-5-5 colour, the index of the closest palette entry by squared RGB
 * distance, so that storing a palette pixel takes a lookup instead of a search.
 */
#include <raster/palette.h>

#include <limits>

namespace raster {

NearestColorTable::NearestColorTable(std::span<const Argb> palette) : indices_(1 << 15) {
  // Entries past 256 are ignored. Missing ones are filled with opaque black but are never
  // candidates, because the search stops at count.
  const std::size_t count = palette.size() < 256 ? palette.size() : 256;
  for (std::size_t i = 0; i < 256; ++i)
    palette_[i] = 0xFF000000u | (i < count ? palette[i] & 0x00FFFFFFu : 0);

  for (std::uint32_t key = 0; key < (1u << 15); ++key) {
    // The centre of the 5-5-5 cell, widened the way stored pixels are.
    const int r = static_cast<int>(((key >> 10) & 31) << 3 | ((key >> 12) & 7));
    const int g = static_cast<int>(((key >> 5) & 31) << 3 | ((key >> 7) & 7));
    const int b = static_cast<int>((key & 31) << 3 | ((key >> 2) & 7));
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < count; ++i) {
      const int dr = r - static_cast<int>(RedOf(palette_[i]));
      const int dg = g - static_cast<int>(GreenOf(palette_[i]));
      const int db = b - static_cast<int>(BlueOf(palette_[i]));
      const int distance = dr * dr + dg * dg + db * db;
      // The strict comparison gives ties to the lowest index; an empty palette leaves index 0.
      if (distance < bestDistance) {
        bestDistance = distance;
        best = static_cast<int>(i);
      }
    }
    indices_[key] = static_cast<std::uint8_t>(best);
  }
}

}  // namespace raster
