// Logical palettes, their selection into DCs and their realization.
#include <win32/palette.h>
#include <win32/screen.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "color_codec.h"
#include "dc_object.h"
#include "system_palette.h"

using namespace win32;

namespace {

std::shared_ptr<PaletteObject> FindPalette(HPALETTE palette) { return FindGdiObjectAs<PaletteObject>(palette); }

// An entry's position is kept, so an index found in the table is also an index into the palette.
// RGBQUAD stores blue first and PALETTEENTRY red first, hence the swapped fields.
std::vector<RGBQUAD> AsTable(const std::vector<PALETTEENTRY>& entries) {
  std::vector<RGBQUAD> table;
  table.reserve(entries.size());
  for (const PALETTEENTRY& e : entries) table.push_back(RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0});
  return table;
}

}  // namespace

namespace win32 {

int PaletteObject::Describe(int size, void* out) const {
  // With no buffer the caller is asking for the size needed: the description of a palette is its
  // entry count as one WORD, not the entries themselves.
  if (!out) return static_cast<int>(sizeof(WORD));
  if (size < static_cast<int>(sizeof(WORD))) return 0;
  std::lock_guard lock(mutex);
  const WORD count = static_cast<WORD>(entries.size());
  std::memcpy(out, &count, sizeof count);
  return static_cast<int>(sizeof(WORD));
}

}  // namespace win32

HPALETTE CreatePalette(const LOGPALETTE* palette) {
  // An empty palette is refused, so one made here has at least one colour to match against.
  if (!palette || palette->palNumEntries == 0) return nullptr;
  std::vector<PALETTEENTRY> entries(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
  return static_cast<HPALETTE>(RegisterGdiObject(std::make_shared<PaletteObject>(std::move(entries))));
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, LPPALETTEENTRY entries) {
  auto p = FindPalette(palette);
  if (!p) return 0;
  std::lock_guard lock(p->mutex);
  const UINT size = static_cast<UINT>(p->entries.size());
  // A null buffer asks for the total, whatever start and count say.
  if (!entries) return size;
  if (start >= size) return 0;
  // The check above keeps the subtraction from wrapping. With 16 entries, start 10 and count 20, n
  // is 6.
  const UINT n = std::min(count, size - start);
  std::copy_n(p->entries.begin() + start, n, entries);
  return n;
}

UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries) {
  auto p = FindPalette(palette);
  // Stock palettes are shared by every user of the stock handle, so their entries stay read-only.
  if (!p || !entries || IsStockObject(palette)) return 0;
  std::lock_guard lock(p->mutex);
  const UINT size = static_cast<UINT>(p->entries.size());
  if (start >= size) return 0;
  const UINT n = std::min(count, size - start);
  std::copy_n(entries, n, p->entries.begin() + start);
  // The system indices were worked out for the old colours. The palette counts as unrealized until
  // the next RealizePalette.
  p->realized = false;
  return n;
}

UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color) {
  auto p = FindPalette(palette);
  if (!p) return CLR_INVALID;
  std::lock_guard lock(p->mutex);
  // A high byte of 1 marks a palette index rather than a colour: 0x01000005 yields 5 when the
  // palette has more than five entries, CLR_INVALID otherwise.
  if ((color >> 24) == 0x01) {
    const UINT index = color & 0xFFFFu;
    return index < p->entries.size() ? index : CLR_INVALID;
  }
  // The flag byte is dropped first, so a palette-relative RGB value is matched like a plain one.
  return static_cast<UINT>(NearestIndex(AsTable(p->entries), RgbFromColorRef(color & 0xFFFFFFu)));
}

COLORREF GetNearestColor(HDC hdc, COLORREF color) {
  auto dc = FindDc(hdc);
  if (!dc) return CLR_INVALID;
  const PixelBufferPtr target = dc->Target();
  if (!target) return CLR_INVALID;
  // Resolved before the pixel lock is taken, in keeping with the order palette locks first, pixel
  // locks second.
  const COLORREF plain = dc->ResolveColor(color);
  std::lock_guard lock(target->mutex);
  // Encoding to a pixel and decoding it again gives the colour the target can really hold, with
  // the rounding of its format or colour table.
  return PixelToColor(ColorToPixel(plain, *target), *target);
}

HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL forceBackground) {
  auto dc = FindDc(hdc);
  auto p = FindPalette(palette);
  // Both handles are checked before anything is written, so a failed call leaves the DC's
  // selection as it was.
  if (!dc || !p) return nullptr;
  HPALETTE previous = dc->state.palette;
  dc->state.palette = palette;
  // The DC holds the object as well as the handle: the handle is what the next call returns as
  // previous, the shared pointer keeps the palette alive while it is selected.
  dc->state.paletteObject = std::move(p);
  dc->paletteInBackground = forceBackground != FALSE;
  return previous;
}

UINT RealizePalette(HDC hdc) {
  auto dc = FindDc(hdc);
  if (!dc) return GDI_ERROR;
  // A device without a palette has nothing to realize. That is 0 changed entries, not the
  // GDI_ERROR of a bad DC.
  if (!dc->device.palette) return 0;
  const auto p = dc->state.paletteObject;
  if (!p) return 0;
  std::vector<PALETTEENTRY> entries;
  {
    std::lock_guard lock(p->mutex);
    entries = p->entries;
  }
  // Realized without the palette's lock: the screen locks its pixels, and
  // drawing code takes palette locks only before pixel locks.
  Realization r = RealizeInSystemPalette(entries, !dc->paletteInBackground);
  std::lock_guard lock(p->mutex);
  p->systemIndex = std::move(r.systemIndex);
  p->realized = true;
  // Only the index vector was moved out of the result, so the count is still valid here.
  return r.changed;
}

UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, LPPALETTEENTRY entries) {
  auto dc = FindDc(hdc);
  if (!dc || !dc->device.palette) return 0;
  // This is a copy taken under the screen's own lock, so the size and the entries below agree even
  // if another thread realizes a palette meanwhile.
  const std::vector<PALETTEENTRY> system = GetSystemPalette();
  if (!entries) return static_cast<UINT>(system.size());
  if (start >= system.size()) return 0;
  const UINT n = std::min<UINT>(count, static_cast<UINT>(system.size()) - start);
  std::copy_n(system.begin() + start, n, entries);
  return n;
}

BOOL UnrealizeObject(HGDIOBJ object) {
  auto found = FindGdiObject(object);
  if (!found) return FALSE;
  if (auto p = std::dynamic_pointer_cast<PaletteObject>(found)) {
    std::lock_guard lock(p->mutex);
    p->realized = false;
    // The mapping goes together with the flag. The slots already filled in the system palette are
    // left alone.
    p->systemIndex.clear();
  }
  return TRUE;  // brushes have no origin to reset here
}
