// Asking the registered interface providers (see interface_extensions.h).
#pragma once

#include <ddraw/ddraw_interfaces.h>

namespace ddraw {

// E_NOINTERFACE when no provider knows `iid`.
HRESULT AskDirectDrawProviders(IDirectDraw4* directDraw, REFIID iid, void** object);
HRESULT AskSurfaceProviders(IDirectDrawSurface4* surface, REFIID iid, void** object);

}  // namespace ddraw
