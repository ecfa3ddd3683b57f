// The viewport behind IDirect3DRMViewport2: a rectangle of a device, a
// camera frame and the view volume, with the immediate-mode viewport that
// drawing goes through.
#pragma once

#include <d3d/d3d.h>
#include <d3drm/d3drm_viewport.h>

#include "com_ptr.h"
#include "device.h"
#include "frame.h"
#include "geometry.h"
#include "rm_object.h"

#include <optional>

namespace d3drm {

// The plane's window at the front plane: left, right, bottom, top.
struct PlaneWindow {
  float left = -0.5f, right = 0.5f, bottom = -0.5f, top = 0.5f;
};

class Viewport final : public RMObject<IDirect3DRMViewport2> {
 public:
  static HRESULT Create(Device* device, Frame* camera, DWORD x, DWORD y, DWORD width, DWORD height,
                        Viewport** viewport);

  HRESULT Clear(DWORD flags) override;
  HRESULT Render(IDirect3DRMFrame3* frame) override;
  HRESULT SetFront(D3DVALUE front) override;
  HRESULT SetBack(D3DVALUE back) override;
  HRESULT SetField(D3DVALUE field) override;
  HRESULT SetUniformScaling(BOOL uniform) override;
  HRESULT SetCamera(IDirect3DRMFrame3* camera) override;
  HRESULT SetProjection(D3DRMPROJECTIONTYPE type) override;
  HRESULT Transform(LPD3DRMVECTOR4D destination, LPD3DVECTOR source) override;
  HRESULT InverseTransform(LPD3DVECTOR destination, LPD3DRMVECTOR4D source) override;
  HRESULT Configure(LONG x, LONG y, DWORD width, DWORD height) override;
  HRESULT ForceUpdate(DWORD x1, DWORD y1, DWORD x2, DWORD y2) override;
  HRESULT SetPlane(D3DVALUE left, D3DVALUE right, D3DVALUE bottom, D3DVALUE top) override;
  HRESULT GetCamera(IDirect3DRMFrame3** camera) override;
  HRESULT GetDevice(IDirect3DRMDevice3** device) override;
  HRESULT GetPlane(LPD3DVALUE left, LPD3DVALUE right, LPD3DVALUE bottom, LPD3DVALUE top) override;
  HRESULT Pick(LONG x, LONG y, IDirect3DRMPickedArray** picked) override;
  BOOL GetUniformScaling() override { return uniform_; }
  LONG GetX() override { return x_; }
  LONG GetY() override { return y_; }
  DWORD GetWidth() override { return width_; }
  DWORD GetHeight() override { return height_; }
  D3DVALUE GetField() override { return field_; }
  D3DVALUE GetBack() override { return back_; }
  D3DVALUE GetFront() override { return front_; }
  D3DRMPROJECTIONTYPE GetProjection() override { return projection_; }
  HRESULT GetDirect3DViewport(IDirect3DViewport** viewport) override;

  // ---- For rendering and picking ----
  Device& TheDevice() const { return *device_; }
  Frame* Camera() const { return camera_.get(); }
  IDirect3DViewport3* Direct3DViewport() const { return d3dViewport_.get(); }
  // World to camera, camera to clip space (x, y from -1 to 1, z from 0 to 1).
  Matrix View() const;
  Matrix Projection() const;
  // Clip space (after the division by w) to device pixels and back.
  Vec3 ToScreen(Vec3 ndc) const;
  Vec3 FromScreen(Vec3 screen) const;

 protected:
  void* FindInterface(REFIID iid) override;
  const char* ClassName() const override { return "Viewport"; }
  IDirect3DRMObject* ObjectInterface() override { return this; }

 private:
  Viewport() = default;
  ~Viewport() override;
  HRESULT ApplyRectangle();
  // The window the projection maps onto the viewport, in camera units at
  // the front plane.
  PlaneWindow Window() const;

  ComPtr<Device> device_;
  ComPtr<Frame> camera_;
  ComPtr<IDirect3DViewport3> d3dViewport_;
  LONG x_ = 0, y_ = 0;
  DWORD width_ = 0, height_ = 0;
  float front_ = 1;
  float back_ = 100;
  float field_ = 0.5f;
  BOOL uniform_ = TRUE;
  D3DRMPROJECTIONTYPE projection_ = D3DRMPROJECT_PERSPECTIVE;
  std::optional<PlaneWindow> plane_;  // set by SetPlane, else from the field
  ComPtr<Frame> lastRendered_;        // what Pick looks at
};

}  // namespace d3drm
