/*
 * Flattens a frame tree into lists by depth-first recursion, multiplying each frame's local matrix
 * onto the world matrix passed down to it. CollectVisuals first replays the frames above the
 * starting one, so that the path and inherited colour are the same as if the walk had begun at the
 * root, and then lets Walk go down. CollectLights needs neither and recurses with the matrix
 * alone.
 */
#include "scene_walk.h"

#include "light.h"
#include "mesh_builder.h"
#include "progressive_mesh.h"
#include "user_visual.h"

#include <algorithm>

namespace d3drm {
namespace {

// Frames shown as visuals of frames below them would loop; a real scene
// never nests this deep.
constexpr int kMaxDepth = 256;

struct Walk {
  std::vector<PlacedVisual>* out;
  std::vector<Frame*> path;

  void Visit(Frame& frame, const Matrix& parentWorld, std::optional<D3DCOLOR> color, int depth) {
    if (depth > kMaxDepth) return;
    const Matrix world = frame.Local() * parentWorld;
    // The colour is passed by value, so a change here reaches this frame's visuals and the frames
    // below but not its siblings. Any other material mode keeps what was inherited.
    if (frame.GetMaterialMode() == D3DRMMATERIAL_FROMFRAME) color = frame.GetColor();
    if (frame.GetMaterialMode() == D3DRMMATERIAL_FROMMESH) color.reset();
    path.push_back(&frame);
    for (const auto& held : frame.Visuals()) {
      IUnknown* visual = held.get();
      if (MeshBuilder* mesh = MeshBuilder::From(visual)) {
        // The entry copies the path, so the later pop_back does not alter it.
        out->push_back({visual, mesh, nullptr, world, color, path});
      } else if (auto* progressive = dynamic_cast<ProgressiveMesh*>(visual)) {
        if (MeshBuilder* shown = progressive->Shown()) out->push_back({visual, shown, nullptr, world, color, path});
      } else if (auto* user = dynamic_cast<UserVisual*>(visual)) {
        out->push_back({visual, nullptr, user, world, color, path});
      } else if (auto* instance = dynamic_cast<Frame*>(visual)) {
        // An instanced frame is placed under the frame showing it, not under its own parent.
        Visit(*instance, world, color, depth + 1);
      }
    }
    for (const auto& child : frame.Children()) Visit(*child, world, color, depth + 1);
    path.pop_back();
  }
};

void GatherLights(Frame& frame, const Matrix& parentWorld, std::vector<PlacedLight>* out) {
  const Matrix world = frame.Local() * parentWorld;
  // Lights in frames shown as visuals are not gathered, since only children are followed.
  for (const auto& light : frame.Lights()) out->push_back({light.get(), world});
  for (const auto& child : frame.Children()) GatherLights(*child, world, out);
}

}  // namespace

std::vector<PlacedVisual> CollectVisuals(Frame& top) {
  std::vector<PlacedVisual> visuals;
  Walk walk{&visuals, {}};
  // The path starts at the scene's root, above the frame rendered.
  std::vector<Frame*> above;
  for (Frame* f = top.Parent(); f != nullptr; f = f->Parent()) above.push_back(f);
  std::reverse(above.begin(), above.end());
  walk.path = above;
  // The colour a frame above passes down.
  std::optional<D3DCOLOR> color;
  for (Frame* f : above) {
    if (f->GetMaterialMode() == D3DRMMATERIAL_FROMFRAME) color = f->GetColor();
    if (f->GetMaterialMode() == D3DRMMATERIAL_FROMMESH) color.reset();
  }
  // This stops at the parent because Visit multiplies in the local matrix of the top frame itself.
  const Matrix parentWorld = top.Parent() != nullptr ? top.Parent()->World() : Matrix::Identity();
  walk.Visit(top, parentWorld, color, 0);
  return visuals;
}

std::vector<PlacedLight> CollectLights(Frame& root) {
  std::vector<PlacedLight> lights;
  GatherLights(root, Matrix::Identity(), &lights);
  return lights;
}

}  // namespace d3drm
