// The rectangle a bitmap covers, the source or target of most of the
// presenter's copies.
#pragma once

#include <vcl/bitmap.h>
#include <vcl/geometry.h>

// (0, 0, width, height) of `bitmap`.
inline TRect BoundsOf(TBitmap* bitmap) { return TRect{0, 0, bitmap->Width(), bitmap->Height()}; }
