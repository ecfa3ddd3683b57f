// RMWindow: palettes of indexed surfaces.
#include "rm_window.h"

#include "palette_layout.h"

#include <support/sc_debug.h>
#include <win32/gdi_dc.h>
#include <win32/paint.h>
#include <win32/palette.h>

#include <algorithm>
#include <array>

namespace {

constexpr char kSourceName[] = "WN_Rmwin";

using PaletteTable = std::array<PALETTEENTRY, kPaletteSize>;

// The system palette's entries over the start of `table`; how many there
// were (0 on a display without a palette).
int CopySystemPalette(PaletteTable& table) {
  // This is the shared DC of the whole screen, so it has to be given back below, after both calls
  // that use it.
  HDC screen = GetDC(nullptr);
  int size = GetDeviceCaps(screen, SIZEPALETTE);
  if (size > 0) {
    size = std::min(size, kPaletteSize);
    GetSystemPaletteEntries(screen, 0, static_cast<UINT>(size), table.data());
  }
  ReleaseDC(nullptr, screen);
  // Clamping a negative size to 0 lets InitPalette's test for 0 choose the grey ramp.
  return std::max(size, 0);
}

// A palette of `table` made by `directDraw` and set on `surface`, which then
// holds the only reference to it.
HRESULT AttachPalette(IDirectDraw4* directDraw, IDirectDrawSurface4* surface, DWORD caps, PaletteTable& table) {
  IDirectDrawPalette* palette = nullptr;
  HRESULT result = directDraw->CreatePalette(caps, table.data(), &palette, nullptr);
  if (FAILED(result)) return result;
  // On success the surface takes its own reference, so the local one is dropped either way; after
  // a failure that drop frees the palette.
  result = surface->SetPalette(palette);
  palette->Release();
  return result;
}

// Passes the code through so that a caller can report and return in one statement; `line` is the
// caller's __LINE__.
HRESULT Reported(HRESULT result, int line) {
  ReportDDError(result, "File = %s, Line = #%ld\n", kSourceName, line);
  return result;
}

}  // namespace

int RMWindow::isPalettized(const DDPIXELFORMAT* format) {
  if (format == nullptr) return FALSE;
  constexpr DWORD kIndexed = DDPF_PALETTEINDEXED1 | DDPF_PALETTEINDEXED2 | DDPF_PALETTEINDEXED4 |
                             DDPF_PALETTEINDEXED8;
  // Tests for a shared bit, not equality, because an indexed format usually carries DDPF_RGB too.
  return (format->dwFlags & kIndexed) != 0;
}

// Failures come back as FALSE without a report, unlike in SetPalette.
int RMWindow::InitPalette(IDirectDraw4* directDraw, IDirectDrawSurface4* surface) {
  if (directDraw == nullptr || surface == nullptr) return FALSE;
  DDSURFACEDESC2 desc{};
  // DirectDraw rejects a description whose dwSize is not filled in beforehand.
  desc.dwSize = sizeof desc;
  if (FAILED(surface->GetSurfaceDesc(&desc))) return FALSE;
  if (!isPalettized(&desc.ddpfPixelFormat)) return TRUE;
  const auto layout = PaletteLayoutFor(desc.ddpfPixelFormat);

  PaletteTable table{};
  if (CopySystemPalette(table) == 0) FillGreyRamp(*layout, table.data());
  // Flags go in last, since copying system entries overwrites whole entries, flags included.
  // Entries beyond a shorter system palette keep their zero colour.
  SetPaletteEntryFlags(*layout, table.data());
  return SUCCEEDED(AttachPalette(directDraw, surface, layout->caps, table));
}

HRESULT RMWindow::SetPalette(int count, const PALETTEENTRY* entries) {
  if (lpDD2 == nullptr || lpddsPrimary == nullptr) return Reported(APPERR_NOT_INITIALIZED, __LINE__);
  // Null entries are accepted with a count of 0 or less: nothing is copied then, and the palette
  // is built from zeroed colours.
  if (count > 0 && entries == nullptr) return Reported(APPERR_INVALIDPARAMS, __LINE__);

  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  HRESULT result = lpddsPrimary->GetSurfaceDesc(&desc);
  if (FAILED(result)) return Reported(result, __LINE__);
  if (!isPalettized(&desc.ddpfPixelFormat)) return 0;
  const auto layout = PaletteLayoutFor(desc.ddpfPixelFormat);
  if (!layout) return Reported(APPERR_GENERIC, __LINE__);

  PaletteTable table{};
  // A count of 300 copies 256 entries and -5 copies none. Working on a copy leaves the caller's
  // array untouched when the flags are set.
  std::copy_n(entries, std::clamp(count, 0, kPaletteSize), table.begin());
  SetPaletteEntryFlags(*layout, table.data());
  result = AttachPalette(lpDD2, lpddsPrimary, layout->caps, table);
  if (FAILED(result)) return Reported(result, __LINE__);
  return 0;
}
