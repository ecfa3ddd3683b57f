// TStereo: the composition of the bitmap stereo modes into the frame:
// interlaced, over/under, left/right and the colour anaglyph.
#include "stereo.h"

#include <control/stereo_control.h>
#include <presenter/bitmap_bounds.h>
#include <presenter/composition_pass.h>
#include <presenter/copy_interlaced.h>
#include <presenter/pixel_rows.h>
#include <support/service3d.h>

#include <utility>

namespace {

void FillWith(TBitmap* bitmap, const TRect& area, TColor color) {
  bitmap->Canvas()->Brush()->SetColor(color);
  bitmap->Canvas()->FillRect(area);
}

// The pieces of `a` outside `b` (Sub), or `a` whole when `b` misses it.
int SubOrWhole(const TRect& a, const TRect& b, RECT* out) {
  if (a.right <= a.left || a.bottom <= a.top) return 0;
  if (IsEmpty(And(a, b))) {
    out[0] = a;
    return 1;
  }
  return Sub(a, b, out);
}

// A copy of `icon` filtered by `tint` (icon AND tint), in `work`.
void TintIcon(TBitmap* work, TBitmap* icon, TColor tint) {
  work->SetWidth(icon->Width());
  work->SetHeight(icon->Height());
  const TRect bounds = BoundsOf(work);
  FillWith(work, bounds, tint);
  work->Canvas()->SetCopyMode(cmSrcAnd);
  work->Canvas()->CopyRect(bounds, icon->Canvas(), bounds);
  work->Canvas()->SetCopyMode(cmSrcCopy);
}

}  // namespace

// Left rows on even lines, right rows on odd lines.
void TStereo::ComposeInterlaced(const CompositionPass& pass) {
  CopyInterlaced(pass.BL, pass.SL, FFrameBitmap, pass.DL, pass.kx, pass.ky, 0);
  CopyInterlaced(pass.BR, pass.SR, FFrameBitmap, pass.DR, pass.kx, pass.ky, 1);
  DrawIcons(pass);
}

// Left image in the top half, right image in the bottom half. Only the
// right and bottom edges of the sources are scaled.
void TStereo::ComposeOverUnder(const CompositionPass& pass) {
  TCanvas* frame = FFrameBitmap->Canvas();
  const TRect sl{pass.SL.left, pass.SL.top, pass.SL.right / pass.kx, pass.SL.bottom * pass.ky};
  frame->CopyRect(pass.DL, pass.CL, sl);
  const TRect dr = Move(pass.DR, 0, pass.H / 2);
  const TRect sr{pass.SR.left, pass.SR.top, pass.SR.right / pass.kx, pass.SR.bottom * pass.ky};
  frame->CopyRect(dr, pass.CR, sr);
  DrawIcons(pass);
}

// Left image in the left half, right image in the right half, the right
// source shifted so that corresponding points lie one eye distance apart.
void TStereo::ComposeLeftRight(const CompositionPass& pass) {
  TCanvas* frame = FFrameBitmap->Canvas();
  const bool reversed = GlassesReversed();
  const int half = pass.W / 2;
  frame->CopyRect(pass.DL, reversed ? pass.CR : pass.CL, pass.SL);
  const TRect dr = Move(pass.DR, half + 1, 0);
  TRect u = pass.SR;
  if (half > FEyesDxPixels) u = Move(u, half - FEyesDxPixels, 0);
  frame->CopyRect(dr, reversed ? pass.CL : pass.CR, u);
  DrawIcons(pass);
}

// The icons of the mono view, interlaced, over/under and left/right: each
// eye's icon where that eye's view has its icon position.
void TStereo::DrawIcons(const CompositionPass& pass) {
  if (!FControl->ShowIcon()) return;
  TCanvas* frame = FFrameBitmap->Canvas();
  TBitmap* left = FControl->IconLeft();
  TBitmap* right = FControl->IconRight();
  switch (FActiveMode) {
    case 0:
      frame->Draw(pass.P.x, pass.P.y, FMonoPage == 0 ? left : right);
      break;
    case 1:
      CopyInterlaced(left->Canvas(), BoundsOf(left), frame, Move(BoundsOf(left), pass.P), 1, 2, 0, true);
      CopyInterlaced(right->Canvas(), BoundsOf(right), frame, Move(BoundsOf(right), pass.P), 1, 2, 1, true);
      break;
    case 2:
      frame->Draw(pass.P.x, pass.P.y, left);
      frame->Draw(pass.P.x, pass.P.y + pass.H / 2, right);
      break;
    case 5: {
      const bool reversed = GlassesReversed();
      frame->Draw(pass.P.x, pass.P.y, reversed ? right : left);
      frame->Draw(pass.P.x + pass.W / 2 + 1, pass.P.y, reversed ? left : right);
      break;
    }
    default:
      break;
  }
}

