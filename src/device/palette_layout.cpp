/*
 * Picks the palette layout for an indexed pixel format and fills a caller's table, which needs
 * room for layout.entries entries.
 */
#include "palette_layout.h"

#include <win32/palette.h>

std::optional<PaletteLayout> PaletteLayoutFor(const DDPIXELFORMAT& format) {
  if (format.dwFlags & DDPF_PALETTEINDEXED1) return PaletteLayout{DDPCAPS_1BIT, 2, 0, 255};
  if (format.dwFlags & DDPF_PALETTEINDEXED2) return PaletteLayout{DDPCAPS_2BIT, 4, 0, 15};
  if (format.dwFlags & DDPF_PALETTEINDEXED4) return PaletteLayout{DDPCAPS_4BIT, 16, 1, 4};
  if (format.dwFlags & DDPF_PALETTEINDEXED8) return PaletteLayout{DDPCAPS_8BIT, 256, 10, 1};
  return std::nullopt;
}

void SetPaletteEntryFlags(const PaletteLayout& layout, PALETTEENTRY* table) {
  for (int i = 0; i < layout.entries; ++i) {
    // With 256 entries and 10 fixed at each end, 0 to 9 and 246 to 255 are read-only.
    const bool fixed = i < layout.fixedAtEachEnd || i >= layout.entries - layout.fixedAtEachEnd;
    table[i].peFlags = fixed ? kReadOnlyPaletteEntry : PC_RESERVED;
  }
}

void FillGreyRamp(const PaletteLayout& layout, PALETTEENTRY* table) {
  for (int i = 0; i < layout.entries; ++i) {
    // The largest products, 1 * 255, 3 * 15, 15 * 4 and 255 * 1, all fit a byte.
    const BYTE grey = static_cast<BYTE>(i * layout.greyStep);
    table[i].peRed = table[i].peGreen = table[i].peBlue = grey;
  }
}
