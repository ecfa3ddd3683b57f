// CopyInterlaced: the row copier of the interlaced mode.
#pragma once

#include <vcl/bitmap.h>
#include <vcl/canvas.h>
#include <vcl/geometry.h>

// The lines one interlaced copy writes: `count` lines two apart from
// `first`, each over the columns [left, right) of the scaled target, before
// any clipping to the destination.
struct InterlacedLines {
  int first = 0;
  int count = 0;
  int left = 0;
  int right = 0;
};

// The lines CopyInterlaced writes for these arguments (see below).
InterlacedLines LinesOfInterlaced(TRect s, TRect t, int kx, int ky, int parity);

// Copies the rows of `source` (rectangle `s`) onto every other line of `t`
// scaled by (kx, 2 / ky): the first row lands on the even line at or just
// above the scaled top, or on the odd line below it when `parity` is 1, and
// each next source row (ky rows further down) two lines lower. Copying stops
// at the bottom of either rectangle. With `transparentRows`, each row is
// drawn transparently: destination pixels stay where the row has the colour
// of its leftmost pixel.
void CopyInterlaced(TCanvas* source, TRect s, TCanvas* dest, TRect t, int kx, int ky, int parity,
                    bool transparentRows);

// The same between bitmaps, without transparency; unscaled rows between
// 32-bit bitmaps are copied on the rows themselves.
void CopyInterlaced(TBitmap* source, TRect s, TBitmap* dest, TRect t, int kx, int ky, int parity);

// Whether that copy moves unscaled rows between 32-bit bitmaps, so that
// CopyInterlacedRows can make it in parts.
bool CopiesRowsOnly(TBitmap* source, TRect s, TBitmap* dest, TRect t, int kx, int ky, int parity);

// The part of such a copy that lands on destination lines [firstLine,
// lastLine); parts for distinct lines may be made on different threads.
void CopyInterlacedRows(TBitmap* source, TRect s, TBitmap* dest, TRect t, int kx, int ky, int parity, int firstLine,
                        int lastLine);
