// TD3Visual::UpdateDetail: each object's choice of detail from the
// camera's distance to the surface of its bounding sphere.
#include <objects/d3_camera.h>

#include <control/stereo_control.h>
#include <objects/d3_model.h>

#include <cmath>

// Does nothing while neither the camera nor the visual has moved since the last pass; otherwise it
// measures the distance and passes the detail of the first matching entry to SetDetail.
void TD3Visual::UpdateDetail(float /*argument*/) {
  if (FModel == nullptr || !FModel->FDetailEnabled || FPanel == nullptr) return;
  TD3Camera* camera = FPanel->D3Camera;
  if (camera == nullptr || camera->FLODs == nullptr || camera->FLODs->Count() == 0) return;

  const D3DVECTOR c = camera->GetPosition();
  const D3DVECTOR position = GetPosition();
  const auto same = [](const D3DVECTOR& a, const D3DVECTOR& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
  if (same(c, FLastCameraPosition) && same(position, FLastPosition)) return;

  const double dx = static_cast<double>(c.x) - (static_cast<double>(position.x) + FCenter.x);
  const double dy = static_cast<double>(c.y) - (static_cast<double>(position.y) + FCenter.y);
  const double dz = static_cast<double>(c.z) - (static_cast<double>(position.z) + FCenter.z);
  // Negative while the camera is inside the sphere, so the first entry with a positive distance
  // then matches.
  const double d = std::sqrt(dx * dx + dy * dy + dz * dz) - FRadius;
  FLastCameraPosition = c;
  FLastPosition = position;

  // The first match wins, so entries must run from near to far. With distances 10 and 50, d = 12
  // takes the second entry and d = 60 falls through to detail 0.
  for (int i = 0; i < camera->FLODs->Count(); ++i) {
    const DetailLevelParams* entry = camera->FLODs->Entry(i);
    if (entry->distance > d) {
      SetDetail(entry->detail);
      return;
    }
  }
  SetDetail(0);
}
