// TD3CommonLight: the control's light property object (its Light member).
//
// The colours of the scene's two default lights, the ambient one and the
// directional one, and the direction the directional light points in. Each
// writer records its value and sets it on the light at once when the
// control has that light. Making the object applies its defaults: grey
// ambient light and a lighter directional light along (-1, -1, 1).
//
// Direction is owned and reports to nobody: changing its components
// directly reaches the light only at the next SetDirection or Refresh.
#pragma once

#include <properties/d3_vector.h>

#include <vcl/colors.h>
#include <vcl/persistent.h>

class TStereoControl;

class TD3CommonLight : public TPersistent {
 public:
  // `control` is not owned and may be null.
  explicit TD3CommonLight(TStereoControl* control);
  ~TD3CommonLight() override;

  TD3CommonLight(const TD3CommonLight&) = delete;
  TD3CommonLight& operator=(const TD3CommonLight&) = delete;

  TStereoControl* Control() const { return FControl; }

  TColor Ambient() const { return FAmbient; }
  void SetAmbient(TColor color);

  TColor Directional() const { return FDirectional; }
  void SetDirectional(TColor color);

  TD3Vector* Direction() const { return FDirection; }
  // Copies `direction` into Direction; a null vector changes nothing.
  void SetDirection(TD3Vector* direction);

  void Refresh();

  void Assign(TPersistent* source) override;

 private:
  TColor FAmbient = 0x808080;
  TColor FDirectional = 0xC0C0C0;
  TD3Vector* FDirection;
  TStereoControl* FControl;
};
