// Making surfaces from a surface description: checking what is asked for,
// placing the memory, and building complex surfaces (flipping chains,
// mip-map chains) as a root with its implicit surfaces.
#pragma once

#include "surface.h"

namespace ddraw {

struct CreationRules {
  bool exclusive = false;      // the owner has exclusive (full-screen) mode
  bool primaryExists = false;  // the owner already has a primary surface
};

// The root of the new surface with one reference, or the failure code.
HRESULT BuildSurface(DirectDraw* owner, const DDSURFACEDESC2& desc, const CreationRules& rules, Surface** root);

}  // namespace ddraw
