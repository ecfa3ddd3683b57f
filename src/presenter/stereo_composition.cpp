// TStereo: the framework of a composition pass (geometry, guard,
// presentation), the mono view, the sliding page window and Paint.
#include "stereo.h"

#include <control/stereo_control.h>
#include <glasses/glasses.h>
#include <presenter/bitmap_bounds.h>
#include <presenter/composition_pass.h>
#include <presenter/copy_interlaced.h>
#include <presenter/pixel_rows.h>
#include <support/service3d.h>

#include <algorithm>
#include <utility>

namespace {

// Set while a pass runs, for every presenter of the process: a pass that
// starts inside another one (a nested Update through Paint or a setter)
// returns at once. Only the control's thread composes.
bool composing = false;

class CompositionGuard {
 public:
  CompositionGuard() { composing = true; }
  ~CompositionGuard() { composing = false; }
  CompositionGuard(const CompositionGuard&) = delete;
  CompositionGuard& operator=(const CompositionGuard&) = delete;
};

// The margin a page window keeps around the view it slides to.
constexpr int kBufMargin = 10;

// The icon's place within one eye's view, by the owner's alignment.
TPoint IconPosition(TStereoControl* owner, int activeMode, int w, int h) {
  TPoint p{0, 0};
  if (!owner->ShowIcon()) return p;
  const int iw = owner->IconLeft()->Width();
  const int ih = owner->IconLeft()->Height();
  switch (owner->Alignment()) {
    case taRightJustify:
      p = TPoint{w - iw, h - ih};
      if (activeMode == 5) p.x -= w / 2;
      if (activeMode == 2) p.y -= h / 2;
      break;
    case taCenter:
      p = TPoint{(w - iw) / 2, (h - ih) / 2};
      if (activeMode == 5) p.x -= w / 4;
      if (activeMode == 2) p.y -= h / 4;
      break;
    default:
      break;
  }
  return p;
}

}  // namespace

bool TStereo::SetBufPos(const TRect& view, const TRect& image, TRect& pos) {
  const TRect old = pos;
  if (view.left < pos.left) {
    pos = Move(pos, std::max<int>(-pos.left, view.right + kBufMargin - pos.right), 0);
  } else if (view.right > pos.right) {
    pos = Move(pos, std::min<int>(image.right - pos.right, view.left - kBufMargin - pos.left), 0);
  }
  if (view.top < pos.top) {
    pos = Move(pos, 0, std::max<int>(-pos.top, view.bottom + kBufMargin - pos.bottom));
  } else if (view.bottom > pos.bottom) {
    pos = Move(pos, 0, std::min<int>(image.bottom - pos.bottom, view.top - kBufMargin - pos.top));
  }
  return !IsEqual(old, pos);
}

bool TStereo::GlassesReversed() { return FControl->Glasses != nullptr && FControl->Glasses->GetReversed(); }

CompositionPass TStereo::BeginPass(TRect* area) {
  CompositionPass pass;
  pass.kx = FSaveSizeX ? 1 : 2;
  pass.ky = FSaveSizeY ? 2 : 1;
  TBitmap* leftImage = LeftBitmap;
  TBitmap* rightImage = RightBitmap;
  if (FReversed) std::swap(leftImage, rightImage);
  pass.BL = leftImage;
  pass.BR = rightImage;
  pass.CL = leftImage->Canvas();
  pass.CR = rightImage->Canvas();
  pass.CLBounds = BoundsOf(leftImage);
  pass.CRBounds = BoundsOf(rightImage);

  pass.W = FControl->Width();
  pass.H = FControl->Height();
  pass.D = TRect{0, 0, pass.W, pass.H};
  if (FActiveMode == 2) pass.D = TRect{0, 0, pass.W, pass.H / 2};
  if (FActiveMode == 5) pass.D = TRect{0, 0, pass.W / 2, pass.H};
  if (area != nullptr) pass.D = And(pass.D, *area);

  pass.DL = And(pass.D, Move(pass.CLBounds, FLeftDx, FLeftDy));
  pass.DR = And(pass.D, Move(pass.CRBounds, FRightDx, FRightDy));
  pass.SL = Move(pass.DL, -FLeftDx, -FLeftDy);
  pass.SR = Move(pass.DR, -FRightDx, -FRightDy);
  return pass;
}

