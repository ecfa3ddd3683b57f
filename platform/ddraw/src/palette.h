// A DirectDraw palette: 2, 4, 16 or 256 colours that indexed surfaces show
// their pixels through. Setting one on the primary surface of an 8-bit
// screen puts its colours into the system palette.
#pragma once

#include <ddraw/ddraw_interfaces.h>

#include <atomic>
#include <vector>

namespace ddraw {

class Surface;

class Palette final : public IDirectDrawPalette {
 public:
  Palette(DWORD caps, std::vector<PALETTEENTRY> entries);
  Palette(const Palette&) = delete;
  Palette& operator=(const Palette&) = delete;

  static Palette* From(IUnknown* object);
  // Entries for DDPCAPS_1BIT, 2BIT, 4BIT or 8BIT (exactly one of them);
  // 0 for anything else.
  static int SizeForCaps(DWORD caps);

  int Size() const { return static_cast<int>(entries_.size()); }

  // Bookkeeping lock held.
  const std::vector<PALETTEENTRY>& EntriesLocked() const { return entries_; }
  void AttachLocked(Surface* surface);
  void DetachLocked(Surface* surface);

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT GetCaps(LPDWORD caps) override;
  HRESULT GetEntries(DWORD flags, DWORD start, DWORD count, LPPALETTEENTRY entries) override;
  HRESULT SetEntries(DWORD flags, DWORD start, DWORD count, LPPALETTEENTRY entries) override;
  HRESULT Initialize(LPDIRECTDRAW owner, DWORD flags, LPPALETTEENTRY entries) override;

 private:
  ~Palette() = default;

  const DWORD caps_;
  std::atomic<ULONG> references_{1};
  // Guarded by the bookkeeping lock.
  std::vector<PALETTEENTRY> entries_;
  std::vector<Surface*> surfaces_;  // that show through this palette (no references)
};

// Puts the colours into the system palette of an 8-bit screen: entries 10 to
// 245, the ones a program may change; the 20 static colours stay. Does
// nothing on other screens. Call without the bookkeeping lock.
void RealizeOnScreen(const std::vector<PALETTEENTRY>& entries);

}  // namespace ddraw
