// TD3Engine: the stereo control's engine property object (its D3 member).
//
// It holds whether the control builds (Enabled) and renders (Active) its 3D
// scene, which driver and fill its device window uses, and the device's
// dither and texture filtering; it also switches the stereo output of the
// control's presenter. Every writer records the value and applies it at
// once: a driver change rebuilds the control's device window, a fill change
// sets the render quality of the retained-mode device.
//
// Fill, dither and texture filtering go to the retained-mode device of the
// control's device window (its Graph), which exists while the engine is
// enabled. Without that device dither and texture filtering are not kept:
// they read back false and D3DRMTEXTURE_NEAREST; fill is kept, and a device
// made later gets it when SetFill or Refresh runs again.
#pragma once

#include <d3drm/d3drm_device.h>
#include <d3drm/d3drm_types.h>

#include <vcl/persistent.h>

class TStereoControl;

// The device driver: software rendering or the hardware device.
enum DRV { drSoft = 0, drHard = 1 };

// How the device fills faces.
enum FILL { flPoint = 0, flWireFrame = 1, flFlat = 2, flShaded = 3 };

class TD3Engine : public TPersistent {
 public:
  // `control` is not owned; it may be null (a free-standing object whose
  // settings another engine copies).
  explicit TD3Engine(TStereoControl* control);

  TStereoControl* Control() const { return FControl; }

  // Build the 3D scene when the control next synchronises its engines.
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool enabled) { FEnabled = enabled; }

  // Render the 3D scene on every repaint.
  bool Active() const { return FActive; }
  void SetActive(bool active) { FActive = active; }

  DRV Driver() const { return FDriver; }
  // Stores the driver and rebuilds the control's device window with it.
  void SetDriver(DRV driver);

  FILL Fill() const { return FFill; }
  // Stores the fill and sets the matching render quality on the control's
  // retained-mode device, when there is one. A device made later gets it
  // only when SetFill or Refresh runs again.
  void SetFill(FILL fill);

  bool GetDither();
  void SetDither(bool dither);

  D3DRMTEXTUREQUALITY GetTextureFiltering();
  void SetTextureFiltering(D3DRMTEXTUREQUALITY quality);

  // The stereo output of the control's presenter.
  bool GetStereoActive() const;
  void SetStereoActive(bool active);

  // Re-applies driver and fill (after the host changed the device).
  void Refresh();

  // The render quality (D3DRMRENDERQUALITY bits) each fill stands for; a
  // value outside the enumeration gets the shaded quality.
  static unsigned QualityOfFill(FILL fill);

 private:
  // The control's retained-mode device, or null.
  IDirect3DRMDevice3* Device() const;

  TStereoControl* FControl;
  DRV FDriver = drHard;
  bool FActive = false;
  bool FEnabled = false;
  bool FDither = false;
  FILL FFill = flPoint;
  D3DRMTEXTUREQUALITY FTextureFiltering = D3DRMTEXTURE_NEAREST;
};
