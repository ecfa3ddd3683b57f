/*
 * Holds the viewport data, background and lights, and clears the viewport's rectangle through its
 * device. Either setter stores the data in the second form, which Data and the clears use. Clear
 * takes its colour from the background material and Clear2 from the caller; both end in
 * ClearThroughDevice, which needs a bound device and viewport data set beforehand. The mutex
 * guards the data, background, device pointer and light list. Each listed light is referenced, and
 * is told when it joins or leaves.
 */
#include "viewport.h"

#include "device.h"
#include "light.h"
#include "material.h"

#include <algorithm>

namespace d3d {
namespace {

bool RectangleValid(DWORD width, DWORD height) { return width > 0 && height > 0; }

// The first form's volume is centred on the origin: dvMaxX and dvMaxY of 1 give a left edge of -1,
// a top of 1 and a size of 2 by 2. The scale fields are not carried over.
D3DVIEWPORT2 SecondForm(const D3DVIEWPORT& v) {
  return {sizeof(D3DVIEWPORT2), v.dwX, v.dwY, v.dwWidth, v.dwHeight, -v.dvMaxX, v.dvMaxY,
          2 * v.dvMaxX, 2 * v.dvMaxY, v.dvMinZ, v.dvMaxZ};
}

// The scale comes out as pixels per unit: 640 pixels over a clip width of 2 give 320, with dvMaxX
// 1. The clip origin has no place in the first form and is dropped.
D3DVIEWPORT FirstForm(const D3DVIEWPORT2& v) {
  return {sizeof(D3DVIEWPORT), v.dwX, v.dwY, v.dwWidth, v.dwHeight,
          static_cast<D3DVALUE>(v.dwWidth) / v.dvClipWidth, static_cast<D3DVALUE>(v.dwHeight) / v.dvClipHeight,
          v.dvClipWidth / 2, v.dvClipHeight / 2, v.dvMinZ, v.dvMaxZ};
}

// Clamps, then rounds to the nearest step: 0.5 becomes 128 and anything above 1 becomes 255.
DWORD ToByte(float channel) { return static_cast<DWORD>(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

Viewport* Viewport::From(IDirect3DViewport* object) { return dynamic_cast<Viewport*>(object); }

Viewport::~Viewport() {
  for (Light* light : lights_) {
    // Leaves before releasing, because the release may destroy the light.
    light->LeaveViewport(this);
    light->Release();
  }
}

HRESULT Viewport::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (iid == IID_IUnknown || iid == IID_IDirect3DViewport || iid == IID_IDirect3DViewport2 ||
      iid == IID_IDirect3DViewport3) {
    *object = static_cast<IDirect3DViewport3*>(this);
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

ULONG Viewport::AddRef() { return references_.Add(); }

ULONG Viewport::Release() {
  const ULONG left = references_.Drop();
  if (left == 0) delete this;
  return left;
}

std::optional<D3DVIEWPORT2> Viewport::Data() const {
  std::lock_guard lock(mutex_);
  return data_;
}

std::vector<raster::Light> Viewport::ActiveLights() const {
  std::lock_guard lock(mutex_);
  std::vector<raster::Light> on;
  for (const Light* light : lights_) {
    raster::Light converted;
    if (light->ToRaster(&converted)) on.push_back(converted);
  }
  return on;
}

bool Viewport::BindTo(Device* device) {
  std::lock_guard lock(mutex_);
  if (device_ != nullptr && device_ != device) return false;
  device_ = device;
  return true;
}

void Viewport::UnbindFrom(Device* device) {
  std::lock_guard lock(mutex_);
  if (device_ == device) device_ = nullptr;
}

HRESULT Viewport::SetViewport(LPD3DVIEWPORT data) {
  // The comparisons are negated so that NaN fails them too.
  if (data == nullptr || data->dwSize != sizeof(D3DVIEWPORT) || !RectangleValid(data->dwWidth, data->dwHeight) ||
      !(data->dvMaxX > 0) || !(data->dvMaxY > 0) || !(data->dvMinZ < data->dvMaxZ))
    return DDERR_INVALIDPARAMS;
  std::lock_guard lock(mutex_);
  data_ = SecondForm(*data);
  firstForm_ = *data;
  return D3D_OK;
}

HRESULT Viewport::SetViewport2(LPD3DVIEWPORT2 data) {
  if (data == nullptr || data->dwSize != sizeof(D3DVIEWPORT2) || !RectangleValid(data->dwWidth, data->dwHeight) ||
      !(data->dvClipWidth > 0) || !(data->dvClipHeight > 0) || !(data->dvMinZ < data->dvMaxZ))
    return DDERR_INVALIDPARAMS;
  std::lock_guard lock(mutex_);
  data_ = *data;
  // Otherwise GetViewport would hand back the values of an earlier SetViewport.
  firstForm_.reset();
  return D3D_OK;
}

HRESULT Viewport::GetViewport(LPD3DVIEWPORT data) {
  if (data == nullptr || data->dwSize != sizeof(D3DVIEWPORT)) return DDERR_INVALIDPARAMS;
  std::lock_guard lock(mutex_);
  if (!data_) return D3DERR_VIEWPORTDATANOTSET;
  *data = firstForm_ ? *firstForm_ : FirstForm(*data_);
  return D3D_OK;
}

HRESULT Viewport::GetViewport2(LPD3DVIEWPORT2 data) {
  if (data == nullptr || data->dwSize != sizeof(D3DVIEWPORT2)) return DDERR_INVALIDPARAMS;
  std::lock_guard lock(mutex_);
  if (!data_) return D3DERR_VIEWPORTDATANOTSET;
  *data = *data_;
  return D3D_OK;
}

HRESULT Viewport::SetBackground(D3DMATERIALHANDLE material) {
  if (material != 0) {
    // The reference only proves that the handle is live and is dropped at once. Just the handle is
    // kept, so BackgroundColor has to look it up again and cope with a material that has gone.
    Ref<Material> found(Material::Acquire(material));
    if (!found) return DDERR_INVALIDPARAMS;
  }
  std::lock_guard lock(mutex_);
  background_ = material;
  return D3D_OK;
}

HRESULT Viewport::GetBackground(LPD3DMATERIALHANDLE material, LPBOOL valid) {
  if (material == nullptr || valid == nullptr) return DDERR_INVALIDPARAMS;
  std::lock_guard lock(mutex_);
  *material = background_;
  *valid = background_ != 0;
  return D3D_OK;
}

D3DCOLOR Viewport::BackgroundColor() const {
  D3DMATERIALHANDLE handle;
  {
    std::lock_guard lock(mutex_);
    handle = background_;
  }
  Ref<Material> material(Material::Acquire(handle));
  if (!material) return RGBA_MAKE(0, 0, 0, 0);
  const D3DCOLORVALUE c = material->Data().diffuse;
  // Packs alpha, red, green and blue from the top byte down: opaque 1, 0.5, 0 gives FFFF8000.
  return (ToByte(c.a) << 24) | (ToByte(c.r) << 16) | (ToByte(c.g) << 8) | ToByte(c.b);
}

HRESULT Viewport::Clear(DWORD count, LPD3DRECT rects, DWORD flags) {
  return ClearThroughDevice(count, rects, flags, BackgroundColor(), 1.0f);
}

HRESULT Viewport::Clear2(DWORD count, LPD3DRECT rects, DWORD flags, D3DCOLOR color, D3DVALUE z, DWORD) {
  if (flags & D3DCLEAR_STENCIL) return DDERR_INVALIDPARAMS;  // no stencil buffers
  return ClearThroughDevice(count, rects, flags, color, z);
}

HRESULT Viewport::ClearThroughDevice(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z) {
  if ((count > 0 && rects == nullptr) || (flags & ~DWORD{D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER}) != 0)
    return DDERR_INVALIDPARAMS;
  Ref<Device> device;
  D3DVIEWPORT2 data;
  {
    std::lock_guard lock(mutex_);
    // The viewport holds no reference to the device, so one is taken under the lock to keep it
    // alive through ClearArea, which runs after the lock is released.
    if (device_ == nullptr || !device_->TryAddRef()) return D3DERR_VIEWPORTHASNODEVICE;
    device = Ref<Device>(device_);
    if (!data_) return D3DERR_VIEWPORTDATANOTSET;
    data = *data_;
  }
  // Right and bottom are exclusive: x 10 and width 100 give 110.
  const RECT area{static_cast<LONG>(data.dwX), static_cast<LONG>(data.dwY),
                  static_cast<LONG>(data.dwX + data.dwWidth), static_cast<LONG>(data.dwY + data.dwHeight)};
  return device->ClearArea(area, count, rects, flags, color, z);
}

HRESULT Viewport::AddLight(LPDIRECT3DLIGHT light) {
  Light* ours = Light::From(light);
  if (ours == nullptr) return DDERR_INVALIDPARAMS;
  // Joining comes first, so a refused light gains no reference and is not listed.
  if (!ours->JoinViewport(this)) return D3DERR_LIGHTHASVIEWPORT;
  ours->AddRef();
  std::lock_guard lock(mutex_);
  lights_.push_back(ours);
  return D3D_OK;
}

HRESULT Viewport::DeleteLight(LPDIRECT3DLIGHT light) {
  Light* ours = Light::From(light);
  if (ours == nullptr) return DDERR_INVALIDPARAMS;
  {
    std::lock_guard lock(mutex_);
    const auto found = std::find(lights_.begin(), lights_.end(), ours);
    if (found == lights_.end()) return D3DERR_LIGHTNOTINTHISVIEWPORT;
    lights_.erase(found);
  }
  // The list's reference goes last, since it may be the light's final one.
  ours->LeaveViewport(this);
  ours->Release();
  return D3D_OK;
}

HRESULT Viewport::NextLight(LPDIRECT3DLIGHT reference, LPDIRECT3DLIGHT* light, DWORD flags) {
  if (light == nullptr) return DDERR_INVALIDPARAMS;
  *light = nullptr;
  std::lock_guard lock(mutex_);
  Light* found = nullptr;
  if (flags == D3DNEXT_HEAD) {
    if (!lights_.empty()) found = lights_.front();
  } else if (flags == D3DNEXT_TAIL) {
    if (!lights_.empty()) found = lights_.back();
  } else if (flags == D3DNEXT_NEXT) {
    // Only D3DNEXT_NEXT looks at the reference light. Asking past the last light gives
    // DDERR_NOTFOUND, while a light that is not in the list gives D3DERR_LIGHTNOTINTHISVIEWPORT.
    const auto at = std::find(lights_.begin(), lights_.end(), Light::From(reference));
    if (at == lights_.end()) return D3DERR_LIGHTNOTINTHISVIEWPORT;
    if (at + 1 != lights_.end()) found = *(at + 1);
  } else {
    return DDERR_INVALIDPARAMS;
  }
  if (found == nullptr) return DDERR_NOTFOUND;
  found->AddRef();
  *light = found;
  return D3D_OK;
}

}  // namespace d3d
