// TStereo: the stereo cursor: its shape from a cursor or a bitmap, the
// per-eye images of each mode, and drawing it into both eye views.
#include "stereo.h"

#include <control/stereo_control.h>
#include <glasses/glasses.h>
#include <presenter/bitmap_bounds.h>
#include <support/service3d.h>

#include <vcl/screen.h>
#include <win32/gdi.h>
#include <win32/icons.h>
#include <win32/paint.h>

#include <utility>

namespace {

// Cursor state shared by every presenter of the process; only the control's
// thread draws cursors.
struct CursorState {
  HCURSOR cursor = nullptr;  // the last cursor given to SetCursor
  bool cursorKnown = false;  // false until the first SetCursor: the arrow
  // Client rectangles of the two cursors as the last DrawCursor computed them: EraseCursors
  // restores these areas, and a difference from the new pair is what counts as a move. All zero
  // means hidden.
  TRect lastLeft{0, 0, 0, 0};
  TRect lastRight{0, 0, 0, 0};
  int skipped = 0;        // redraws skipped since the last one
  int lastReversed = -1;  // the glasses' reversed state last seen; -1: none yet
  // Scratch bitmaps of DrawCursorsColourSplit, created on its first call, resized on each call and
  // kept from then on.
  TBitmap* workA = nullptr;
  TBitmap* workB = nullptr;
};

CursorState& Cursors() {
  static CursorState state;
  return state;
}

// How many unchanged calls may pass without a redraw.
constexpr int kMaxSkipped = 10;

// The colour a black cursor is drawn in (black is transparent).
constexpr TColor kNearBlack = 0x080808;

// The size of the bitmap a cursor is rendered into.
constexpr int kCursorSide = 32;

TRect RectAt(int x, int y, TBitmap* image) { return TRect{x, y, x + image->Width(), y + image->Height()}; }

// `r` when any of it lies inside `area`, otherwise (0,0,0,0).
TRect HiddenOutside(const TRect& r, const TRect& area) {
  // A rectangle that only partly overlaps the area comes back whole, not clipped, so a cursor can
  // still reach across the border between the two eye views.
  return IsEmpty(And(r, area)) ? TRect{0, 0, 0, 0} : r;
}

void FillWith(TBitmap* bitmap, TColor color) {
  bitmap->Canvas()->Brush()->SetColor(color);
  bitmap->Canvas()->FillRect(BoundsOf(bitmap));
}

// The last row at or above y with an even number; y & ~1 also for y < 0.
int EvenLine(int y) { return y & ~1; }

}  // namespace

// ---- Shape ----------------------------------------------------------------------

void TStereo::SetCursor(HCURSOR* cursor) {
  CursorState& state = Cursors();
  if (cursor != nullptr) {
    state.cursor = *cursor;
    state.cursorKnown = true;
  }
  // A null argument means "render the last cursor again", and the default arrow stands in when
  // there is none yet. A non-null argument holding a null HCURSOR counts as known, and gives an
  // empty shape because nothing is drawn below.
  if (!state.cursorKnown) {
    state.cursor = Screen->Cursors(crDefault);
    state.cursorKnown = true;
  }

  // The bitmap must be made compatible with the screen DC: a fresh memory DC holds a monochrome
  // bitmap, so one made to match it would lose the cursor's colours.
  HDC screenDC = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screenDC, kCursorSide, kCursorSide);
  ReleaseDC(nullptr, screenDC);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // A new bitmap's pixels are undefined, and SetCursorBitmap takes black as "no cursor here", so
  // the background has to be black before the icon is drawn.
  PatBlt(dc, 0, 0, kCursorSide, kCursorSide, BLACKNESS);
  ICONINFO info{};
  int hotX = 0;
  int hotY = 0;
  if (state.cursor != nullptr) {
    DrawIcon(dc, 0, 0, state.cursor);
    if (GetIconInfo(state.cursor, &info)) {
      hotX = static_cast<int>(info.xHotspot);
      hotY = static_cast<int>(info.yHotspot);
      // GetIconInfo hands out new copies of both bitmaps, which the caller has to delete;
      // otherwise each call would leak GDI objects.
      if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
      if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
    }
  }
  // A bitmap can be selected into only one DC at a time, and SetCursorBitmap selects it into its
  // own, so it is released here first.
  SelectObject(dc, old);
  DeleteDC(dc);
  SetCursorBitmap(bitmap, hotX, hotY);
  DeleteObject(bitmap);
}

