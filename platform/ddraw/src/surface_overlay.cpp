// Overlays: surfaces that the display lays over the primary surface's
// pixels, shown in the scan-out where the primary holds the overlay's
// destination colour key.
#include "surface.h"

#include "blitter.h"
#include "bookkeeping.h"

#include <win32/rect_list.h>
#include <win32/scanout.h>

#include <mutex>

namespace ddraw {
namespace {

// The adapter shows one overlay at a time.
constexpr int kMaxVisibleOverlays = 1;

// The adapter blends no overlays, so UpdateOverlayCommon answers any of these flags with
// DDERR_NOALPHAHW.
constexpr DWORD kAlphaOverlay = DDOVER_ALPHADEST | DDOVER_ALPHADESTCONSTOVERRIDE | DDOVER_ALPHADESTNEG |
                                DDOVER_ALPHADESTSURFACEOVERRIDE | DDOVER_ALPHAEDGEBLEND | DDOVER_ALPHASRC |
                                DDOVER_ALPHASRCCONSTOVERRIDE | DDOVER_ALPHASRCNEG |
                                DDOVER_ALPHASRCSURFACEOVERRIDE;

// Handed to the scan-out by EnsureOverlayProvider. It takes the bookkeeping lock itself, unlike
// CountShownOverlaysLocked, whose caller must already hold it.
std::vector<win32::VisibleOverlay> ShownOverlays() {
  std::vector<win32::VisibleOverlay> shown;
  std::lock_guard lock(Bookkeeping());
  for (Surface* s : Surface::LiveLocked()) {
    const OverlayPlacement& o = s->OverlayLocked();
    // A lost surface is left out of the picture, but its shown flag is not changed here.
    if (!o.shown || s->IsLostLocked()) continue;
    shown.push_back(win32::VisibleOverlay{s->BufferLocked(), o.source, o.dest, o.keyed, o.key.dwColorSpaceLowValue,
                                          o.key.dwColorSpaceHighValue});
  }
  return shown;
}

}  // namespace

// Goes by the shown flag alone. A lost overlay with the flag still set therefore counts towards
// kMaxVisibleOverlays, although ShownOverlays skips it.
int CountShownOverlaysLocked() {
  int count = 0;
  for (Surface* s : Surface::LiveLocked())
    if (s->OverlayLocked().shown) ++count;
  return count;
}

// BuildSurface calls this for every overlay surface it makes. The once flag keeps the provider
// from being added again, which would list the same overlays twice.
void EnsureOverlayProvider() {
  static std::once_flag once;
  std::call_once(once, [] { win32::AddOverlayProvider(ShownOverlays); });
}

HRESULT Surface::UpdateOverlay(LPRECT sourceRect, LPDIRECTDRAWSURFACE dest, LPRECT destRect, DWORD flags,
                               LPDDOVERLAYFX fx) {
  // From gives null for a pointer it does not recognise. Testing for that here keeps a foreign
  // object from passing as "no destination", which is allowed when hiding.
  if (dest != nullptr && From(dest) == nullptr) return DDERR_INVALIDOBJECT;
  return UpdateOverlayCommon(sourceRect, From(dest), destRect, flags, fx);
}

HRESULT Surface::UpdateOverlay(LPRECT sourceRect, LPDIRECTDRAWSURFACE4 dest, LPRECT destRect, DWORD flags,
                               LPDDOVERLAYFX fx) {
  if (dest != nullptr && From(dest) == nullptr) return DDERR_INVALIDOBJECT;
  return UpdateOverlayCommon(sourceRect, From(dest), destRect, flags, fx);
}

// Checks the flags first, then the surfaces and rectangles under the lock. The changes are made on
// a copy that is stored at the very end, so a failed call leaves the overlay as it was.
HRESULT Surface::UpdateOverlayCommon(LPRECT sourceRect, Surface* dest, LPRECT destRect, DWORD flags,
                                     LPDDOVERLAYFX fx) {
  if (!(traits_.caps & DDSCAPS_OVERLAY)) return DDERR_NOTAOVERLAYSURFACE;
  if ((flags & DDOVER_SHOW) && (flags & DDOVER_HIDE)) return DDERR_INVALIDPARAMS;
  if (flags & kAlphaOverlay) return DDERR_NOALPHAHW;
  if (flags & (DDOVER_KEYSRC | DDOVER_KEYSRCOVERRIDE)) return DDERR_NOCOLORKEYHW;
  // Must stay ahead of the reads of fx below: both the mirror test and the override key rely on fx
  // being present and of the right size.
  if ((flags & (DDOVER_KEYDESTOVERRIDE | DDOVER_DDFX)) && (fx == nullptr || fx->dwSize != sizeof(DDOVERLAYFX)))
    return DDERR_INVALIDPARAMS;
  if ((flags & DDOVER_KEYDEST) && (flags & DDOVER_KEYDESTOVERRIDE)) return DDERR_INVALIDPARAMS;
  if ((flags & DDOVER_DDFX) && (fx->dwDDFX & (DDOVERFX_MIRRORLEFTRIGHT | DDOVERFX_MIRRORUPDOWN)))
    return DDERR_NOMIRRORHW;

  std::lock_guard lock(Bookkeeping());
  // Hiding comes before the destination and loss checks, so it works without a destination and on
  // a lost surface.
  if (flags & DDOVER_HIDE) {
    overlay_.shown = false;
    return DD_OK;
  }
  if (dest == nullptr || !(dest->traits_.caps & DDSCAPS_PRIMARYSURFACE)) return DDERR_INVALIDSURFACETYPE;
  if (!UsableLocked() || !dest->UsableLocked()) return DDERR_SURFACELOST;
  // A null rectangle means the whole surface: the overlay's for the source, the primary's for the
  // destination.
  const RECT source = sourceRect ? *sourceRect : RECT{0, 0, traits_.width, traits_.height};
  const RECT target = destRect ? *destRect : RECT{0, 0, dest->traits_.width, dest->traits_.height};
  if (!blit::IsWithinRange(target)) return DDERR_INVALIDPOSITION;
  // The source must lie inside the overlay. The destination need only be non-empty and within the
  // coordinate range, so it may reach past the primary's edges.
  if (win32::IsEmptyRect(source) || source.left < 0 || source.top < 0 || source.right > traits_.width ||
      source.bottom > traits_.height || win32::IsEmptyRect(target))
    return DDERR_INVALIDRECT;
  // Starting from the current placement keeps the shown state when DDOVER_SHOW is not given, so a
  // call can move or resize a hidden overlay without showing it.
  OverlayPlacement placement = overlay_;
  placement.source = source;
  placement.dest = target;
  if (flags & DDOVER_KEYDEST) {
    if (!dest->destOverlayKey_) return DDERR_NOCOLORKEY;
    placement.keyed = true;
    // The key is copied from the primary now. A key set on the primary later takes effect with the
    // next update that asks for it.
    placement.key = *dest->destOverlayKey_;
  } else if (flags & DDOVER_KEYDESTOVERRIDE) {
    placement.keyed = true;
    placement.key = fx->dckDestColorkey;
  }
  if (flags & DDOVER_SHOW) {
    // An overlay that is already shown holds its place and may be updated with DDOVER_SHOW again;
    // the limit applies to a newly shown one.
    if (!overlay_.shown && CountShownOverlaysLocked() >= kMaxVisibleOverlays) return DDERR_OUTOFCAPS;
    placement.shown = true;
  }
  overlay_ = placement;
  return DD_OK;
}

HRESULT Surface::SetOverlayPosition(LONG x, LONG y) {
  if (!(traits_.caps & DDSCAPS_OVERLAY)) return DDERR_NOTAOVERLAYSURFACE;
  std::lock_guard lock(Bookkeeping());
  if (!overlay_.shown) return DDERR_OVERLAYNOTVISIBLE;
  // Bounds x and y before they enter the sums below, which could otherwise overflow a LONG.
  if (x < -blit::kMaxCoordinate || x > blit::kMaxCoordinate || y < -blit::kMaxCoordinate ||
      y > blit::kMaxCoordinate)
    return DDERR_INVALIDPOSITION;
  RECT& d = overlay_.dest;  // its size is within range, so the sums are too
  // Moves the rectangle and keeps its size: one from (10, 20) to (110, 70), moved to (200, 5),
  // ends at (300, 55).
  const RECT moved{x, y, x + (d.right - d.left), y + (d.bottom - d.top)};
  // The corner passed above, but the right or bottom edge can still fall outside the range. The
  // old position stays in that case.
  if (!blit::IsWithinRange(moved)) return DDERR_INVALIDPOSITION;
  d = moved;
  return DD_OK;
}

// On failure, a hidden overlay included, x and y are left untouched.
HRESULT Surface::GetOverlayPosition(LPLONG x, LPLONG y) {
  if (x == nullptr || y == nullptr) return DDERR_INVALIDPARAMS;
  if (!(traits_.caps & DDSCAPS_OVERLAY)) return DDERR_NOTAOVERLAYSURFACE;
  std::lock_guard lock(Bookkeeping());
  if (!overlay_.shown) return DDERR_OVERLAYNOTVISIBLE;
  *x = overlay_.dest.left;
  *y = overlay_.dest.top;
  return DD_OK;
}

}  // namespace ddraw
