// TStereo: building the page surfaces of page flipping and Paint while page
// flipping is active (restoring lost surfaces).
#include "stereo.h"

#include <control/stereo_control.h>
#include <device/rm_window.h>
#include <presenter/composition_pass.h>
#include <presenter/page_rows.h>
#include <presenter/pixel_rows.h>
#include <support/service3d.h>

#include <win32/gdi.h>

namespace {

// The overlay shows where the control holds this colour.
constexpr TColor kOverlayKeyColor = 0x800080;

bool SameSize(IDirectDrawSurface4* a, IDirectDrawSurface4* b) {
  DDSURFACEDESC2 da{}, db{};
  da.dwSize = db.dwSize = sizeof(DDSURFACEDESC2);
  if (FAILED(a->GetSurfaceDesc(&da)) || FAILED(b->GetSurfaceDesc(&db))) return false;
  return da.dwWidth == db.dwWidth && da.dwHeight == db.dwHeight;
}

// A blit onto a surface with a clipper keeps to its clip list.
bool HasClipper(IDirectDrawSurface4* surface) {
  IDirectDrawClipper* clipper = nullptr;
  if (FAILED(surface->GetClipper(&clipper)) || clipper == nullptr) return false;
  clipper->Release();
  return true;
}

bool RestoreWhenLost(IDirectDrawSurface4* surface) {
  if (surface->IsLost() != DDERR_SURFACELOST) return false;
  surface->Restore();
  return true;
}

}  // namespace

void TStereo::ComposePageFlipping(const CompositionPass& pass) {
  if (FLeftPage == nullptr || FRightPage == nullptr) return;
  BuildPage(pass.BL, pass.SL, FLeftBufPos, pass.CLBounds, FControl->IconLeft(), pass.P, FLeftPage, FLeftShown,
            FLeftShowRect);
  BuildPage(pass.BR, pass.SR, FRightBufPos, pass.CRBounds, FControl->IconRight(), pass.P, FRightPage,
            FRightShown, FRightShowRect);
}

// Copies the window of the eye image that holds `source` into the page,
// draws the icon into it, and copies the page onto the surface it is shown
// from; `showRect` becomes the part of the page the flip thread shows.
void TStereo::BuildPage(TBitmap* eye, const TRect& source, TRect& bufPos, const TRect& imageBounds,
                        TBitmap* icon, TPoint iconAt, IDirectDrawSurface4* page, IDirectDrawSurface4* shown,
                        TRect& showRect) {
  SetBufPos(source, imageBounds, bufPos);
  const TRect pageShowRect = Move(source, -bufPos.left, -bufPos.top);
  if (BuildPageOnRows(eye, bufPos, page, shown, showRect, pageShowRect)) return;
  HDC pageDC = nullptr;
  if (SUCCEEDED(page->GetDC(&pageDC))) {
    BitBlt(pageDC, 0, 0, FPageWidth, FPageHeight, eye->Canvas()->Handle(), bufPos.left, bufPos.top, SRCCOPY);
    if (FControl->ShowIcon()) {
      FIconWork->SetTransparent(true);
      FIconWork->SetTransparentMode(tmAuto);
      FIconWork->SetWidth(icon->Width());
      FIconWork->SetHeight(icon->Height());
      HDC work = FIconWork->Canvas()->Handle();
      BitBlt(work, 0, 0, icon->Width(), icon->Height(), pageDC, iconAt.x, iconAt.y, SRCCOPY);
      FIconWork->Canvas()->Draw(0, 0, icon);
      BitBlt(pageDC, iconAt.x, iconAt.y, icon->Width(), icon->Height(), FIconWork->Canvas()->Handle(), 0, 0,
             SRCCOPY);
    }
    page->ReleaseDC(pageDC);
  }
  std::lock_guard lock(FSurfaceMutex);
  if (shown != nullptr) shown->Blt(nullptr, page, nullptr, DDBLT_ASYNC, nullptr);
  showRect = pageShowRect;
}

// The page and its shown surface in one pass over the rows, when nothing
// is drawn over the eye pixels (no icon) and the eye image, the page and
// the shown surface all hold 32-bit pixels alike, the two surfaces of one
// size; `showRect` then becomes `pageShowRect` under the same lock. False,
// with nothing done, otherwise.
bool TStereo::BuildPageOnRows(TBitmap* eye, const TRect& bufPos, IDirectDrawSurface4* page,
                              IDirectDrawSurface4* shown, TRect& showRect, const TRect& pageShowRect) {
  if (FControl->ShowIcon() || shown == nullptr || !pixel_rows::Is32(eye)) return false;
  if (!page_rows::HoldsEyePixels(page) || !page_rows::HoldsEyePixels(shown)) return false;
  if (!SameSize(page, shown) || HasClipper(shown)) return false;
  // The flip thread reads the shown surface under this lock.
  std::lock_guard lock(FSurfaceMutex);
  if (!page_rows::CopyPageAndShown(eye, TPoint{bufPos.left, bufPos.top}, FPageWidth, FPageHeight, page, shown))
    return false;
  showRect = pageShowRect;
  return true;
}

void TStereo::PaintPageFlipping() {
  RMWindow* window = FControl->D3Window;
  IDirectDrawSurface4* primary = window != nullptr ? window->GetPrimary() : nullptr;
  if (primary == nullptr || !HaveAllSurfaces()) return;

  int restored = 0;
  for (IDirectDrawSurface4* surface : {primary, FLeftShown, FRightShown, FLeftPage, FRightPage}) {
    if (RestoreWhenLost(surface)) ++restored;
  }
  if (restored > 0) Update(nullptr);
  if (RestoreWhenLost(FCursorSurface)) UpdateCursor();
  if (FOverlay) {
    TCanvas* canvas = FControl->Canvas();
    canvas->Brush()->SetColor(kOverlayKeyColor);
    canvas->FillRect(TRect{0, 0, FFrameBitmap->Width(), FFrameBitmap->Height()});
  }
}