// Each eye image filtered by its colour (AND), the two merged (OR). On
// 32-bit bitmaps the fills and filters run on the rows themselves; the
// result is the canvas operations' to the pixel.
void TStereo::ComposeAnaglyph(const CompositionPass& pass) {
  if (FTintLeft->Width() != pass.W) FTintLeft->SetWidth(pass.W);
  if (FTintLeft->Height() != pass.H) FTintLeft->SetHeight(pass.H);
  if (FTintRight->Width() != pass.W) FTintRight->SetWidth(pass.W);
  if (FTintRight->Height() != pass.H) FTintRight->SetHeight(pass.H);

  TColor a = FColorLeft;
  TColor b = FColorRight;
  if (GlassesReversed()) std::swap(a, b);
  const bool rows = pixel_rows::Is32(FTintLeft) && pixel_rows::Is32(FTintRight) &&
                    pixel_rows::Is32(FFrameBitmap) && pixel_rows::Is32(pass.BL) && pixel_rows::Is32(pass.BR);
  if (rows && !FControl->ShowIcon()) {
    // Without icons the tinted images are needed nowhere else: the frame
    // is made from the eye images in one pass.
    pixel_rows::Anaglyph(FFrameBitmap, TRect{0, 0, pass.W, pass.H}, pixel_rows::PixelOf(FControl->GetColor()),
                         {pass.BL, pass.DL, TPoint{pass.SL.left, pass.SL.top}, pixel_rows::PixelOf(a)},
                         {pass.BR, pass.DR, TPoint{pass.SR.left, pass.SR.top}, pixel_rows::PixelOf(b)});
    return;
  }
  TCanvas* left = FTintLeft->Canvas();
  TCanvas* right = FTintRight->Canvas();
  if (rows) {
    // Each pixel is written once: the owner's colour outside both eyes,
    // black where only the right eye lands, the filtered left image in DL.
    const std::uint32_t owner = pixel_rows::PixelOf(FControl->GetColor());
    RECT outsideLeft[4];
    const int pieces = SubOrWhole(BoundsOf(FTintLeft), pass.DL, outsideLeft);
    for (int i = 0; i < pieces; ++i) {
      RECT outsideBoth[4];
      const int parts = SubOrWhole(outsideLeft[i], pass.DR, outsideBoth);
      for (int j = 0; j < parts; ++j) pixel_rows::Fill(FTintLeft, outsideBoth[j], owner);
      pixel_rows::Fill(FTintLeft, And(outsideLeft[i], pass.DR), 0);
    }
    pixel_rows::CopyTinted(FTintLeft, pass.DL, pass.BL, TPoint{pass.SL.left, pass.SL.top}, pixel_rows::PixelOf(a));
    pixel_rows::CopyTinted(FTintRight, pass.DR, pass.BR, TPoint{pass.SR.left, pass.SR.top}, pixel_rows::PixelOf(b));
  } else {
    FillWith(FTintLeft, BoundsOf(FTintLeft), FControl->GetColor());
    FillWith(FTintLeft, pass.DR, clBlack);
    FillWith(FTintLeft, pass.DL, a);
    FillWith(FTintRight, pass.DR, b);
    left->SetCopyMode(cmSrcAnd);
    right->SetCopyMode(cmSrcAnd);
    left->CopyRect(pass.DL, pass.CL, pass.SL);
    right->CopyRect(pass.DR, pass.CR, pass.SR);
    left->SetCopyMode(cmSrcCopy);
    right->SetCopyMode(cmSrcCopy);
  }

  if (FControl->ShowIcon()) {
    FIconWork->SetTransparent(true);
    FIconWork->SetTransparentMode(tmAuto);
    TintIcon(FIconWork, FControl->IconLeft(), a);
    left->Draw(pass.P.x, pass.P.y, FIconWork);
    FIconWork->SetTransparent(false);
    TintIcon(FIconWork, FControl->IconRight(), b);
    right->Draw(pass.P.x, pass.P.y, FIconWork);
  }

  TCanvas* frame = FFrameBitmap->Canvas();
  frame->SetCopyMode(cmSrcCopy);
  if (rows) {
    pixel_rows::CopyThenOr(FFrameBitmap, BoundsOf(FTintLeft), FTintLeft, FTintRight, pass.DR);
  } else {
    frame->Draw(0, 0, FTintLeft);
    frame->SetCopyMode(cmSrcPaint);
    frame->CopyRect(pass.DR, right, pass.DR);
    frame->SetCopyMode(cmSrcCopy);
  }
}
