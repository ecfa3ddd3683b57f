/*
 * Answers the IDirect3D3 calls for one DirectDraw object: it lists and searches the device kinds
 * and makes devices, lights, materials and viewports. Enumeration and search build their answers
 * from CurrentOfferedFormats on every call, so a change of the offered formats shows in the next
 * one. The Create methods share CheckCreate, which settles the out pointer and the aggregation
 * argument before anything is made. IID_IDirect3D3 is answered here, and other interface requests
 * go to the DirectDraw object.
 */
#include "direct3d.h"

#include "device.h"
#include "device_kind.h"
#include "device_search.h"
#include "light.h"
#include "material.h"
#include "texture.h"
#include "viewport.h"

#include <string>

namespace d3d {
namespace {

// The argument checks every Create method shares.
template <class T>
HRESULT CheckCreate(T** out, IUnknown* outer) {
  if (out == nullptr) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  // The out pointer is already null at this point, so a caller that asks for aggregation gets the
  // error and no stale object.
  return outer != nullptr ? CLASS_E_NOAGGREGATION : D3D_OK;
}

}  // namespace

Direct3D::Direct3D(IDirectDraw4* directDraw) : directDraw_(Ref<IDirectDraw4>::Share(directDraw)) {}

Direct3D* Direct3D::From(IDirect3D3* object) { return dynamic_cast<Direct3D*>(object); }

HRESULT Direct3D::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (iid == IID_IDirect3D3) {
    *object = static_cast<IDirect3D3*>(this);
    AddRef();
    return S_OK;
  }
  return directDraw_->QueryInterface(iid, object);
}

ULONG Direct3D::AddRef() { return references_.Add(); }

ULONG Direct3D::Release() {
  // The count is kept in a local because the members are gone after the delete; CollectReleased is
  // static and needs no object.
  const ULONG left = references_.Drop();
  if (left == 0) {
    delete this;
    Texture::CollectReleased();  // a good moment: the program is letting go of 3D objects
  }
  return left;
}

HRESULT Direct3D::EnumDevices(LPD3DENUMDEVICESCALLBACK callback, LPVOID context) {
  if (callback == nullptr) return DDERR_INVALIDPARAMS;
  // One snapshot serves the whole enumeration, so a callback that changes the offered formats
  // cannot make later kinds disagree with earlier ones.
  const OfferedFormats formats = CurrentOfferedFormats();
  for (DeviceKind kind : kDeviceKinds) {
    // These are made anew on each pass because the callback gets writable pointers to them; the
    // pointers are valid only until it returns.
    GUID guid = GuidOf(kind);
    std::string description = DescriptionOf(kind), name = NameOf(kind);
    DeviceDescriptions descriptions = Describe(kind, FormatsOf(formats, kind));
    if (callback(&guid, description.data(), name.data(), &descriptions.hardware, &descriptions.software, context) ==
        D3DENUMRET_CANCEL)
      break;
  }
  return D3D_OK;
}

HRESULT Direct3D::FindDevice(LPD3DFINDDEVICESEARCH search, LPD3DFINDDEVICERESULT result) {
  if (search == nullptr || result == nullptr || search->dwSize != sizeof(D3DFINDDEVICESEARCH) ||
      !IsResultSize(result->dwSize))
    return DDERR_INVALIDPARAMS;
  const OfferedFormats formats = CurrentOfferedFormats();
  // The first match wins, so the order of kDeviceKinds decides between kinds that both fit.
  for (DeviceKind kind : kDeviceKinds) {
    const DeviceDescriptions descriptions = Describe(kind, FormatsOf(formats, kind));
    if (!DeviceMatches(*search, kind, descriptions)) continue;
    FillResult(kind, descriptions, result);
    return D3D_OK;
  }
  return DDERR_NOTFOUND;
}

HRESULT Direct3D::EnumZBufferFormats(REFCLSID device, LPD3DENUMPIXELFORMATSCALLBACK callback, LPVOID context) {
  const std::optional<DeviceKind> kind = DeviceKindOf(device);
  if (callback == nullptr) return DDERR_INVALIDPARAMS;
  if (!kind) return D3DERR_INVALID_DEVICE;
  const DeviceFormats formats = FormatsOf(CurrentOfferedFormats(), *kind);
  // Each format is copied, so a callback that writes to its argument leaves the list alone.
  for (DDPIXELFORMAT format : formats.zBuffers)
    if (callback(&format, context) == D3DENUMRET_CANCEL) break;
  return D3D_OK;
}

HRESULT Direct3D::CreateDevice(REFCLSID device, LPDIRECTDRAWSURFACE4 target, LPDIRECT3DDEVICE3* created,
                               IUnknown* outer) {
  HRESULT result = CheckCreate(created, outer);
  if (FAILED(result)) return result;
  const std::optional<DeviceKind> kind = DeviceKindOf(device);
  if (!kind) return D3DERR_INVALID_DEVICE;
  return Device::Create(this, directDraw_.get(), *kind, target, created);
}

HRESULT Direct3D::CreateLight(LPDIRECT3DLIGHT* light, IUnknown* outer) {
  const HRESULT result = CheckCreate(light, outer);
  if (SUCCEEDED(result)) *light = new Light;
  return result;
}

HRESULT Direct3D::CreateMaterial(LPDIRECT3DMATERIAL3* material, IUnknown* outer) {
  const HRESULT result = CheckCreate(material, outer);
  if (SUCCEEDED(result)) *material = new Material;
  return result;
}

HRESULT Direct3D::CreateViewport(LPDIRECT3DVIEWPORT3* viewport, IUnknown* outer) {
  const HRESULT result = CheckCreate(viewport, outer);
  if (SUCCEEDED(result)) *viewport = new Viewport;
  return result;
}

}  // namespace d3d
