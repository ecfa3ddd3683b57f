// CopyInterlaced: one row at a time, through one process-wide row bitmap
// for the transparent variant.
#include "copy_interlaced.h"

#include <presenter/pixel_rows.h>
#include <support/service3d.h>

#include <vcl/bitmap.h>

#include <algorithm>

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

InterlacedLines LinesOfInterlaced(TRect s, TRect t, int kx, int ky, int parity) {
  const TRect e = Scale(t, kx, 2 / ky);
  InterlacedLines lines;
  lines.first = EvenLineAtOrAbove(e.top) + parity;
  lines.left = e.left;
  lines.right = e.right;
  // Line first + 2k needs room in the target and source row s.top + k * ky.
  const int byTarget = e.bottom > lines.first ? (e.bottom - lines.first - 1) / 2 + 1 : 0;
  const int bySource = s.bottom > s.top ? (s.bottom - s.top - 1) / ky + 1 : 0;
  lines.count = std::min(byTarget, bySource);
  return lines;
}

void CopyInterlaced(TCanvas* source, TRect s, TCanvas* dest, TRect t, int kx, int ky, int parity,
                    bool transparentRows) {
  const InterlacedLines lines = LinesOfInterlaced(s, t, kx, ky, parity);
  const int width = lines.right - lines.left;
  TBitmap* row = nullptr;
  if (transparentRows) {
    row = RowBitmap();
    row->SetWidth(width);
    row->SetHeight(1);
    row->SetTransparent(true);
    row->SetTransparentMode(tmAuto);
  }
  const TRect rowBounds{0, 0, width, 1};
  for (int k = 0; k < lines.count; ++k) {
    const int line = lines.first + 2 * k;
    const int sourceRow = s.top + k * ky;
    const TRect q{s.left, sourceRow, s.right, sourceRow + 1};
    if (transparentRows) {
      row->Canvas()->CopyRect(rowBounds, source, q);
      dest->Draw(lines.left, line, row);
    } else {
      dest->CopyRect(TRect{lines.left, line, lines.right, line + 1}, source, q);
    }
  }
}

bool CopiesRowsOnly(TBitmap* source, TRect s, TBitmap* dest, TRect t, int kx, int ky, int parity) {
  const InterlacedLines lines = LinesOfInterlaced(s, t, kx, ky, parity);
  return lines.right - lines.left == s.right - s.left && pixel_rows::Is32(source) && pixel_rows::Is32(dest);
}

void CopyInterlacedRows(TBitmap* source, TRect s, TBitmap* dest, TRect t, int kx, int ky, int parity, int firstLine,
                        int lastLine) {
  const InterlacedLines lines = LinesOfInterlaced(s, t, kx, ky, parity);
  // Each one a plain copy. Lines below the destination's last one would be
  // cut away whole, so the loop ends there.
  lastLine = std::min(lastLine, dest->Height());
  const int firstK = firstLine > lines.first ? (firstLine - lines.first + 1) / 2 : 0;
  for (int k = firstK; k < lines.count; ++k) {
    const int line = lines.first + 2 * k;
    if (line >= lastLine) break;
    pixel_rows::Copy(dest, TRect{lines.left, line, lines.right, line + 1}, source, TPoint{s.left, s.top + k * ky},
                     pixel_rows::Combine::kCopy);
  }
}

void CopyInterlaced(TBitmap* source, TRect s, TBitmap* dest, TRect t, int kx, int ky, int parity) {
  if (!CopiesRowsOnly(source, s, dest, t, kx, ky, parity)) {
    CopyInterlaced(source->Canvas(), s, dest->Canvas(), t, kx, ky, parity, false);
    return;
  }
  CopyInterlacedRows(source, s, dest, t, kx, ky, parity, 0, dest->Height());
}
