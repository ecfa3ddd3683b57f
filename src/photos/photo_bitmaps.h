// Handing photographs to the stereo presenter's eye images: pictures into
// 32-bit bitmaps and back, and a stereo photo into both eye images at once,
// fitted to a view when asked.
//
// Runs on the control's thread, as everything that touches its bitmaps.
#pragma once

#include "picture.h"
#include "resample.h"
#include "stereo_photo.h"

#include <vcl/bitmap.h>

#include <optional>

namespace photos {

// `bitmap` becomes a 32-bit bitmap of the picture's size showing it.
void PutIntoBitmap(const Picture& picture, TBitmap& bitmap);

// What `bitmap` shows, as a picture.
Picture PictureOf(TBitmap& bitmap);

// The eye images of `photo` as the presenter shows them: scaled, both by the
// same factor, to fit `fitInto` when it is given, else as they are.
StereoPhoto Prepared(const StereoPhoto& photo, std::optional<Size> fitInto);

// The size of the larger eye picture in each direction.
Size SizeOf(const StereoPhoto& photo);

}  // namespace photos
