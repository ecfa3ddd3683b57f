// Building a page of page flipping and the surface it is shown from in one
// pass over the rows, for 32-bit eye images and surfaces that hold pixels
// as the eye image does.
//
// The general way copies the eye image's window into the page through the
// page's DC and then blits the whole page onto the shown surface: the page
// is written and read again in full. Here each page row is copied from the
// eye image and then at once, while it is still in the cache, onto the
// shown surface's row. The result is that of the two blits to the pixel:
// the page gets the eye pixels its window covers and keeps the rest, and
// the shown surface becomes the page.
#pragma once

#include <ddraw/ddraw.h>
#include <vcl/bitmap.h>
#include <vcl/geometry.h>

namespace page_rows {

// Whether `surface` stores pixels as a 32-bit eye bitmap does: plain
// 32-bit RGB with red in bits 16..23, green in 8..15, blue in 0..7 and no
// alpha, so that a blit between the two moves the values unchanged.
bool HoldsEyePixels(IDirectDrawSurface4* surface);

// The two blits of the general way: `eye` pixels from `from` on onto the
// page (at most `width` x `height` of them, from its corner), then the
// whole page onto `shown`. Both surfaces must hold eye pixels and have the
// same size. False, with nothing written, when either surface cannot be
// locked.
bool CopyPageAndShown(TBitmap* eye, TPoint from, int width, int height, IDirectDrawSurface4* page,
                      IDirectDrawSurface4* shown);

}  // namespace page_rows