void TStereo::Update(TRect* area) {
  if (composing) return;
  CompositionGuard guard;

  CompositionPass pass = BeginPass(area);
  TRect kept[2];
  const int overwritten = pixel_rows::Is32(FFrameBitmap) ? OverwrittenByPass(pass, kept) : 0;
  const bool clearOutside = overwritten > 0 && !(FActive && FActiveMode == 3);
  FControl->Canvas()->SetCopyMode(cmSrcCopy);
  pass.P = IconPosition(FControl, FActiveMode, pass.W, pass.H);
  if (FActiveMode != 3 && ComposeInBands(pass, kept, clearOutside ? overwritten : 0)) return;

  // The general way: the frame cleared, the mode's copies, the frame drawn.
  if (clearOutside) {
    ClearFrameOutside(kept, overwritten);
  } else {
    Clear(-1, 1);
  }

  if (FActiveComposition != StereoComposition::kNone) {
    ComposeExtra(pass);
    Paint();
    return;
  }
  switch (FActiveMode) {
    case 0: ComposeMono(pass); break;
    case 1: ComposeInterlaced(pass); break;
    case 2: ComposeOverUnder(pass); break;
    case 3: ComposePageFlipping(pass); break;
    case 4: ComposeAnaglyph(pass); break;
    case 5: ComposeLeftRight(pass); break;
    default: break;
  }
  Paint();
}

// What the branch of the pass copies opaquely over every pixel, so that
// filling it with the owner's colour first would change nothing: an eye's
// target whose whole source lies inside its image, or the anaglyph's whole
// control area, or the band where the interlaced lines of both eyes
// alternate without a gap.
int TStereo::OverwrittenByPass(const CompositionPass& pass, TRect* kept) {
  auto inside = [](const TRect& r, const TRect& bounds) {
    return r.left >= bounds.left && r.top >= bounds.top && r.right <= bounds.right && r.bottom <= bounds.bottom;
  };
  int count = 0;
  if (FActiveComposition != StereoComposition::kNone) {
    kept[count++] = TRect{0, 0, pass.W, pass.H};
    return count;
  }
  switch (FActiveMode) {
    case 0: {
      const bool preview = FMode == 1 || FMode == 2;
      const TRect target = FMonoPage == 0 ? pass.DL : pass.DR;
      kept[count++] = preview ? Scale(target, pass.kx, 2 / pass.ky) : target;
      break;
    }
    case 1: {
      const InterlacedLines left = LinesOfInterlaced(pass.SL, pass.DL, pass.kx, pass.ky, 0);
      const InterlacedLines right = LinesOfInterlaced(pass.SR, pass.DR, pass.kx, pass.ky, 1);
      if (left.count == 0 || right.count == 0) break;
      // Every even line of the band is a left line and every odd one a
      // right line.
      const int lastLeft = left.first + 2 * (left.count - 1);
      const int lastRight = right.first + 2 * (right.count - 1);
      const TRect band{std::max(left.left, right.left), std::max(left.first, right.first),
                       std::min(left.right, right.right), std::min(lastLeft, lastRight) + 1};
      if (band.right > band.left && band.bottom > band.top) kept[count++] = band;
      break;
    }
    case 2: {
      const TRect sl{pass.SL.left, pass.SL.top, pass.SL.right / pass.kx, pass.SL.bottom * pass.ky};
      const TRect sr{pass.SR.left, pass.SR.top, pass.SR.right / pass.kx, pass.SR.bottom * pass.ky};
      if (inside(sl, pass.CLBounds)) kept[count++] = pass.DL;
      if (inside(sr, pass.CRBounds)) kept[count++] = Move(pass.DR, 0, pass.H / 2);
      break;
    }
    case 4:
      kept[count++] = TRect{0, 0, pass.W, pass.H};
      break;
    case 5: {
      const int half = pass.W / 2;
      const TRect u = half > FEyesDxPixels ? Move(pass.SR, half - FEyesDxPixels, 0) : pass.SR;
      const bool reversed = GlassesReversed();
      if (inside(pass.SL, reversed ? pass.CRBounds : pass.CLBounds)) kept[count++] = pass.DL;
      if (inside(u, reversed ? pass.CLBounds : pass.CRBounds)) kept[count++] = Move(pass.DR, half + 1, 0);
      break;
    }
    default:
      break;
  }
  return count;
}

void TStereo::ComposeMono(const CompositionPass& pass) {
  TRect dl = pass.DL;
  TRect dr = pass.DR;
  if (FMode == 1 || FMode == 2) {
    // Preview the stretch those modes apply.
    dl = Scale(dl, pass.kx, 2 / pass.ky);
    dr = Scale(dr, pass.kx, 2 / pass.ky);
  }
  TCanvas* frame = FFrameBitmap->Canvas();
  if (FMonoPage == 0) {
    frame->CopyRect(dl, pass.CL, pass.SL);
  } else {
    frame->CopyRect(dr, pass.CR, pass.SR);
  }
  DrawIcons(pass);
}

void TStereo::Paint() {
  if (!FActive || FActiveMode != 3) {
    Update(nullptr);
    FControl->Canvas()->Draw(0, 0, FFrameBitmap);
    return;
  }
  PaintPageFlipping();
}
