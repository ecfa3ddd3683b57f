// CopyInterlaced: one row at a time, through one process-wide row bitmap
// for the transparent variant.
#include "copy_interlaced.h"

#include <support/service3d.h>

#include <vcl/bitmap.h>

namespace {

// The row bitmap of the transparent variant, made on first use and kept for
// the life of the program. Only the control's thread composes.
TBitmap* RowBitmap() {
  static TBitmap* row = new TBitmap();
  return row;
}

}  // namespace

void CopyInterlaced(TCanvas* source, TRect s, TCanvas* dest, TRect t, int kx, int ky, int parity,
                    bool transparentRows) {
  const TRect e = Scale(t, kx, 2 / ky);
  TRect r = Move(TRect{e.left, 0, e.right, 1}, 0, (e.top & 0xFFFE) + parity);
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