// Crops the bitmap to the box around its non-black pixels, moves the hot spot into that box and
// rebuilds the eye images. The pixels are copied, so the caller keeps ownership of the bitmap and
// may delete it afterwards.
void TStereo::SetCursorBitmap(HBITMAP bitmap, int hotX, int hotY) {
  // This needs the old FCursorShape, so it has to come before the deletes below.
  HDC dc = CreateCompatibleDC(FCursorShape->Canvas()->Handle());
  HGDIOBJ old = SelectObject(dc, bitmap);

  delete FCursorLeft;
  delete FCursorRight;
  delete FCursorShape;
  FCursorLeft = new TBitmap();
  FCursorRight = new TBitmap();
  FCursorShape = new TBitmap();

  SIZE dimension{0, 0};
  // This yields only a size stored earlier with SetBitmapDimensionEx, otherwise zeros. The bitmap
  // made by SetCursor has none stored, so it is scanned as 32 by 32.
  GetBitmapDimensionEx(bitmap, &dimension);
  const int cx = dimension.cx != 0 ? dimension.cx : kCursorSide;
  const int cy = dimension.cy != 0 ? dimension.cy : kCursorSide;

  // The box starts inverted so that the first qualifying pixel sets all four sides.
  int minX = cx, maxX = 0, minY = cy, maxY = 0;
  for (int x = 0; x < cx; ++x) {
    for (int y = 0; y < cy; ++y) {
      const COLORREF pixel = GetPixel(dc, x, y);
      if (pixel == 0 || pixel == CLR_INVALID) continue;
      if (x < minX) minX = x;
      if (x > maxX) maxX = x;
      if (y < minY) minY = y;
      if (y > maxY) maxY = y;
    }
  }
  // Keeps one spare column and row at the left and top where there is room, and makes the right
  // and bottom exclusive. Pixels in columns 5 to 12 give minX 4, maxX 13 and width 9, and a hot
  // spot at 5 becomes 1. With no pixel at all, minX is 31 and maxX 1, so the width below becomes
  // 0.
  if (minX > 0) --minX;
  if (minY > 0) --minY;
  ++maxX;
  ++maxY;
  FHotSpotX = hotX - minX;
  FHotSpotY = hotY - minY;

  // Without a qualifying pixel the box is inverted: the shape stays empty.
  const int width = maxX > minX ? maxX - minX : 0;
  const int height = maxY > minY ? maxY - minY : 0;
  FCursorShape->SetWidth(width);
  FCursorShape->SetHeight(height);
  FCursorShape->Canvas()->SetCopyMode(cmSrcCopy);
  FCursorShape->SetTransparent(true);
  if (width > 0 && height > 0) BitBlt(FCursorShape->Canvas()->Handle(), 0, 0, width, height, dc, minX, minY, SRCCOPY);

  SelectObject(dc, old);
  DeleteDC(dc);
  UpdateCursor();
}

// ---- Per-eye images ------------------------------------------------------------------

void TStereo::UpdateCursor() {
  TBitmap work;
  work.Assign(FCursorShape);
  // Filling with the colour and then ANDing the shape over it tints the cursor: white pixels take
  // the full colour and black ones stay black. A cursor colour of 0 would turn the whole image
  // black and so transparent, hence the near-black.
  FillWith(&work, FCursorColor != 0 ? FCursorColor : kNearBlack);
  work.Canvas()->SetCopyMode(cmSrcAnd);
  work.Canvas()->CopyRect(BoundsOf(&work), FCursorShape->Canvas(), BoundsOf(FCursorShape));
  work.Canvas()->SetCopyMode(cmSrcCopy);
  FCursorLeft->Assign(&work);
  FCursorRight->Assign(&work);

  TColor a = 0, b = 0;
  const bool anaglyph = AnaglyphEyeColours(a, b);
  // An anaglyph composition takes the branch of mode 4 whatever FActiveMode holds, since its
  // cursors need filter colours too.
  switch (anaglyph ? 4 : FActiveMode) {
    case 0:
    case 2:
    case 3:
    case 5:
      CopyCursorToSurface();
      break;
    case 4: {
      if (GlassesReversed()) std::swap(a, b);
      // ANDing with the eye's filter colour leaves only that eye's channels: a white pixel under
      // the filter 0x0000FF becomes pure red.
      FillWith(FCursorLeft, a);
      FCursorLeft->Canvas()->SetCopyMode(cmSrcAnd);
      FCursorLeft->Canvas()->CopyRect(BoundsOf(FCursorLeft), work.Canvas(), BoundsOf(&work));
      FillWith(FCursorRight, b);
      TCanvas* right = FCursorRight->Canvas();
      right->SetCopyMode(cmSrcAnd);
      right->CopyRect(BoundsOf(FCursorRight), work.Canvas(), BoundsOf(&work));
      // The right image also carries the left cursor where it lies relative
      // to the right one.
      right->SetCopyMode(cmSrcPaint);
      // The right cursor is drawn FMouseDx, FMouseDy away from the left one, so seen from the
      // right image the left cursor lies at the negated offset. With FMouseDx 4 it is merged in 4
      // pixels further left, and whatever falls outside the image is cut off.
      right->CopyRect(Move(BoundsOf(FCursorRight), -FMouseDx, -FMouseDy), FCursorLeft->Canvas(),
                      BoundsOf(FCursorRight));
      FCursorLeft->Canvas()->SetCopyMode(cmSrcCopy);
      right->SetCopyMode(cmSrcCopy);
      break;
    }
    case 1: {
      TCanvas* left = FCursorLeft->Canvas();
      left->SetCopyMode(cmSrcCopy);
      left->CopyRect(BoundsOf(FCursorLeft), work.Canvas(), BoundsOf(&work));
      // Keep the rows whose index has the parity of the hot spot's row.
      left->Brush()->SetColor(clBlack);
      // Blanks every other row, starting at 0 for an odd hot spot row and at 1 for an even one, so
      // the hot spot's own row survives. ComputeCursorRects puts that row on an even line, which
      // brings all kept rows of the left cursor onto the left eye's lines.
      for (int row = (FHotSpotY & 1) ? 0 : 1; row < FCursorLeft->Height(); row += 2) {
        left->FillRect(TRect{0, row, FCursorLeft->Width(), row + 1});
      }
      FCursorRight->Assign(FCursorLeft);
      break;
    }
    default:
      break;
  }
  // Forced, because new images at an unchanged position would otherwise be skipped.
  DrawCursor(FMouseX, FMouseY, true);
}

