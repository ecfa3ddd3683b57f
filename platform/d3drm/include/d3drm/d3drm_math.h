// The retained-mode library's helpers for vectors, colours and quaternions.
//
// Each vector function writes its result to its first argument and returns
// it, so calls can be nested; the source vectors may be the destination.
// "d3drm.dll" exports them by name and by the ordinals below, for callers
// that bind at run time.
#pragma once

#include <d3drm/d3drm_types.h>

LPD3DVECTOR D3DRMVectorAdd(LPD3DVECTOR d, LPD3DVECTOR s1, LPD3DVECTOR s2);
LPD3DVECTOR D3DRMVectorSubtract(LPD3DVECTOR d, LPD3DVECTOR s1, LPD3DVECTOR s2);
// The cross product s1 x s2: (y1 z2 - z1 y2, z1 x2 - x1 z2, x1 y2 - y1 x2).
LPD3DVECTOR D3DRMVectorCrossProduct(LPD3DVECTOR d, LPD3DVECTOR s1, LPD3DVECTOR s2);
D3DVALUE D3DRMVectorDotProduct(LPD3DVECTOR s1, LPD3DVECTOR s2);
D3DVALUE D3DRMVectorModulus(LPD3DVECTOR v);
// Scales v to length 1 in place; the zero vector becomes (1, 0, 0).
LPD3DVECTOR D3DRMVectorNormalize(LPD3DVECTOR v);
LPD3DVECTOR D3DRMVectorScale(LPD3DVECTOR d, LPD3DVECTOR s, D3DVALUE factor);
// A unit vector in a random direction.
LPD3DVECTOR D3DRMVectorRandom(LPD3DVECTOR d);
// The reflection of `ray` about the unit normal `normal`.
LPD3DVECTOR D3DRMVectorReflect(LPD3DVECTOR d, LPD3DVECTOR ray, LPD3DVECTOR normal);
// v turned by theta radians about `axis`, with the frames' convention
// (rotating about +y turns +z towards +x). Null for a zero axis.
LPD3DVECTOR D3DRMVectorRotate(LPD3DVECTOR r, LPD3DVECTOR v, LPD3DVECTOR axis, D3DVALUE theta);

// Colours from channels of 0 to 1 (clamped), and the channels back.
D3DCOLOR D3DRMCreateColorRGB(D3DVALUE red, D3DVALUE green, D3DVALUE blue);
D3DCOLOR D3DRMCreateColorRGBA(D3DVALUE red, D3DVALUE green, D3DVALUE blue, D3DVALUE alpha);
D3DVALUE D3DRMColorGetAlpha(D3DCOLOR color);
D3DVALUE D3DRMColorGetBlue(D3DCOLOR color);
D3DVALUE D3DRMColorGetGreen(D3DCOLOR color);
D3DVALUE D3DRMColorGetRed(D3DCOLOR color);

// The rotation by theta radians about `axis`; null for a zero axis.
LPD3DRMQUATERNION D3DRMQuaternionFromRotation(LPD3DRMQUATERNION quat, LPD3DVECTOR axis, D3DVALUE theta);
// The rotation that applies b and then a.
LPD3DRMQUATERNION D3DRMQuaternionMultiply(LPD3DRMQUATERNION q, LPD3DRMQUATERNION a, LPD3DRMQUATERNION b);
// The rotation `alpha` of the way (0 to 1) from a to b, along the shorter arc.
LPD3DRMQUATERNION D3DRMQuaternionSlerp(LPD3DRMQUATERNION q, LPD3DRMQUATERNION a, LPD3DRMQUATERNION b,
                                       D3DVALUE alpha);
// The rotation as a matrix for row vectors, with no translation.
void D3DRMMatrixFromQuaternion(D3DRMMATRIX4D matrix, LPD3DRMQUATERNION quat);

// Ordinals in "d3drm.dll": the exports in alphabetical order, numbered from 1.
constexpr WORD kD3DRMColorGetAlphaOrdinal = 1;
constexpr WORD kD3DRMColorGetBlueOrdinal = 2;
constexpr WORD kD3DRMColorGetGreenOrdinal = 3;
constexpr WORD kD3DRMColorGetRedOrdinal = 4;
constexpr WORD kD3DRMCreateColorRGBOrdinal = 5;
constexpr WORD kD3DRMCreateColorRGBAOrdinal = 6;
constexpr WORD kD3DRMMatrixFromQuaternionOrdinal = 7;
constexpr WORD kD3DRMQuaternionFromRotationOrdinal = 8;
constexpr WORD kD3DRMQuaternionMultiplyOrdinal = 9;
constexpr WORD kD3DRMQuaternionSlerpOrdinal = 10;
constexpr WORD kD3DRMVectorAddOrdinal = 11;
constexpr WORD kD3DRMVectorCrossProductOrdinal = 12;
constexpr WORD kD3DRMVectorDotProductOrdinal = 13;
constexpr WORD kD3DRMVectorModulusOrdinal = 14;
constexpr WORD kD3DRMVectorNormalizeOrdinal = 15;
constexpr WORD kD3DRMVectorRandomOrdinal = 16;
constexpr WORD kD3DRMVectorReflectOrdinal = 17;
constexpr WORD kD3DRMVectorRotateOrdinal = 18;
constexpr WORD kD3DRMVectorScaleOrdinal = 19;
constexpr WORD kD3DRMVectorSubtractOrdinal = 20;
