// Private interface identifiers through which the layer recognises its own
// objects behind an interface pointer. QueryInterface with one of them
// answers the object itself, without a reference.
#pragma once

#include <win32/types.h>

namespace ddraw {

extern const IID kIidSurfaceObject;
extern const IID kIidDirectDrawObject;
extern const IID kIidClipperObject;
extern const IID kIidPaletteObject;

}  // namespace ddraw
