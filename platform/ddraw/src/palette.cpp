/*
 * Holds a reference-counted colour table and passes changes to it on to the surfaces that show
 * through it. Surfaces attach and detach themselves under the bookkeeping lock; SetEntries updates
 * the table under that lock, copies the colours into each attached surface and, when one of them
 * is the primary, realizes them on the screen after the lock is released. The surface pointers
 * carry no references, so a surface must detach before it goes away.
 */
#include "palette.h"

#include "bookkeeping.h"
#include "identity.h"
#include "surface.h"

#include <win32/gdi.h>
#include <win32/paint.h>
#include <win32/screen.h>

#include <algorithm>

namespace ddraw {
namespace {

// The system palette entries a program may set; the rest hold the static
// colours.
constexpr int kFirstFree = 10;
constexpr int kLastFree = 245;

}  // namespace

Palette::Palette(DWORD caps, std::vector<PALETTEENTRY> entries) : caps_(caps), entries_(std::move(entries)) {}

int Palette::SizeForCaps(DWORD caps) {
  // Only the size bits are compared, so other caps do not matter. Two size bits together match no
  // case and give 0.
  const DWORD sizes = caps & (DDPCAPS_1BIT | DDPCAPS_2BIT | DDPCAPS_4BIT | DDPCAPS_8BIT);
  switch (sizes) {
    case DDPCAPS_1BIT: return 2;
    case DDPCAPS_2BIT: return 4;
    case DDPCAPS_4BIT: return 16;
    case DDPCAPS_8BIT: return 256;
    default: return 0;
  }
}

Palette* Palette::From(IUnknown* object) {
  if (object == nullptr) return nullptr;
  void* self = nullptr;
  // The private id adds no reference, so the result must not be released and lives only as long as
  // the caller's own reference to the object.
  if (FAILED(object->QueryInterface(kIidPaletteObject, &self))) return nullptr;
  return static_cast<Palette*>(self);
}

void Palette::AttachLocked(Surface* surface) { surfaces_.push_back(surface); }

void Palette::DetachLocked(Surface* surface) {
  surfaces_.erase(std::remove(surfaces_.begin(), surfaces_.end(), surface), surfaces_.end());
}

HRESULT Palette::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (iid == kIidPaletteObject) {
    *object = this;
    return S_OK;
  }
  if (iid == IID_IUnknown || iid == IID_IDirectDrawPalette) {
    AddRef();
    *object = static_cast<IDirectDrawPalette*>(this);
    return S_OK;
  }
  return E_NOINTERFACE;
}

ULONG Palette::AddRef() { return references_.fetch_add(1, std::memory_order_relaxed) + 1; }

ULONG Palette::Release() {
  // The acquire-release order makes what other threads did before their own Release visible to the
  // thread that deletes.
  const ULONG left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return left;
}

HRESULT Palette::GetCaps(LPDWORD caps) {
  if (caps == nullptr) return DDERR_INVALIDPARAMS;
  *caps = caps_;
  return DD_OK;
}

HRESULT Palette::GetEntries(DWORD flags, DWORD start, DWORD count, LPPALETTEENTRY entries) {
  if (flags != 0 || entries == nullptr) return DDERR_INVALIDPARAMS;
  std::lock_guard lock(Bookkeeping());
  // Subtracting instead of adding start and count avoids DWORD wraparound: with 256 entries and
  // start 250, a count of 6 passes and 7 fails, as does 0xFFFFFFFF.
  if (start > entries_.size() || count > entries_.size() - start) return DDERR_INVALIDPARAMS;
  std::copy_n(entries_.begin() + start, count, entries);
  return DD_OK;
}

HRESULT Palette::SetEntries(DWORD flags, DWORD start, DWORD count, LPPALETTEENTRY entries) {
  if (flags != 0 || entries == nullptr) return DDERR_INVALIDPARAMS;
  std::vector<PALETTEENTRY> forScreen;
  {
    std::lock_guard lock(Bookkeeping());
    if (start > entries_.size() || count > entries_.size() - start) return DDERR_INVALIDPARAMS;
    std::copy_n(entries, count, entries_.begin() + start);
    for (Surface* s : surfaces_) {
      s->TakePaletteColorsLocked(entries_);
      // The colours are copied here because the table may change again once the lock is released.
      if (s->Traits().primary) forScreen = entries_;
    }
  }
  if (!forScreen.empty()) RealizeOnScreen(forScreen);
  return DD_OK;
}

HRESULT Palette::Initialize(LPDIRECTDRAW, DWORD, LPPALETTEENTRY) { return DDERR_ALREADYINITIALIZED; }

void RealizeOnScreen(const std::vector<PALETTEENTRY>& entries) {
  if (!win32::GetScreenMode().IsPaletteDisplay() || entries.size() < 256) return;
  // Realized in the foreground with PC_NOCOLLAPSE, the entries take the free
  // system entries in order: logical entry n lands on system entry 10 + n.
  constexpr int kCount = kLastFree - kFirstFree + 1;
  // LOGPALETTE already contains one entry, so this holds one more than the 236 needed.
  std::vector<BYTE> storage(sizeof(LOGPALETTE) + kCount * sizeof(PALETTEENTRY));
  auto* logical = reinterpret_cast<LOGPALETTE*>(storage.data());
  logical->palVersion = 0x300;
  logical->palNumEntries = kCount;
  for (int i = 0; i < kCount; ++i) {
    // Slot 0 of the logical palette takes entry 10 and slot 235 takes entry 245; the caller's
    // entries outside that range are not used.
    PALETTEENTRY e = entries[static_cast<std::size_t>(kFirstFree + i)];
    e.peFlags = PC_NOCOLLAPSE;
    logical->palPalEntry[i] = e;
  }
  HPALETTE palette = ::CreatePalette(logical);
  if (palette == nullptr) return;
  HDC screen = ::GetDC(nullptr);
  HPALETTE previous = SelectPalette(screen, palette, FALSE);
  RealizePalette(screen);
  // The previous palette goes back first, so that the temporary one is no longer selected when it
  // is deleted.
  SelectPalette(screen, previous, FALSE);
  ::ReleaseDC(nullptr, screen);
  DeleteObject(palette);
}

}  // namespace ddraw
