// Between the two generations of the surface description.
#pragma once

#include <ddraw/ddraw_records.h>

namespace ddraw {

// A DDSURFACEDESC as a DDSURFACEDESC2. A z-buffer depth given the old way
// (DDSD_ZBUFFERBITDEPTH) becomes a z-buffer pixel format.
DDSURFACEDESC2 Widen(const DDSURFACEDESC& desc);

// The fields of `desc` that the old record has, into `out` (dwSize 108).
void Narrow(const DDSURFACEDESC2& desc, DDSURFACEDESC* out);

}  // namespace ddraw
