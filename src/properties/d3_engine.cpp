/*
 * Turns the engine settings into calls on the control, its retained-mode device and its presenter.
 * Driver and fill are kept here and pushed out; dither and texture filtering are read back from
 * the device at each get, and the stereo switch is not stored at all. The device is looked up
 * afresh for each call because a driver change can replace it.
 */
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
    // Leaves the switch so that flShaded and values outside the enumeration share the return
    // below: 0x80 | 0x08 | 0x01 = 0x89, while flFlat gives 0x88.
    case flShaded: break;
  }
  return kFillSolid | kLightOn | kShadeGouraud;
}

IDirect3DRMDevice3* TD3Engine::Device() const {
  return FControl != nullptr ? FControl->Graph.D3DRMDevice : nullptr;
}

void TD3Engine::SetFill(FILL fill) {
  FFill = fill;
  if (IDirect3DRMDevice3* device = Device()) device->SetQuality(QualityOfFill(fill));
}

bool TD3Engine::GetDither() {
  IDirect3DRMDevice3* device = Device();
  // Overwrites the recorded value, so once the device is gone this reads false whatever was set
  // before.
  FDither = device != nullptr && device->GetDither() != FALSE;
  return FDither;
}

void TD3Engine::SetDither(bool dither) {
  IDirect3DRMDevice3* device = Device();
  if (device == nullptr) {
    FDither = false;
    return;
  }
  FDither = dither;
  device->SetDither(dither ? TRUE : FALSE);
}

D3DRMTEXTUREQUALITY TD3Engine::GetTextureFiltering() {
  IDirect3DRMDevice3* device = Device();
  FTextureFiltering = device != nullptr ? device->GetTextureQuality() : D3DRMTEXTURE_NEAREST;
  return FTextureFiltering;
}

void TD3Engine::SetTextureFiltering(D3DRMTEXTUREQUALITY quality) {
  IDirect3DRMDevice3* device = Device();
  if (device == nullptr) {
    FTextureFiltering = D3DRMTEXTURE_NEAREST;
    return;
  }
  FTextureFiltering = quality;
  device->SetTextureQuality(quality);
}

bool TD3Engine::GetStereoActive() const {
  return FControl != nullptr && FControl->Stereo != nullptr && FControl->Stereo->Active();
}

void TD3Engine::SetStereoActive(bool active) {
  if (FControl != nullptr && FControl->Stereo != nullptr) FControl->Stereo->SetActive(active);
}

void TD3Engine::Refresh() {
  // The driver goes first: it rebuilds the device window, and a fill set before that would go to
  // the old device.
  SetDriver(FDriver);
  SetFill(FFill);
}
