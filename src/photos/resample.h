// Resampling a picture to another size, and the size that fits a picture
// into a view.
//
// The filter is a triangle whose width follows the scale: bilinear
// interpolation when a picture grows, and when it shrinks an average over
// each output pixel's whole footprint in the source, so that detail finer
// than the new pixels blends instead of aliasing. Rows and columns are
// filtered one after the other.
//
// Pure functions; any thread may call them.
#pragma once

#include "picture.h"

namespace photos {

struct Size {
  int width = 0;
  int height = 0;
};

// `picture` resampled to `size` (each side at least 1).
Picture Resample(const Picture& picture, Size size);

// The largest size of `picture`'s shape that fits into `view`, each side at
// least 1 pixel.
Size FitInto(Size picture, Size view);

// Whether `picture` is larger than `view` in either direction.
bool LargerThan(Size picture, Size view);

}  // namespace photos
