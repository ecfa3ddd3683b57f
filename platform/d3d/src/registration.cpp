// Makes Direct3D reachable from DirectDraw: IID_IDirect3D3 on a DirectDraw
// object and IID_IDirect3DTexture2 on a texture surface.
#include "direct3d.h"
#include "texture.h"

#include <ddraw/interface_extensions.h>

namespace d3d {
namespace {

HRESULT ProvideDirect3D(IDirectDraw4* directDraw, REFIID iid, void** object) {
  if (!(iid == IID_IDirect3D3)) return E_NOINTERFACE;
  *object = static_cast<IDirect3D3*>(new Direct3D(directDraw));
  return S_OK;
}

HRESULT ProvideTexture(IDirectDrawSurface4* surface, REFIID iid, void** object) {
  if (!(iid == IID_IDirect3DTexture2)) return E_NOINTERFACE;
  return Texture::ForSurface(surface, object);
}

bool Register() {
  ddraw::AddDirectDrawInterfaceProvider(ProvideDirect3D);
  ddraw::AddSurfaceInterfaceProvider(ProvideTexture);
  return true;
}

const bool registered = Register();

}  // namespace
}  // namespace d3d

// Named by the library's link options so that this file is always linked.
extern "C" void duopanel_link_d3d() {}
