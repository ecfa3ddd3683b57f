// The pixel format the device window asks for when it is given a render depth.
#pragma once

#include <ddraw/pixel_format.h>

// Fills `format` (size 32, DDPF_RGB, bit count `bpp`) for a depth of 1, 2,
// 4 or 8 bits (indexed), 16 bits (5-5-5, not 5-6-5), or 24 and 32 bits
// (8 bits a channel); no alpha. False, leaving `format` alone, for any
// other depth.
bool PixelFormatFromBpp(int bpp, DDPIXELFORMAT* format);
