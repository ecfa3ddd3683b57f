// Building a page of page flipping straight on the page's memory, for
// 32-bit eye images and pages that hold pixels as the eye image does.
//
// The general way copies the eye image's window into the page through the
// page's DC, a GDI blit. Here the page is locked and each row of the
// window is copied from the eye image's memory, by the control's thread
// and the presenter's workers together. The result is that of the DC blit
// to the pixel: the page gets the eye pixels its window covers and keeps
// the rest.
#pragma once

#include <ddraw/ddraw.h>
#include <support/band_pool.h>
#include <vcl/bitmap.h>
#include <vcl/geometry.h>

namespace page_rows {

// Whether `surface` stores pixels as a 32-bit eye bitmap does: plain
// 32-bit RGB with red in bits 16..23, green in 8..15, blue in 0..7 and no
// alpha, so that a blit between the two moves the values unchanged.
bool HoldsEyePixels(IDirectDrawSurface4* surface);

// The DC blit of the general way: `eye` pixels from `from` on onto the page
// (at most `width` x `height` of them, from its corner). A large window's
// rows are shared out in bands among `workers`. The page must hold eye
// pixels. False, with nothing written, when it cannot be locked.
bool CopyEyeWindow(TBitmap* eye, TPoint from, int width, int height, IDirectDrawSurface4* page,
                   BandPool& workers);

}  // namespace page_rows
