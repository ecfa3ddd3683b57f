// The camera: lens and clipping planes, the panoramas it carries, and the
// detail passes over the control's visuals.
#include <objects/d3_camera.h>

#include <control/stereo_control.h>
#include <objects/d3_panorama.h>
#include <objects/d3_visuals.h>

#include <cmath>

D3DVECTOR TD3Camera::FLastDetailPosition{0, 0, 0};

namespace {

D3DVECTOR Scaled(D3DVECTOR v, float factor) { return {v.x * factor, v.y * factor, v.z * factor}; }

double Squared(double value) { return value * value; }

}  // namespace

// ---- TD3LODs -----------------------------------------------------------------

TD3LODs::~TD3LODs() { Clear(); }

int TD3LODs::Add(float distance, float detail) {
  TList::Add(new DetailLevelParams{detail, distance});
  SortByDistance();
  for (int i = 0; i < Count(); ++i)
    if (Entry(i)->distance == distance && Entry(i)->detail == detail) return i;
  return -1;  // a NaN distance or detail never compares equal
}

int TD3LODs::Add(DetailLevelParams params) { return Add(params.distance, params.detail); }

void TD3LODs::Delete(int index) {
  DetailLevelParams* entry = Entry(index);  // checks the index
  TList::Delete(index);
  delete entry;
}

void TD3LODs::Clear() {
  while (Count() > 0) Delete(0);
}

void TD3LODs::SortByDistance() {
  // TList::Sort is stable; a three-way comparison of the exact distances is
  // a strict weak ordering for every value but NaN, which sorts last.
  Sort([](void* a, void* b) {
    const float da = static_cast<DetailLevelParams*>(a)->distance;
    const float db = static_cast<DetailLevelParams*>(b)->distance;
    if (std::isnan(da) || std::isnan(db)) return std::isnan(da) - std::isnan(db);
    return (da > db) - (da < db);
  });
}

// ---- TD3Camera ---------------------------------------------------------------

TD3Camera::TD3Camera(TStereoControl* panel) : TD3Visual(nullptr) {
  FPanel = panel;
  SetName("D3Panel Camera");
  if (IDirect3DRMViewport2* viewport = Viewport(); viewport != nullptr && FFrame != nullptr)
    viewport->SetCamera(FFrame);
  FLODs = new TD3LODs;
  FDetailEnabled = false;
  FBack = 100;
  FLens = 50;
  FFront = 0.1f;
}

TD3Camera::~TD3Camera() {
  delete FLODs;
  FLODs = nullptr;
}

IDirect3DRMViewport2* TD3Camera::Viewport() const {
  return FPanel != nullptr ? FPanel->Graph.D3DRMViewport : nullptr;
}

void TD3Camera::SetLens(float lens) {
  if (!(lens > 0)) return;
  FLens = lens;
  const double field = std::atan(FLens * 0.0087272219507) * FFront;
  if (IDirect3DRMViewport2* viewport = Viewport()) viewport->SetField(static_cast<float>(field));
}

void TD3Camera::SetFront(float front) {
  if (!(front > 0)) return;
  if (IDirect3DRMViewport2* viewport = Viewport()) {
    FFront = front;
    viewport->SetFront(front);
  }
  SetLens(FLens);
}

void TD3Camera::SetBack(float back) {
  IDirect3DRMViewport2* viewport = Viewport();
  if (viewport == nullptr) return;
  FBack = back;
  viewport->SetBack(back);
  if (FPanel->Sky != nullptr) FPanel->Sky->SetScale(Scaled(FPanel->SkyScale, back));
  if (FPanel->Ground != nullptr) FPanel->Ground->SetScale(Scaled(FPanel->GroundScale, back));
}

void TD3Camera::Refresh() {
  TD3Visual::Refresh();
  if (IDirect3DRMViewport2* viewport = Viewport(); viewport != nullptr && FFrame != nullptr)
    viewport->SetCamera(FFrame);
  SetLens(FLens);
  SetFront(FFront);
  SetBack(FBack);
  FLODs->SortByDistance();
}

void TD3Camera::UpdateDetail(float argument) {
  // Runs from SetPosition and SetScale, also while the visual part is being
  // made, before there is a control or a table.
  if (FPanel == nullptr) return;
  const double threshold = 0.0001 * FBack * FBack;
  if (FPanel->Sky != nullptr || FPanel->Ground != nullptr) {
    const D3DVECTOR here = GetPosition();
    if (FPanel->Sky != nullptr) FPanel->Sky->SetPosition(here);
    if (FPanel->Ground != nullptr) FPanel->Ground->SetPosition(here);
  }
  if (!FDetailEnabled || FLODs == nullptr || FLODs->Count() <= 1) return;
  const D3DVECTOR p = GetPosition();
  const D3DVECTOR& last = FLastDetailPosition;
  if (Squared(last.x - p.x) > threshold || Squared(last.y - p.y) > threshold || Squared(last.z - p.z) > threshold) {
    FLastDetailPosition = p;
    for (TD3Visual* visual : FPanel->Visuals)
      if (visual != nullptr) visual->UpdateDetail(argument);
  }
}
