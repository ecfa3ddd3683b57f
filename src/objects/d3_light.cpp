// Lights: creation in the frame, colour and brightness, spot angles.
#include <objects/d3_light.h>

#include <support/d3drm_bringup.h>
#include <support/service3d.h>
#include <vcl/exceptions.h>

#include <algorithm>

namespace {

constexpr float kSpotPenumbra = 0.05235602f;  // about 3 degrees
constexpr float kSpotUmbra = 0.03490401f;     // about 2 degrees

bool IsLightType(int type) { return type >= ltAmbient && type <= ltParallelPoint; }

// One 8-bit channel times the brightness, truncated and limited to 255.
TColor ScaledChannel(TColor color, int shift, float brightness) {
  const double value = static_cast<double>((color >> shift) & 0xFF) * brightness;
  return static_cast<TColor>(std::min(255.0, value)) << shift;
}

}  // namespace

TD3Light::TD3Light(LIGHT type, TColor color, TD3Model* model) : TD3Visual(model) {
  FType = type;
  IDirect3DRM3* rm = GetD3DRM3();
  if (!IsLightType(type) || rm == nullptr ||
      FAILED(rm->CreateLight(static_cast<D3DRMLIGHTTYPE>(type), TColor2RGBA(color, 255), &FLight)) ||
      FLight == nullptr) {
    FLight = nullptr;
    throw EExternalException("Creating light error!");
  }
  if (FFrame == nullptr || FAILED(FFrame->AddLight(FLight))) {
    FLight->Release();
    FLight = nullptr;
    throw EExternalException("Add light error!");
  }
  SetName("Light Source");
  FBrightness = 1;
  SetColor(color);
  SetDirection({-1, -1, -1});
  SetPosition({10, 10, -10});
  if (FType == ltSpot) {
    SetPenumnbra(kSpotPenumbra);
    SetUmbra(kSpotUmbra);
  }
}

TD3Light::~TD3Light() {
  if (FLight != nullptr) {
    FLight->Release();
    FLight = nullptr;
  }
}

void TD3Light::SetColor(TColor color) {
  FBaseColor = color;
  FBrightness = 1;
  TD3Visual::SetColor(color);
  // Reached from the visual's constructor too, before the light exists.
  if (FLight != nullptr) FLight->SetColor(TColor2RGBA(color, 255));
}

void TD3Light::SetType(LIGHT type) {
  FType = type;
  if (FLight != nullptr) FLight->SetType(static_cast<D3DRMLIGHTTYPE>(type));
}

void TD3Light::SetBrightness(float brightness) {
  FBrightness = brightness < 0 ? 0 : brightness;
  SetColor(ScaledChannel(FBaseColor, 0, FBrightness) | ScaledChannel(FBaseColor, 8, FBrightness) |
           ScaledChannel(FBaseColor, 16, FBrightness));
}

void TD3Light::SetUmbra(float angle) {
  if (FType != ltSpot) return;
  FUmbra = angle;
  if (FLight != nullptr) FLight->SetUmbra(angle);
}

void TD3Light::SetPenumnbra(float angle) {
  if (FType != ltSpot) return;
  FPenumbra = angle;
  if (FLight != nullptr) FLight->SetPenumbra(angle);
}
