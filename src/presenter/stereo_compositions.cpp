// TStereo: the compositions chosen beside the modes. Each eye's view is
// built as the mono view would show that eye on the whole control, and the
// composition's row work makes the frame of the two.
#include "stereo.h"

#include <control/stereo_control.h>
#include <presenter/bitmap_bounds.h>
#include <presenter/composition_pass.h>
#include <presenter/pixel_rows.h>
#include <support/service3d.h>

#include <algorithm>
#include <utility>

void TStereo::BuildEyeView(TBitmap* view, TBitmap* eye, const TRect& target, const TRect& source, TBitmap* icon,
                           const CompositionPass& pass) {
  const TRect whole = BoundsOf(view);
  const std::uint32_t owner = pixel_rows::PixelOf(FControl->GetColor());
  const bool hasTarget = !IsEmpty(target);
  pixel_rows::FillOutside(view, whole, &target, hasTarget ? 1 : 0, owner);
  if (hasTarget) {
    if (pixel_rows::Is32(eye)) {
      pixel_rows::Copy(view, target, eye, TPoint{source.left, source.top}, pixel_rows::Combine::kCopy);
    } else {
      view->Canvas()->SetCopyMode(cmSrcCopy);
      view->Canvas()->CopyRect(target, eye->Canvas(), source);
    }
  }
  if (FControl->ShowIcon()) view->Canvas()->Draw(pass.P.x, pass.P.y, icon);
}

void TStereo::ComposeExtra(const CompositionPass& pass) {
  const int width = std::min(pass.W, FFrameBitmap->Width());
  const int height = std::min(pass.H, FFrameBitmap->Height());
  if (width <= 0 || height <= 0 || !pixel_rows::Is32(FFrameBitmap)) return;
  pixel_rows::GiveSize(FViewLeft, width, height);
  pixel_rows::GiveSize(FViewRight, width, height);
  BuildEyeView(FViewLeft, pass.BL, pass.DL, pass.SL, FControl->IconLeft(), pass);
  BuildEyeView(FViewRight, pass.BR, pass.DR, pass.SR, FControl->IconRight(), pass);

  // Glasses that run with the eyes swapped see each view with the other eye.
  TBitmap* left = FViewLeft;
  TBitmap* right = FViewRight;
  if (GlassesReversed()) std::swap(left, right);
  ComposeViews(FActiveComposition, pixel_rows::RowsOf(left), pixel_rows::RowsOf(right),
               pixel_rows::RowsOf(FFrameBitmap), width, height,
               pixel_rows::PixelOf(FControl->GetColor()));
}
