#include "geometry.h"

#include <cmath>

namespace d3drm {

Matrix FromD3D(const D3DRMMATRIX4D matrix) {
  Matrix result;
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) result.m[row][column] = matrix[row][column];
  return result;
}

void ToD3D(const Matrix& matrix, D3DRMMATRIX4D out) {
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) out[row][column] = matrix.m[row][column];
}

// Rodrigues' formula for column vectors, transposed for row vectors: a
// point p becomes p cos t + (a x p) sin t + a (a . p)(1 - cos t), which for
// a = +y turns +z towards +x as the rasteriser's RotationY does.
Matrix AxisRotation(Vec3 a, float theta) {
  const float c = std::cos(theta), s = std::sin(theta), t = 1 - c;
  Matrix r;
  r.m[0][0] = t * a.x * a.x + c;
  r.m[0][1] = t * a.x * a.y + s * a.z;
  r.m[0][2] = t * a.x * a.z - s * a.y;
  r.m[1][0] = t * a.x * a.y - s * a.z;
  r.m[1][1] = t * a.y * a.y + c;
  r.m[1][2] = t * a.y * a.z + s * a.x;
  r.m[2][0] = t * a.x * a.z + s * a.y;
  r.m[2][1] = t * a.y * a.z - s * a.x;
  r.m[2][2] = t * a.z * a.z + c;
  return r;
}

Vec3 RotateAbout(Vec3 v, Vec3 axis, float theta) {
  return raster::TransformDirection(v, AxisRotation(axis, theta));
}

}  // namespace d3drm
