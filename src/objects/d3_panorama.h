// TD3Panorama: a textured dome around the viewer (unit Panorama).
//
// SetTexture builds the dome: a hemisphere of radius 1 cut into sectors
// around the vertical axis (each split into columns at most 0.628 radians
// wide) and four rings from the horizon up, one copy of the bitmap per
// sector (every second one mirrored on request), shaded by ring from light
// to deep blue and drawn unlit. The control makes one for the sky and one
// upside down for the ground; the camera keeps both centred on itself and
// scaled just inside its back plane.
//
// The panorama owns its model, whose one level is the dome's mesh builder.
#pragma once

#include <objects/d3_visual.h>

#include <memory>

class TD3XModel;

class TD3Panorama : public TD3Visual {
 public:
  TD3Panorama();
  ~TD3Panorama() override;

  // `name` is a bitmap file, or else a bitmap resource of `module` (null:
  // the package's own module). Without either the dome is built untextured.
  // A sector count below 1 means 4; only the lowest bit of `mirror` counts.
  // A shown panorama shows the new dome at once. EExternalException
  // "Panorama : Error creating mesh builder!" when no builder can be made.
  virtual void SetTexture(const char* name, int sectors, int mirror, void* module);

  // The dome's mesh builder, or null before SetTexture.
  IDirect3DRMMeshBuilder3* Dome() const;

 private:
  explicit TD3Panorama(std::unique_ptr<TD3XModel> model);
  void ReplaceDome(IDirect3DRMMeshBuilder3* dome);

  std::unique_ptr<TD3XModel> FOwnModel;
};
