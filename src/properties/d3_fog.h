// TD3Fog: the control's fog property object (its Fog member).
//
// Linear scene fog on the scene's root frame: a switch, a colour and the
// distances where fog starts (Front) and where it is full (Back). Each
// writer records its value and, when the control's scene has a root frame,
// applies it there at once; without one (a host's own object, or a control
// without a scene) the value is only recorded. Refresh applies them all
// again, as the control does after it rebuilt its device window.
#pragma once

#include <vcl/colors.h>
#include <vcl/persistent.h>

class TStereoControl;
struct IDirect3DRMFrame3;

class TD3Fog : public TPersistent {
 public:
  // `control` is not owned and may be null. Making the object applies
  // nothing: the frame keeps its fog until a writer or Refresh runs.
  explicit TD3Fog(TStereoControl* control);

  TStereoControl* Control() const { return FControl; }

  bool Enabled() const { return FEnabled; }
  // Fog on or off, and the linear fog mode.
  void SetEnabled(bool enabled);

  TColor Color() const { return FColor; }
  void SetColor(TColor color);

  float Front() const { return FFront; }
  // Fog starts at `front`, ends at Back, density 1.
  void SetFront(float front);

  float Back() const { return FBack; }
  void SetBack(float back);

  void Refresh();

  void Assign(TPersistent* source) override;

 private:
  IDirect3DRMFrame3* RootFrame() const;

  bool FEnabled = false;
  TColor FColor = 0x808080;
  float FFront = 0;
  float FBack = 100;
  TStereoControl* FControl;
};
