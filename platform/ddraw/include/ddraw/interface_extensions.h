// Hooks through which the 3D layers add their interfaces to DirectDraw
// objects and surfaces.
//
// On its original platform Direct3D is reached by QueryInterface on a
// DirectDraw object (IDirect3D3) and on a surface (IDirect3DTexture2). The
// layers that implement those interfaces register a provider here; when a
// QueryInterface names an interface that DirectDraw itself does not have,
// the providers are asked in the order they were added, and the first that
// does not answer E_NOINTERFACE gives the result. A provider hands out an
// interface with one reference and keeps whatever it needs of the object
// alive itself (AddRef on the surface or DirectDraw object it wraps).
// Providers run on the caller's thread without any DirectDraw lock held.
#pragma once

#include <ddraw/ddraw_interfaces.h>

#include <functional>

namespace ddraw {

using DirectDrawInterfaceProvider = std::function<HRESULT(IDirectDraw4* directDraw, REFIID iid, void** object)>;
using SurfaceInterfaceProvider = std::function<HRESULT(IDirectDrawSurface4* surface, REFIID iid, void** object)>;

// Each returns an id for the matching Remove call (never 0).
int AddDirectDrawInterfaceProvider(DirectDrawInterfaceProvider provider);
void RemoveDirectDrawInterfaceProvider(int id);
int AddSurfaceInterfaceProvider(SurfaceInterfaceProvider provider);
void RemoveSurfaceInterfaceProvider(int id);

}  // namespace ddraw
