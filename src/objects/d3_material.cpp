#include "d3_material.h"

#include <support/service3d.h>

TD3Material::TD3Material(TColor diffuse, TColor ambient, TColor specular, float power, TColor emissive) {
  SetDiffuse(diffuse);
  SetAmbient(ambient);
  SetSpecular(specular);
  SetPower(power);
  SetEmissive(emissive);
}

// FTexture goes before the Material part.
TD3Material::~TD3Material() = default;

void TD3Material::SetDiffuse(TColor color) {
  FDiffuse = color;
  Material::SetDiffuse(TColor2D3DVECTOR(color));
}

void TD3Material::SetAmbient(TColor color) {
  FAmbient = color;
  Material::SetAmbient(TColor2D3DVECTOR(color));
}

void TD3Material::SetSpecular(TColor color) {
  FSpecular = color;
  Material::SetSpecular(TColor2D3DVECTOR(color));
}

void TD3Material::SetEmissive(TColor color) {
  FEmissive = color;
  Material::SetEmissive(TColor2D3DVECTOR(color));
}

void TD3Material::SetAlpha(float alpha) {
  FAlpha = alpha;
  Material::SetAlpha(alpha);
}

void TD3Material::SetPower(float power) {
  FPower = power;
  Material::SetPower(power);
}
