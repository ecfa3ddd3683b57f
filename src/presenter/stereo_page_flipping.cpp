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

#include <algorithm>

namespace {

// The overlay shows where the control holds this colour.
constexpr TColor kOverlayKeyColor = 0x800080;

bool RestoreWhenLost(IDirectDrawSurface4* surface) {
  if (surface->IsLost() != DDERR_SURFACELOST) return false;
  surface->Restore();
  return true;
}

}  // namespace

void TStereo::ComposePageFlipping(const CompositionPass& pass) {
  if (FLeftPage == nullptr || FRightPage == nullptr) return;
  BuildPage(pass.BL, pass.SL, FLeftBufPos, pass.CLBounds, FControl->IconLeft(), pass.P, FLeftPage, false,
            FLeftShowRect);
  BuildPage(pass.BR, pass.SR, FRightBufPos, pass.CRBounds, FControl->IconRight(), pass.P, FRightPage, true,
            FRightShowRect);
}

// Copies the window of the eye image that holds `source` into the page,
// draws the icon into it, and copies the page onto the shown surface that
// holds the eye's image (the right one's when `right`); `showRect` becomes
// the part of the page the flip thread shows. The flip thread reads only
// the shown surfaces: a page built on its rows is written on the shown
// surface in the same walk, under the lock; one built another way is built
// without the lock and blitted onto the shown surface under it.
void TStereo::BuildPage(TBitmap* eye, const TRect& source, TRect& bufPos, const TRect& imageBounds,
                        TBitmap* icon, TPoint iconAt, IDirectDrawSurface4* page, bool right, TRect& showRect) {
  SetBufPos(source, imageBounds, bufPos);
  const TPoint from{bufPos.left, bufPos.top};
  const bool onRows = CanBuildOnRows(eye, page);
  if (onRows) {
    std::lock_guard lock(FSurfaceMutex);
    IDirectDrawSurface4* shown = ShownImageOf(right);
    if (shown != nullptr && page_rows::HoldsEyePixels(shown) &&
        page_rows::CopyEyeWindow(eye, from, FPageWidth, FPageHeight, page, shown, ShownDiffers(right),
                                 *FRowWorkers)) {
      ShownDiffers(right) = TRect{0, 0, 0, 0};
      showRect = Move(source, -bufPos.left, -bufPos.top);
      return;
    }
  }
  if (!(onRows && page_rows::CopyEyeWindow(eye, from, FPageWidth, FPageHeight, page, nullptr, TRect{},
                                           *FRowWorkers)))
    BuildPageThroughDC(eye, bufPos, icon, iconAt, page);
  std::lock_guard lock(FSurfaceMutex);
  IDirectDrawSurface4* shown = ShownImageOf(right);
  const bool copied = shown != nullptr && SUCCEEDED(shown->Blt(nullptr, page, nullptr, DDBLT_ASYNC, nullptr));
  ShownDiffers(right) = copied ? TRect{0, 0, 0, 0} : kShownDiffersEverywhere;
  showRect = Move(source, -bufPos.left, -bufPos.top);
}

void TStereo::ShownMayDiffer(bool right, const TRect& area) {
  if (IsEmpty(area)) return;
  TRect& differs = ShownDiffers(right);
  if (IsEmpty(differs)) {
    differs = area;
    return;
  }
  differs = TRect{std::min(differs.left, area.left), std::min(differs.top, area.top),
                  std::max(differs.right, area.right), std::max(differs.bottom, area.bottom)};
}

void TStereo::ShownDiffersEverywhere() {
  FLeftShownDiffers = kShownDiffersEverywhere;
  FRightShownDiffers = kShownDiffersEverywhere;
}

// The page through its DC: the eye image's window, then the icon.
void TStereo::BuildPageThroughDC(TBitmap* eye, const TRect& bufPos, TBitmap* icon, TPoint iconAt,
                                 IDirectDrawSurface4* page) {
  HDC pageDC = nullptr;
  if (FAILED(page->GetDC(&pageDC))) return;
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

// Whether the page can be built straight on its rows: nothing is drawn over
// the eye pixels (no icon), and the eye image and the page hold 32-bit
// pixels alike.
bool TStereo::CanBuildOnRows(TBitmap* eye, IDirectDrawSurface4* page) {
  return !FControl->ShowIcon() && pixel_rows::Is32(eye) && page_rows::HoldsEyePixels(page);
}

void TStereo::PaintPageFlipping() {
  RMWindow* window = FControl->D3Window;
  IDirectDrawSurface4* primary = window != nullptr ? window->GetPrimary() : nullptr;
  if (primary == nullptr || !HaveAllSurfaces()) return;

  int restored = 0;
  for (IDirectDrawSurface4* surface : {primary, FLeftShown, FRightShown, FLeftPage, FRightPage}) {
    if (RestoreWhenLost(surface)) ++restored;
  }
  if (restored > 0) {
    ShownDiffersEverywhere();
    Update(nullptr);
  }
  if (RestoreWhenLost(FCursorSurface)) UpdateCursor();
  if (FOverlay) {
    TCanvas* canvas = FControl->Canvas();
    canvas->Brush()->SetColor(kOverlayKeyColor);
    canvas->FillRect(TRect{0, 0, FFrameBitmap->Width(), FFrameBitmap->Height()});
  }
}
