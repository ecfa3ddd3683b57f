// Walking a frame tree: every visual with the world transform and colour it
// is shown with and the frames that lead to it, and every light with the
// frame it shines from.
#pragma once

#include "com_ptr.h"
#include "frame.h"
#include "geometry.h"

#include <optional>
#include <vector>

namespace d3drm {

class Light;
class MeshBuilder;
class UserVisual;

struct PlacedVisual {
  IUnknown* visual = nullptr;       // as the frame holds it
  MeshBuilder* mesh = nullptr;      // one of these two is set (for a progressive
                                    // mesh, the geometry of its detail)
  UserVisual* user = nullptr;
  Matrix world;
  std::optional<D3DCOLOR> frameColor;  // replaces the mesh's colours
  std::vector<Frame*> path;            // from the scene's root to the frame that holds it
};

struct PlacedLight {
  Light* light = nullptr;
  Matrix world;
};

// The visuals of `top` and the frames below it (and of frames shown as
// visuals), in tree order.
std::vector<PlacedVisual> CollectVisuals(Frame& top);
// The lights anywhere in the tree of `root`.
std::vector<PlacedLight> CollectLights(Frame& root);

}  // namespace d3drm
