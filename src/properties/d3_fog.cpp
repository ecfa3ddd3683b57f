/*
 * Records fog settings and forwards them to the root frame of the control's scene. The setters
 * look the frame up per call. Refresh and Assign go through the setters, so a frame that appears
 * later gets the recorded values at the next Refresh.
 */
#include <properties/d3_fog.h>
#include <properties/published_classes.h>

#include <control/stereo_control.h>
#include <objects/d3_visual.h>
#include <support/service3d.h>

namespace {

constexpr D3DVALUE kFogDensity = 1.0f;

}  // namespace

TD3Fog::TD3Fog(TStereoControl* control) : FControl(control) { PublishPropertyClasses(); }

IDirect3DRMFrame3* TD3Fog::RootFrame() const {
  if (FControl == nullptr || FControl->RootVisual == nullptr) return nullptr;
  return FControl->RootVisual->FFrame;
}

void TD3Fog::SetEnabled(bool enabled) {
  FEnabled = enabled;
  if (IDirect3DRMFrame3* root = RootFrame()) {
    root->SetSceneFogEnable(enabled ? TRUE : FALSE);
    root->SetSceneFogMode(D3DRMFOG_LINEAR);
  }
}

void TD3Fog::SetColor(TColor color) {
  FColor = color;
  if (IDirect3DRMFrame3* root = RootFrame()) root->SetSceneFogColor(TColor2RGBA(color, 255));
}

void TD3Fog::SetFront(float front) {
  FFront = front;
  // The frame takes both distances in one call: SetFront(20) with the default Back sends 20, 100
  // and 1.
  if (IDirect3DRMFrame3* root = RootFrame()) root->SetSceneFogParams(FFront, FBack, kFogDensity);
}

void TD3Fog::SetBack(float back) {
  FBack = back;
  if (IDirect3DRMFrame3* root = RootFrame()) root->SetSceneFogParams(FFront, FBack, kFogDensity);
}

void TD3Fog::Refresh() {
  SetEnabled(FEnabled);
  SetColor(FColor);
  SetFront(FFront);
  SetBack(FBack);
}

void TD3Fog::Assign(TPersistent* source) {
  if (auto* fog = dynamic_cast<TD3Fog*>(source)) {
    SetEnabled(fog->Enabled());
    SetColor(fog->Color());
    // Each of the two steps sends a pair: copying 20 to 50 over 0 to 100 sends (0, 50), then (20,
    // 50).
    SetBack(fog->Back());
    SetFront(fog->Front());
    return;
  }
  TPersistent::Assign(source);
}
