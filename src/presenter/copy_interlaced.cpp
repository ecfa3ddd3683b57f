// CopyInterlaced: one row at a time, through one process-wide row bitmap
// for the transparent variant.
#include "copy_interlaced.h"

#include <presenter/pixel_rows.h>
#include <support/service3d.h>

#include <vcl/bitmap.h>

namespace {

// The row bitmap of the transparent variant, made on first use and kept for
// the life of the program. Only the control's thread composes.
TBitmap* RowBitmap() {
  static TBitmap* row = new TBitmap();
  return row;
}

// E.top AND 0xFFFE for the tops a pass makes (0 and more).
int EvenLineAtOrAbove(int y) { return y & ~1; }

}  // namespace

void CopyInterlaced(TCanvas* source, TRect s, TCanvas* dest, TRect t, int kx, int ky, int parity,
                    bool transparentRows) {
  const TRect e = Scale(t, kx, 2 / ky);
  TRect r = Move(TRect{e.left, 0, e.right, 1}, 0, EvenLineAtOrAbove(e.top) + parity);
  TRect q = Move(TRect{s.left, 0, s.right, 1}, 0, s.top);

  TBitmap* row = nullptr;
  if (transparentRows) {
    row = RowBitmap();
    row->SetWidth(e.right - e.left);
    row->SetHeight(1);
    row->SetTransparent(true);
    row->SetTransparentMode(tmAuto);
  }
  const TRect rowBounds{0, 0, e.right - e.left, 1};
  while (r.bottom <= e.bottom && q.bottom <= s.bottom) {
    if (transparentRows) {
      row->Canvas()->CopyRect(rowBounds, source, q);
      dest->Draw(r.left, r.top, row);
    } else {
      dest->CopyRect(r, source, q);
    }
    q = Move(q, 0, ky);
    r = Move(r, 0, 2);
  }
}

void CopyInterlaced(TBitmap* source, TRect s, TBitmap* dest, TRect t, int kx, int ky, int parity) {
  const TRect e = Scale(t, kx, 2 / ky);
  if (e.right - e.left != s.right - s.left || !pixel_rows::Is32(source) || !pixel_rows::Is32(dest)) {
    CopyInterlaced(source->Canvas(), s, dest->Canvas(), t, kx, ky, parity, false);
    return;
  }
  // Unscaled rows: each one a plain copy.
  int line = EvenLineAtOrAbove(e.top) + parity;
  int sourceRow = s.top;
  for (; line + 1 <= e.bottom && sourceRow + 1 <= s.bottom; line += 2, sourceRow += ky) {
    pixel_rows::Copy(dest, TRect{e.left, line, e.right, line + 1}, source,
                     TPoint{s.left, sourceRow}, pixel_rows::Combine::kCopy);
  }
}
