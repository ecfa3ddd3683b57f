#include <properties/d3_engine.h>
#include <properties/published_classes.h>

#include <control/stereo_control.h>
#include <presenter/stereo.h>

namespace {

// D3DRMRENDERQUALITY bits: shade mode, light switch and fill mode.
constexpr unsigned kShadeFlat = 0x00;
constexpr unsigned kShadeGouraud = 0x01;
constexpr unsigned kLightOff = 0x00;
constexpr unsigned kLightOn = 0x08;
constexpr unsigned kFillPoints = 0x00;
constexpr unsigned kFillWireframe = 0x40;
constexpr unsigned kFillSolid = 0x80;

}  // namespace

TD3Engine::TD3Engine(TStereoControl* control) : FControl(control) { PublishPropertyClasses(); }

void TD3Engine::SetDriver(DRV driver) {
  FDriver = driver;
  if (FControl != nullptr) FControl->SetD3Drv(driver);
}

unsigned TD3Engine::QualityOfFill(FILL fill) {
  switch (fill) {
    case flPoint: return kFillPoints | kLightOff | kShadeFlat;
    case flWireFrame: return kFillWireframe | kLightOff | kShadeFlat;
    case flFlat: return kFillSolid | kLightOn | kShadeFlat;
    case flShaded: break;
  }
  return kFillSolid | kLightOn | kShadeGouraud;
}

// The device-bound settings below go to the retained-mode device of the
// control's device window. The windows made now have no 3D part and so no
// such device: fill is recorded for the device to come, dither and texture
// filtering are not kept.

void TD3Engine::SetFill(FILL fill) { FFill = fill; }

bool TD3Engine::GetDither() {
  FDither = false;
  return FDither;
}

void TD3Engine::SetDither(bool /*dither*/) { FDither = false; }

D3DRMTEXTUREQUALITY TD3Engine::GetTextureFiltering() {
  FTextureFiltering = D3DRMTEXTURE_NEAREST;
  return FTextureFiltering;
}

void TD3Engine::SetTextureFiltering(D3DRMTEXTUREQUALITY /*quality*/) { FTextureFiltering = D3DRMTEXTURE_NEAREST; }

bool TD3Engine::GetStereoActive() const {
  return FControl != nullptr && FControl->Stereo != nullptr && FControl->Stereo->Active();
}

void TD3Engine::SetStereoActive(bool active) {
  if (FControl != nullptr && FControl->Stereo != nullptr) FControl->Stereo->SetActive(active);
}

void TD3Engine::Refresh() {
  SetDriver(FDriver);
  SetFill(FFill);
}
