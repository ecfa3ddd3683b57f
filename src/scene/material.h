// Material: an immediate-mode material. The D3DMATERIAL record kept in
// memory (mat), the Direct3D material made from it for the current device,
// its handle, and an optional texture whose handle the record carries.
//
// Setters change only the record and mark it dirty; Set commits a dirty
// record to the material object, and everything that uses the material
// (SetAsCurrent, SetAsBackground, GetTextureHandle) commits first. The
// record outlives its device: Release drops the object and keeps `mat`, so
// the next CreateMaterial restores the same values.
//
// Every material is in Material::list from construction to destruction, so
// that a device change can recreate (AfterDeviceCreated), release
// (BeforeDeviceDestroyed) or re-handle (AdjustHandleForDevice) all of them.
//
// MaterialSelection selects a material's handle as the device's lighting
// material (D3DLIGHTSTATE_MATERIAL) for the length of a drawing and puts the
// previous one back: SetAsCurrent itself selects only the texture.
//
// Threads: the control's thread only. The list takes no lock.
#pragma once

#include "d3d_texture.h"

#include <d3d/d3d.h>
#include <device/d3d_window.h>

#include <vector>

class Material {
 public:
  // Black, opaque (diffuse alpha 1), ramp size 16; no object, no texture.
  Material();
  virtual ~Material();
  Material(const Material&) = delete;
  Material& operator=(const Material&) = delete;

  // x, y, z become red, green, blue; alpha stays.
  void SetDiffuse(const D3DVECTOR& color);
  void SetAmbient(const D3DVECTOR& color);
  void SetSpecular(const D3DVECTOR& color);
  void SetEmissive(const D3DVECTOR& color);
  // The diffuse alpha.
  void SetAlpha(const float& alpha);
  void SetPower(float power);
  void SetRampSize(DWORD size);
  void SetTextureHandle(DWORD handle);

  D3DVECTOR GetDiffuse() const;
  D3DVECTOR GetAmbient() const;
  D3DVECTOR GetSpecular() const;
  D3DVECTOR GetEmissive() const;
  float GetAlpha() const { return mat.diffuse.a; }
  float GetPower() const { return mat.power; }
  DWORD GetRampSize() const { return mat.dwRampSize; }
  // Commits, then answers.
  DWORD GetTextureHandle();

  // The texture whose handle the next CreateMaterial puts into the record;
  // not owned.
  void SetTexture(D3DTexture* texture);

  // Commits a dirty record; 0 when there is nothing to commit or no object
  // (the record then stays dirty).
  HRESULT Set();
  // Commits and selects the record's texture handle on `device`.
  HRESULT SetAsCurrent(IDirect3DDevice3* device);
  // Ramp size 1, committed, and the material as the viewport's background.
  void SetAsBackground(IDirect3DViewport2* viewport);

  // A new material object for `device` (the old one goes first); without
  // Direct3D the material stays without one.
  void CreateMaterial(IDirect3D3* d3d, IDirect3DDevice3* device);
  void RestoreAfterDeviceCreated(const GraphInfo& gi);
  void Release();

  IDirect3DMaterial3* GetMaterial() const { return lpMaterial; }
  DWORD GetHandle() const { return hMaterial; }
  void SetHandle(DWORD handle) { hMaterial = handle; }

  static void AfterDeviceCreated(const GraphInfo& gi);
  static void BeforeDeviceDestroyed(const GraphInfo& gi);
  // Takes every material's handle for `device`. 0 at the first material
  // without an object: the caller must recreate them all. 1 for a null
  // device (nothing adjusted).
  static int AdjustHandleForDevice(IDirect3DDevice3* device);

  // Every material alive, in construction order.
  static inline std::vector<Material*> list;

 protected:
  D3DMATERIAL mat{};
  DWORD hMaterial = 0;
  IDirect3DMaterial3* lpMaterial = nullptr;
  int bDirty = 0;
  D3DTexture* pTexture = nullptr;
};

// Selects `material` as the lighting material of `device` while it lives,
// then selects again what was selected before.
class MaterialSelection {
 public:
  MaterialSelection(IDirect3DDevice3* device, const Material& material);
  ~MaterialSelection();
  MaterialSelection(const MaterialSelection&) = delete;
  MaterialSelection& operator=(const MaterialSelection&) = delete;

 private:
  IDirect3DDevice3* device_;
  DWORD previous_ = 0;
};