// Tells whether the picture is an anaglyph and, if so, gives the eyes' filter colours. On false
// both arguments keep their values, which DrawCursorsColourSplit relies on.
bool TStereo::AnaglyphEyeColours(TColor& left, TColor& right) const {
  // The filters the anaglyph compositions are made for (TColor is 0x00BBGGRR);
  // half-colour and grey are red-cyan anaglyphs too.
  constexpr TColor kRed = 0x0000FF, kCyan = 0xFFFF00, kGreen = 0x00FF00, kMagenta = 0xFF00FF, kAmber = 0x00FFFF,
                   kBlue = 0xFF0000;
  // A chosen composition outranks the mode: mode 4 with a composition not listed here yields
  // false.
  switch (FActiveComposition) {
    case StereoComposition::kNone:
      if (FActiveMode != 4) return false;
      left = FColorLeft;
      right = FColorRight;
      return true;
    case StereoComposition::kDuboisRedCyan:
    case StereoComposition::kHalfColour:
    case StereoComposition::kGrey:
      left = kRed;
      right = kCyan;
      return true;
    case StereoComposition::kDuboisGreenMagenta:
      left = kGreen;
      right = kMagenta;
      return true;
    case StereoComposition::kDuboisAmberBlue:
      left = kAmber;
      right = kBlue;
      return true;
    default:
      return false;
  }
}

void TStereo::CopyCursorToSurface() {
  if (FCursorSurface == nullptr) return;
  DDBLTFX fx{};
  fx.dwSize = sizeof(fx);
  fx.dwFillColor = 0;
  // Clears the whole surface, so that nothing of an earlier, larger cursor remains outside the
  // area copied below.
  FCursorSurface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
  HDC dc = nullptr;
  if (FAILED(FCursorSurface->GetDC(&dc))) return;
  BitBlt(dc, 0, 0, FCursorLeft->Width(), FCursorLeft->Height(), FCursorLeft->Canvas()->Handle(), 0, 0, SRCCOPY);
  // The surface stays locked while its DC is out, so it must be released before the surface can be
  // blitted from.
  FCursorSurface->ReleaseDC(dc);
}

// ---- Drawing ---------------------------------------------------------------------------

