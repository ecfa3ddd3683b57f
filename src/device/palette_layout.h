// How the device window fills the palette of an indexed surface: which
// palette caps go with each depth, which entries are the system's fixed
// colours, and the grey ramp used when there is no system palette.
#pragma once

#include <ddraw/ddraw.h>
#include <win32/types.h>

#include <optional>

// The peFlags of the fixed colours at both ends of a 4- and 8-bit palette:
// Direct3D's read-only palette entry (D3DPAL_READONLY).
constexpr BYTE kReadOnlyPaletteEntry = 0x40;

constexpr int kPaletteSize = 256;

struct PaletteLayout {
  DWORD caps;         // DDPCAPS_1BIT ... DDPCAPS_8BIT
  int entries;        // 2, 4, 16 or 256
  int fixedAtEachEnd; // read-only entries at the start and at the end
  BYTE greyStep;      // entry i of the grey ramp is grey i * greyStep
};

// The layout for a 1-, 2-, 4- or 8-bit indexed format; nothing otherwise.
std::optional<PaletteLayout> PaletteLayoutFor(const DDPIXELFORMAT& format);

// Sets peFlags of the layout's entries: read-only for the fixed ones,
// PC_RESERVED (animated, never matched by others) for the rest.
void SetPaletteEntryFlags(const PaletteLayout& layout, PALETTEENTRY* table);

// Entry i (of the layout's entries) becomes grey i * greyStep.
void FillGreyRamp(const PaletteLayout& layout, PALETTEENTRY* table);
