// A user visual for the scene tests: a square drawn in immediate mode with
// a material and the material's texture, as the system's triangle arrays
// draw; and the immediate-mode device behind a retained-mode device.
#pragma once

#include <scene/material.h>
#include <scene/user_visual.h>

namespace scene_test {

// With a new reference; null when there is none.
inline IDirect3DDevice3* ImmediateDeviceOf(IDirect3DRMDevice3* device) {
  IDirect3DDevice2* d2 = nullptr;
  if (FAILED(device->GetDirect3DDevice2(&d2))) return nullptr;
  IDirect3DDevice3* d3 = nullptr;
  d2->QueryInterface(IID_IDirect3DDevice3, reinterpret_cast<void**>(&d3));
  d2->Release();
  return d3;
}

// A square from (-1.5, -1.5) to (1.5, 1.5) in its frame's z = 0 plane, facing the camera, drawn
// as lit D3DVERTEX triangles with a material and the material's texture.
class TexturedQuad : public Visual {
 public:
  explicit TexturedQuad(Material& material) : material_(material) {}
  bool Draw(IDirect3DRMDevice3* device, IDirect3DRMViewport2* viewport) override {
    ++draws;
    IDirect3DDevice3* d3d = ImmediateDeviceOf(device);
    IDirect3DViewport* view = nullptr;
    viewport->GetDirect3DViewport(&view);
    d3d->SetCurrentViewport(view);
    material_.SetAsCurrent(d3d);
    {
      const MaterialSelection selected(d3d, material_);
      const float s = 1.5f;
      D3DVERTEX corners[6] = {{-s, -s, 0, 0, 0, -1, 0, 1}, {-s, s, 0, 0, 0, -1, 0, 0}, {s, s, 0, 0, 0, -1, 1, 0},
                              {-s, -s, 0, 0, 0, -1, 0, 1}, {s, s, 0, 0, 0, -1, 1, 0},  {s, -s, 0, 0, 0, -1, 1, 1}};
      d3d->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_VERTEX, corners, 6, 0);
    }
    d3d->SetRenderState(D3DRENDERSTATE_TEXTUREHANDLE, 0);
    view->Release();
    d3d->Release();
    return true;
  }
  int draws = 0;

 private:
  Material& material_;
};

}  // namespace scene_test
