// TD3Material: the material of a scene object: an immediate-mode Material
// set from the framework's colours, with the last values given recorded,
// and the object's texture (at first the default texture "deftxtr256.bmp",
// a plain file name looked up from the working folder).
//
// Threads: the control's thread only.
#pragma once

#include "d3_texture.h"

#include <scene/material.h>
#include <vcl/colors.h>

// The default texture of every object material.
inline constexpr char kDefaultTextureFile[] = "deftxtr256.bmp";

class TD3Material : public Material {
 public:
  TD3Material(TColor diffuse, TColor ambient, TColor specular, float power, TColor emissive);
  ~TD3Material() override;

  void SetDiffuse(TColor color);
  void SetAmbient(TColor color);
  void SetSpecular(TColor color);
  void SetEmissive(TColor color);
  void SetAlpha(float alpha);
  void SetPower(float power);

  TColor GetDiffuseColor() const { return FDiffuse; }
  TColor GetAmbientColor() const { return FAmbient; }
  TColor GetSpecularColor() const { return FSpecular; }
  TColor GetEmissiveColor() const { return FEmissive; }
  float GetAlpha() const { return FAlpha; }
  float GetPower() const { return FPower; }

  TD3Texture& GetTexture() { return FTexture; }

 private:
  TD3Texture FTexture{kDefaultTextureFile};
  TColor FDiffuse = 0;
  TColor FAmbient = 0;
  TColor FSpecular = 0;
  TColor FEmissive = 0;
  float FAlpha = 1.0f;
  float FPower = 0.0f;
};
