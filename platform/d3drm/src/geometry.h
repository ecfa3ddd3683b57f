// Conversions between the retained-mode value types and the rasteriser's
// vectors and matrices, and the rotations that frames and helpers share.
#pragma once

#include <d3drm/d3drm_types.h>
#include <raster/math.h>

namespace d3drm {

using raster::Matrix;
using raster::Vec3;

inline Vec3 ToVec3(const D3DVECTOR& v) { return {v.x, v.y, v.z}; }
inline D3DVECTOR ToD3D(Vec3 v) { return {v.x, v.y, v.z}; }

Matrix FromD3D(const D3DRMMATRIX4D matrix);
void ToD3D(const Matrix& matrix, D3DRMMATRIX4D out);

// The rotation by `theta` radians about the unit vector `axis`, for row
// vectors, clockwise when looking along the axis towards the origin.
Matrix AxisRotation(Vec3 axis, float theta);

// `v` turned as AxisRotation would turn it.
Vec3 RotateAbout(Vec3 v, Vec3 axis, float theta);

// The translation row of a transform.
inline Vec3 TranslationOf(const Matrix& m) { return {m.m[3][0], m.m[3][1], m.m[3][2]}; }
inline Vec3 RowOf(const Matrix& m, int row) { return {m.m[row][0], m.m[row][1], m.m[row][2]}; }
inline void SetRow(Matrix& m, int row, Vec3 v) {
  m.m[row][0] = v.x;
  m.m[row][1] = v.y;
  m.m[row][2] = v.z;
}

}  // namespace d3drm
