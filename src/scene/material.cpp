/*
 * Keeps material values in a plain record and carries them over to a Direct3D material object that
 * comes and goes with the device. Setters touch only mat and bDirty, and Set pushes the record
 * across when an object exists. CreateMaterial rebuilds the object from the same record, so values
 * set without a device take effect once there is one.
 */
#include "material.h"

#include "resource_trace.h"

#include <cassert>
#include <utility>

namespace {

constexpr DWORD kDefaultRampSize = 16;

void MatTrace(LPCSTR format, ...) {
  va_list args;
  va_start(args, format);
  ResourceTrace("MATERIAL: ", format, args);
  va_end(args);
}

void Store(D3DCOLORVALUE& to, const D3DVECTOR& color) {
  to.r = color.x;
  to.g = color.y;
  to.b = color.z;
}

D3DVECTOR Read(const D3DCOLORVALUE& color) { return {color.r, color.g, color.b}; }

}  // namespace

Material::Material() {
  mat.dwSize = sizeof(D3DMATERIAL);
  mat.dwRampSize = kDefaultRampSize;
  mat.diffuse.a = 1.0f;
  list.push_back(this);
}

Material::~Material() {
  Release();
  std::erase(list, this);
}

void Material::SetDiffuse(const D3DVECTOR& color) {
  Store(mat.diffuse, color);
  bDirty = 1;
}
void Material::SetAmbient(const D3DVECTOR& color) {
  Store(mat.ambient, color);
  bDirty = 1;
}
void Material::SetSpecular(const D3DVECTOR& color) {
  Store(mat.specular, color);
  bDirty = 1;
}
void Material::SetEmissive(const D3DVECTOR& color) {
  Store(mat.emissive, color);
  bDirty = 1;
}
void Material::SetAlpha(const float& alpha) {
  mat.diffuse.a = alpha;
  bDirty = 1;
}
void Material::SetPower(float power) {
  mat.power = power;
  bDirty = 1;
}
void Material::SetRampSize(DWORD size) {
  mat.dwRampSize = size;
  bDirty = 1;
}
void Material::SetTextureHandle(DWORD handle) {
  mat.hTexture = handle;
  bDirty = 1;
}

D3DVECTOR Material::GetDiffuse() const { return Read(mat.diffuse); }
D3DVECTOR Material::GetAmbient() const { return Read(mat.ambient); }
D3DVECTOR Material::GetSpecular() const { return Read(mat.specular); }
D3DVECTOR Material::GetEmissive() const { return Read(mat.emissive); }

DWORD Material::GetTextureHandle() {
  Set();
  return mat.hTexture;
}

void Material::SetTexture(D3DTexture* texture) {
  pTexture = texture;
  bDirty = 1;
}

HRESULT Material::Set() {
  if (!bDirty || lpMaterial == nullptr) return 0;
  bDirty = 0;
  return lpMaterial->SetMaterial(&mat);
}

// Set runs first so that the device does not draw with old values. Success codes other than 0 from
// the render state call are turned into 0.
HRESULT Material::SetAsCurrent(IDirect3DDevice3* device) {
  const HRESULT set = Set();
  if (FAILED(set)) return set;
  const HRESULT selected = device->SetRenderState(D3DRENDERSTATE_TEXTUREHANDLE, mat.hTexture);
  return FAILED(selected) ? selected : 0;
}

// The ramp size of 1 stays in the record, across device changes too, until SetRampSize changes it.
void Material::SetAsBackground(IDirect3DViewport2* viewport) {
  mat.dwRampSize = 1;
  bDirty = 1;
  Set();
  viewport->SetBackground(hMaterial);
}

void Material::CreateMaterial(IDirect3D3* d3d, IDirect3DDevice3* device) {
  Release();
  if (d3d == nullptr) return;
  HRESULT result = d3d->CreateMaterial(&lpMaterial, nullptr);
  if (FAILED(result)) {
    lpMaterial = nullptr;
    MatTrace("CreateMaterial hResult=%X", result);
    return;
  }
  // If this fails the object is kept with handle 0, and the record is still committed below.
  result = lpMaterial->GetHandle(device, &hMaterial);
  if (FAILED(result)) {
    hMaterial = 0;
    MatTrace("GetHandle hResult=%X", result);
  }
  // Copies the handle as it is now, so the texture must be loaded before. A handle given through
  // SetTextureHandle is overwritten, with 0 when there is no texture.
  mat.hTexture = pTexture != nullptr ? pTexture->GetHandle() : 0;
  bDirty = 1;
  Set();
}

void Material::RestoreAfterDeviceCreated(const GraphInfo& gi) { CreateMaterial(gi.D3D, gi.D3DDevice); }

void Material::Release() {
  if (lpMaterial != nullptr) std::exchange(lpMaterial, nullptr)->Release();
  hMaterial = 0;
}

void Material::AfterDeviceCreated(const GraphInfo& gi) {
  for (Material* material : list)
    if (material != nullptr) material->RestoreAfterDeviceCreated(gi);
}

void Material::BeforeDeviceDestroyed(const GraphInfo&) {
  for (Material* material : list)
    if (material != nullptr) material->Release();
}

int Material::AdjustHandleForDevice(IDirect3DDevice3* device) {
  if (device == nullptr) return 1;
  for (Material* material : list) {
    if (material == nullptr) continue;
    if (material->lpMaterial == nullptr) return 0;
    // A local takes the answer, so a failing GetHandle leaves the material's present handle alone.
    DWORD handle = 0;
    if (FAILED(material->lpMaterial->GetHandle(device, &handle))) return 0;
    material->SetHandle(handle);
  }
  return 1;
}

// Reads the previous handle before replacing it. The record is not committed here, so a changed
// material needs Set or SetAsCurrent as well. No reference to the device is taken: it must outlive
// this object, and nested selections must end in reverse order.
MaterialSelection::MaterialSelection(IDirect3DDevice3* device, const Material& material) : device_(device) {
  assert(device != nullptr);
  device_->GetLightState(D3DLIGHTSTATE_MATERIAL, &previous_);
  device_->SetLightState(D3DLIGHTSTATE_MATERIAL, material.GetHandle());
}

MaterialSelection::~MaterialSelection() { device_->SetLightState(D3DLIGHTSTATE_MATERIAL, previous_); }
