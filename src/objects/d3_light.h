// TD3Light: a visual that carries a retained-mode light in its frame (unit
// Light).
//
// The light shines from construction on, from the frame's position along
// its direction; SetVisible concerns only the mesh of a model given to the
// light. Brightness scales the base colour's channels (limited to 255) and
// makes the result the new base colour, so brightness changes multiply.
// The spot angles (radians) apply to spot lights only.
#pragma once

#include <objects/d3_visual.h>

enum LIGHT { ltAmbient = 0, ltPoint = 1, ltSpot = 2, ltDirectional = 3, ltParallelPoint = 4 };

class TD3Light : public TD3Visual {
 public:
  // EExternalException "Creating light error!" when the light cannot be
  // made (a type outside the five among the reasons), "Add light error!"
  // when it cannot be added to the frame.
  TD3Light(LIGHT type, TColor color, TD3Model* model);
  ~TD3Light() override;

  // The base colour at full brightness.
  void SetColor(TColor color) override;
  void SetType(LIGHT type);
  // Below 0 counts as 0.
  void SetBrightness(float brightness);
  void SetUmbra(float angle);
  void SetPenumnbra(float angle);

  TColor FBaseColor = clDefault;
  LIGHT FType = ltAmbient;
  float FBrightness = 1;
  float FUmbra = 0;
  float FPenumbra = 0;
  IDirect3DRMLight* FLight = nullptr;  // one reference; the frame holds its own
};
