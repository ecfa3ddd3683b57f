// Building a page of page flipping straight on the page's memory, for
// 32-bit eye images and pages that hold pixels as the eye image does.
//
// The general way copies the eye image's window into the page through the
// page's DC, a GDI blit, and then blits the whole page onto the surface the
// eye is shown from. Here the page and that surface are locked and each row
// is written on both in one walk, by the control's thread and the
// presenter's workers together: a row of the eye image is read once for
// both, and the page is read back only for the shown surface's pixels
// outside the window, and not at all when the shown surface holds those
// already. The result is that of the two blits to the pixel: the page gets
// the eye pixels its window covers and keeps the rest, and the shown
// surface becomes the whole page.
//
// Threads: called on the control's thread, which holds whatever lock
// guards the shown surface against the flip thread; the workers touch only
// the rows of the page and of the shown surface they are given.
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
// (at most `width` x `height` of them, from its corner); then, when `shown`
// is not null, the blit of the whole page onto `shown`. Where `shown` held
// the page's pixels before but within `shownDiffers` (page coordinates),
// and that lies inside the window, only the window is written on it: the
// rest holds the page's pixels already. A large page's rows are shared out
// in bands among `workers`. The page and `shown` must hold eye pixels, and
// `shown` must have the page's size. False, with nothing written, when a
// surface cannot be locked or `shown` is of another size.
bool CopyEyeWindow(TBitmap* eye, TPoint from, int width, int height, IDirectDrawSurface4* page,
                   IDirectDrawSurface4* shown, const TRect& shownDiffers, BandPool& workers);

}  // namespace page_rows
