// Registers "d3drm.dll" with the module table when the program starts, so
// that callers binding at run time find the creation function and the
// helpers.
#include <d3drm/d3drm.h>

#include <win32/module.h>

#include <array>

namespace d3drm {
namespace {

using win32::EntryPoint;

void RegisterD3DRMModule() {
  static const std::array<win32::ModuleEntry, 21> entries = {{
      {"D3DRMColorGetAlpha", kD3DRMColorGetAlphaOrdinal, EntryPoint(&D3DRMColorGetAlpha)},
      {"D3DRMColorGetBlue", kD3DRMColorGetBlueOrdinal, EntryPoint(&D3DRMColorGetBlue)},
      {"D3DRMColorGetGreen", kD3DRMColorGetGreenOrdinal, EntryPoint(&D3DRMColorGetGreen)},
      {"D3DRMColorGetRed", kD3DRMColorGetRedOrdinal, EntryPoint(&D3DRMColorGetRed)},
      {"D3DRMCreateColorRGB", kD3DRMCreateColorRGBOrdinal, EntryPoint(&D3DRMCreateColorRGB)},
      {"D3DRMCreateColorRGBA", kD3DRMCreateColorRGBAOrdinal, EntryPoint(&D3DRMCreateColorRGBA)},
      {"D3DRMMatrixFromQuaternion", kD3DRMMatrixFromQuaternionOrdinal, EntryPoint(&D3DRMMatrixFromQuaternion)},
      {"D3DRMQuaternionFromRotation", kD3DRMQuaternionFromRotationOrdinal, EntryPoint(&D3DRMQuaternionFromRotation)},
      {"D3DRMQuaternionMultiply", kD3DRMQuaternionMultiplyOrdinal, EntryPoint(&D3DRMQuaternionMultiply)},
      {"D3DRMQuaternionSlerp", kD3DRMQuaternionSlerpOrdinal, EntryPoint(&D3DRMQuaternionSlerp)},
      {"D3DRMVectorAdd", kD3DRMVectorAddOrdinal, EntryPoint(&D3DRMVectorAdd)},
      {"D3DRMVectorCrossProduct", kD3DRMVectorCrossProductOrdinal, EntryPoint(&D3DRMVectorCrossProduct)},
      {"D3DRMVectorDotProduct", kD3DRMVectorDotProductOrdinal, EntryPoint(&D3DRMVectorDotProduct)},
      {"D3DRMVectorModulus", kD3DRMVectorModulusOrdinal, EntryPoint(&D3DRMVectorModulus)},
      {"D3DRMVectorNormalize", kD3DRMVectorNormalizeOrdinal, EntryPoint(&D3DRMVectorNormalize)},
      {"D3DRMVectorRandom", kD3DRMVectorRandomOrdinal, EntryPoint(&D3DRMVectorRandom)},
      {"D3DRMVectorReflect", kD3DRMVectorReflectOrdinal, EntryPoint(&D3DRMVectorReflect)},
      {"D3DRMVectorRotate", kD3DRMVectorRotateOrdinal, EntryPoint(&D3DRMVectorRotate)},
      {"D3DRMVectorScale", kD3DRMVectorScaleOrdinal, EntryPoint(&D3DRMVectorScale)},
      {"D3DRMVectorSubtract", kD3DRMVectorSubtractOrdinal, EntryPoint(&D3DRMVectorSubtract)},
      {"Direct3DRMCreate", kDirect3DRMCreateOrdinal, EntryPoint(&Direct3DRMCreate)},
  }};
  win32::RegisterModule("d3drm.dll", entries);
}

const bool registeredAtStart = (RegisterD3DRMModule(), true);

}  // namespace
}  // namespace d3drm

// Nothing calls this. The library's link options name it as an undefined
// symbol, so every program that links the library contains this file, and
// with it the registration above, even when nothing else in the program
// refers to it.
extern "C" void duopanel_link_d3drm() {}
