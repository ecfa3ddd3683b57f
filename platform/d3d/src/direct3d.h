// The Direct3D object: the IDirect3D3 side of one DirectDraw object.
//
// Each QueryInterface(IID_IDirect3D3) on a DirectDraw object makes one; it
// holds a reference to the DirectDraw object, and its other interfaces
// (IUnknown included) are DirectDraw's own.
#pragma once

#include "com.h"

#include <d3d/d3d_interfaces.h>

namespace d3d {

class Direct3D final : public IDirect3D3 {
 public:
  // Takes a reference on `directDraw`.
  explicit Direct3D(IDirectDraw4* directDraw);
  Direct3D(const Direct3D&) = delete;
  Direct3D& operator=(const Direct3D&) = delete;

  // Our object behind an interface pointer, or null.
  static Direct3D* From(IDirect3D3* object);
  IDirectDraw4* DirectDraw() const { return directDraw_.get(); }

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT EnumDevices(LPD3DENUMDEVICESCALLBACK callback, LPVOID context) override;
  HRESULT FindDevice(LPD3DFINDDEVICESEARCH search, LPD3DFINDDEVICERESULT result) override;
  HRESULT EnumZBufferFormats(REFCLSID device, LPD3DENUMPIXELFORMATSCALLBACK callback, LPVOID context) override;
  HRESULT CreateDevice(REFCLSID device, LPDIRECTDRAWSURFACE4 target, LPDIRECT3DDEVICE3* created,
                       IUnknown* outer) override;
  HRESULT CreateLight(LPDIRECT3DLIGHT* light, IUnknown* outer) override;
  HRESULT CreateMaterial(LPDIRECT3DMATERIAL3* material, IUnknown* outer) override;
  HRESULT CreateViewport(LPDIRECT3DVIEWPORT3* viewport, IUnknown* outer) override;

 private:
  ~Direct3D() = default;

  RefCount references_;
  Ref<IDirectDraw4> directDraw_;
};

}  // namespace d3d