void TStereo::ComputeCursorRects(int x, int y, TRect& left, TRect& right) {
  const int hx = FHotSpotX;
  const int hy = FHotSpotY;
  const int dx = FMouseDx;
  const int dy = FMouseDy;
  const TRect client = FControl->ClientRect();
  const int clientWidth = client.right - client.left;
  const int clientHeight = client.bottom - client.top;
  // Zero rectangles stand for hidden cursors and remain so for a mode without a branch below.
  left = TRect{0, 0, 0, 0};
  right = TRect{0, 0, 0, 0};
  switch (FActiveMode) {
    case 0:
    case 3:
      left = RectAt(x - hx, y - hy, FCursorLeft);
      if (FActive) right = RectAt(x - hx + dx, y - hy + dy, FCursorRight);
      break;
    case 1:
      left = RectAt(x - hx, EvenLine(y) - hy, FCursorLeft);
      right = RectAt(x - hx + dx + 1, EvenLine(y) - hy + dy + 1, FCursorLeft);
      break;
    case 2: {
      const int half = clientHeight / 2;
      left = RectAt(x - hx, y - hy, FCursorLeft);
      right = RectAt(x - hx + dx, y - hy + dy + half, FCursorRight);
      left = HiddenOutside(left, TRect{client.left, client.top, client.right, client.top + half});
      right = HiddenOutside(right, TRect{client.left, client.top + half, client.right, client.bottom});
      break;
    }
    case 4:
      left = RectAt(x - hx, y - hy, FCursorLeft);
      right = RectAt(x - hx + dx, y - hy + dy, FCursorRight);
      break;
    case 5: {
      const int half = clientWidth / 2;
      const int w = FControl->Width();
      left = RectAt(x - hx, y - hy, FCursorLeft);
      right = RectAt(x - hx + dx + half, y - hy + dy, FCursorRight);
      // Matches the shift of the right eye's picture: at width 800 with FEyesDxPixels 300 the
      // right cursor moves back by 100, ending 300 instead of 400 pixels right of the left one,
      // before FMouseDx.
      if (w / 2 > FEyesDxPixels) right = Move(right, FEyesDxPixels - w / 2, 1);
      left = HiddenOutside(left, TRect{client.left, client.top, client.left + half, client.bottom});
      right = HiddenOutside(right, TRect{client.left + half, client.top, client.right, client.bottom});
      break;
    }
    default:
      break;
  }
}

// Restores the picture under the last cursor rectangles from the composed images: the eye pages
// when page flipping, otherwise the frame bitmap. It must run before DrawCursor stores the new
// rectangles.
void TStereo::EraseCursors() {
  CursorState& state = Cursors();
  if (FActive && FActiveMode == 3) {
    std::lock_guard lock(FSurfaceMutex);
    if (FLeftShown == nullptr || FRightShown == nullptr || FLeftPage == nullptr || FRightPage == nullptr) return;
    TRect left = state.lastLeft;
    TRect right = state.lastRight;
    ShownImageOf(false)->Blt(&left, FLeftPage, &left, DDBLT_WAIT | DDBLT_ASYNC, nullptr);
    ShownImageOf(true)->Blt(&right, FRightPage, &right, DDBLT_WAIT | DDBLT_ASYNC, nullptr);
    return;
  }
  TCanvas* canvas = FControl->Canvas();
  if (GetDeviceCaps(canvas->Handle(), RASTERCAPS) & RC_PALETTE) {
    canvas->Draw(0, 0, FFrameBitmap);
    return;
  }
  canvas->CopyRect(state.lastLeft, FFrameBitmap->Canvas(), state.lastLeft);
  canvas->CopyRect(state.lastRight, FFrameBitmap->Canvas(), state.lastRight);
}

void TStereo::DrawCursorsOnShown(const TRect& left, const TRect& right) {
  std::lock_guard lock(FSurfaceMutex);
  if (FLeftShown == nullptr || FRightShown == nullptr || FCursorSurface == nullptr) return;
  auto blitOnto = [this](IDirectDrawSurface4* shown, TRect target, TBitmap* image) {
    // Both eyes blit from the one cursor surface; the image passed in supplies only the size.
    TRect source = BoundsOf(image);
    // Cuts the source by as much as the target, which keeps the sizes equal and avoids stretching:
    // a target left of -5 becomes 0 and the source starts at column 5.
    if (target.left < 0) {
      source.left -= target.left;
      target.left = 0;
    }
    if (target.top < 0) {
      source.top -= target.top;
      target.top = 0;
    }
    shown->Blt(&target, FCursorSurface, &source, DDBLT_WAIT | DDBLT_KEYSRC | DDBLT_ASYNC, nullptr);
    // The clipped rectangle goes to ShownMayDiffer, so what is reported is the area actually drawn
    // to.
    return target;
  };
  ShownMayDiffer(false, blitOnto(ShownImageOf(false), left, FCursorLeft));
  ShownMayDiffer(true, blitOnto(ShownImageOf(true), right, FCursorRight));
}

