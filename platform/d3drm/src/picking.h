// Picking: the visuals under a pixel of a viewport, nearest first.
//
// The ray runs from the camera through the pixel's centre, from the front
// plane to the back plane. It hits the faces of mesh builders that are
// drawn there: their front sides (user visuals draw what they like and
// cannot be picked). Each visual hit appears once, with its nearest face.
#pragma once

#include <d3drm/d3drm_viewport.h>

#include "com_ptr.h"
#include "frame.h"
#include "rm_object.h"

#include <vector>

namespace d3drm {

class Viewport;

struct Pick {
  ComPtr<IDirect3DRMVisual> visual;
  std::vector<ComPtr<Frame>> path;  // the scene's root first
  D3DRMPICKDESC description{};
  float distance = 0;               // along the ray, for the order
};

class PickedArray final : public ComObject<IDirect3DRMPickedArray> {
 public:
  static PickedArray* Create(std::vector<Pick> picks);

  DWORD GetSize() override { return static_cast<DWORD>(picks_.size()); }
  HRESULT GetPick(DWORD index, IDirect3DRMVisual** visual, IDirect3DRMFrameArray** frames,
                  LPD3DRMPICKDESC description) override;

 protected:
  void* FindInterface(REFIID iid) override;

 private:
  explicit PickedArray(std::vector<Pick> picks) : picks_(std::move(picks)) {}

  std::vector<Pick> picks_;
};

// What lies under the pixel (x, y) of `viewport`, in the tree of `scene`.
std::vector<Pick> PickAt(Viewport& viewport, Frame& scene, float x, float y);

}  // namespace d3drm