// Each eye's cursor changes only its own colour channels of the screen: the
// screen under the cursor is split into the two colours, the cursor drawn on
// its own colour's share, and the shares merged again.
void TStereo::DrawCursorsColourSplit(const TRect& left, const TRect& right) {
  CursorState& state = Cursors();
  if (state.workA == nullptr) {
    state.workA = new TBitmap();
    state.workB = new TBitmap();
  }
  TBitmap* wa = state.workA;
  TBitmap* wb = state.workB;
  wa->SetWidth(FCursorLeft->Width());
  wa->SetHeight(FCursorLeft->Height());
  wb->SetWidth(FCursorLeft->Width());
  wb->SetHeight(FCursorLeft->Height());
  // These values stay in use when AnaglyphEyeColours returns false, which happens when a palette
  // screen led here.
  TColor a = FColorLeft;
  TColor b = FColorRight;
  AnaglyphEyeColours(a, b);
  // The same swap as in UpdateCursor, so that each eye's image meets the share of the screen in
  // its own colour.
  if (GlassesReversed()) std::swap(a, b);
  TCanvas* screen = FControl->Canvas();

  auto drawEye = [&](TBitmap* own, TBitmap* other, TBitmap* cursor, const TRect& at) {
    if (IsEmpty(at)) return;  // a hidden cursor leaves the screen alone
    // With red and cyan, a screen pixel 0xC08040 splits into 0x000040 and 0xC08000. A red cursor
    // pixel 0x0000FF replaces the first share, and the OR gives 0xC080FF: green and blue are
    // untouched.
    FillWith(wa, a);
    FillWith(wb, b);
    for (TBitmap* work : {wa, wb}) {
      work->Canvas()->SetCopyMode(cmSrcAnd);
      work->Canvas()->CopyRect(BoundsOf(work), screen, at);
    }
    cursor->SetTransparent(true);
    cursor->SetTransparentMode(tmAuto);
    own->Canvas()->Draw(0, 0, cursor);
    own->Canvas()->SetCopyMode(cmSrcPaint);
    own->Canvas()->Draw(0, 0, other);
    own->Canvas()->SetCopyMode(cmSrcCopy);
    other->Canvas()->SetCopyMode(cmSrcCopy);
    screen->SetCopyMode(cmSrcCopy);
    screen->Draw(at.left, at.top, own);
  };
  drawEye(wa, wb, FCursorLeft, left);
  // This call reads the screen with the left cursor already on it, so where the two overlap the
  // left one's share is merged back in.
  drawEye(wb, wa, FCursorRight, right);
}

void TStereo::DrawCursor(int x, int y, bool force) {
  if (FControl->ComponentState().Contains(csDesigning)) {
    MeasureFlipRate();
    return;
  }
  CursorState& state = Cursors();
  // Stored before anything else because UpdateCursor, called below, redraws at this position.
  FMouseX = x;
  FMouseY = y;
  if (FControl->Glasses != nullptr) {
    const int reversed = FControl->Glasses->GetReversed() ? 1 : 0;
    if (reversed != state.lastReversed) {
      // Must be set before UpdateCursor, which calls DrawCursor again: with the old value still in
      // place the two would call each other without end.
      state.lastReversed = reversed;
      UpdateCursor();
    }
  }

  TRect left, right;
  ComputeCursorRects(x, y, left, right);
  FControl->Canvas()->SetCopyMode(cmSrcCopy);
  const bool moved = !IsEqual(left, state.lastLeft) || !IsEqual(right, state.lastRight);
  if (moved) EraseCursors();

  // The counter is compared before it grows, so after a redraw the values 0 to 10 skip eleven
  // unchanged calls and the twelfth draws. A forced call doesn't count, and a move always draws.
  const bool skip = !force && state.skipped++ <= kMaxSkipped && !moved;
  if (!skip) {
    state.skipped = 0;
    TCanvas* canvas = FControl->Canvas();
    const bool palette = (GetDeviceCaps(canvas->Handle(), RASTERCAPS) & RC_PALETTE) != 0;
    TColor unusedLeft = 0, unusedRight = 0;
    // Page flipping is tested first because its picture is on the shown surfaces, not on the
    // control's canvas.
    if (FActive && FActiveMode == 3) {
      DrawCursorsOnShown(left, right);
    } else if (AnaglyphEyeColours(unusedLeft, unusedRight) || palette) {
      DrawCursorsColourSplit(left, right);
    } else {
      if (!IsEmpty(left)) canvas->Draw(left.left, left.top, FCursorLeft);
      if (!IsEmpty(right)) canvas->Draw(right.left, right.top, FCursorRight);
    }
  }
  // Saved only now, since EraseCursors above still needed the previous rectangles.
  state.lastLeft = left;
  state.lastRight = right;
  MeasureFlipRate();
}
