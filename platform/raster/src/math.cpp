/*
 * Builds and combines 4x4 matrices for row vectors: translation sits in row 3, and a * b applies a
 * first, then b. The builders set only the entries that differ from the identity, so they rely on
 * a default Matrix being the identity. View and projection are left-handed, with depth running
 * from 0 to 1.
 */
#include <raster/math.h>

#include <cmath>
#include <utility>

namespace raster {

Matrix Matrix::Translation(float x, float y, float z) {
  Matrix r;
  r.m[3][0] = x;
  r.m[3][1] = y;
  r.m[3][2] = z;
  return r;
}

Matrix Matrix::Scaling(float x, float y, float z) {
  Matrix r;
  r.m[0][0] = x;
  r.m[1][1] = y;
  r.m[2][2] = z;
  return r;
}

// A quarter turn takes +y to +z.
Matrix Matrix::RotationX(float radians) {
  const float c = std::cos(radians), s = std::sin(radians);
  Matrix r;
  r.m[1][1] = c;
  r.m[1][2] = s;
  r.m[2][1] = -s;
  r.m[2][2] = c;
  return r;
}

// A quarter turn takes +z to +x, hence the minus sign in row 0 here.
Matrix Matrix::RotationY(float radians) {
  const float c = std::cos(radians), s = std::sin(radians);
  Matrix r;
  r.m[0][0] = c;
  r.m[0][2] = -s;
  r.m[2][0] = s;
  r.m[2][2] = c;
  return r;
}

Matrix Matrix::RotationZ(float radians) {
  const float c = std::cos(radians), s = std::sin(radians);
  Matrix r;
  r.m[0][0] = c;
  r.m[0][1] = s;
  r.m[1][0] = -s;
  r.m[1][1] = c;
  return r;
}

// The camera's axes form the columns, so each output coordinate is a dot product with one axis,
// and row 3 moves the eye to the origin. An up vector parallel to the view direction leaves x
// undefined.
Matrix Matrix::LookAtLH(Vec3 eye, Vec3 at, Vec3 up) {
  const Vec3 z = Normalize(at - eye);
  const Vec3 x = Normalize(Cross(up, z));
  const Vec3 y = Cross(z, x);
  Matrix r;
  r.m[0][0] = x.x; r.m[0][1] = y.x; r.m[0][2] = z.x;
  r.m[1][0] = x.y; r.m[1][1] = y.y; r.m[1][2] = z.y;
  r.m[2][0] = x.z; r.m[2][1] = y.z; r.m[2][2] = z.z;
  r.m[3][0] = -Dot(x, eye);
  r.m[3][1] = -Dot(y, eye);
  r.m[3][2] = -Dot(z, eye);
  return r;
}

Matrix Matrix::PerspectiveFovLH(float fovY, float aspect, float zNear, float zFar) {
  const float yScale = 1.0f / std::tan(fovY / 2);
  const float xScale = yScale / aspect;
  const float q = zFar / (zFar - zNear);
  Matrix r;
  r.m[0][0] = xScale;
  r.m[1][1] = yScale;
  r.m[2][2] = q;
  // Copies view-space z into w for the later divide. With zNear 1 and zFar 11, q is 1.1: z = 1
  // gives 0, and z = 11 gives (12.1 - 1.1) / 11 = 1.
  r.m[2][3] = 1;
  r.m[3][2] = -q * zNear;
  r.m[3][3] = 0;
  return r;
}

Matrix Matrix::OrthoLH(float width, float height, float zNear, float zFar) {
  Matrix r;
  r.m[0][0] = 2 / width;
  r.m[1][1] = 2 / height;
  r.m[2][2] = 1 / (zFar - zNear);
  r.m[3][2] = -zNear / (zFar - zNear);
  return r;
}

Matrix operator*(const Matrix& a, const Matrix& b) {
  Matrix r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                  a.m[i][3] * b.m[3][j];
  return r;
}

Matrix Transpose(const Matrix& m) {
  Matrix r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = m.m[j][i];
  return r;
}

// Gauss-Jordan elimination with partial pivoting, in double precision so that
// the view matrices of distant cameras keep their accuracy.
Matrix Inverse(const Matrix& m) {
  // The left half starts as m and the right half as the identity; the row steps that reduce the
  // left to the identity turn the right into the inverse.
  double a[4][8];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      a[i][j] = m.m[i][j];
      a[i][j + 4] = i == j ? 1 : 0;
    }
  for (int col = 0; col < 4; ++col) {
    int pivot = col;
    for (int row = col + 1; row < 4; ++row)
      if (std::fabs(a[row][col]) > std::fabs(a[pivot][col])) pivot = row;
    // A singular matrix yields the identity, with no other sign of failure.
    if (std::fabs(a[pivot][col]) < 1e-12) return Matrix::Identity();
    if (pivot != col)
      for (int j = 0; j < 8; ++j) std::swap(a[pivot][j], a[col][j]);
    const double scale = 1.0 / a[col][col];
    for (int j = 0; j < 8; ++j) a[col][j] *= scale;
    for (int row = 0; row < 4; ++row) {
      if (row == col) continue;
      // Copied first, because the loop below overwrites a[row][col] while the factor is still
      // needed.
      const double factor = a[row][col];
      for (int j = 0; j < 8; ++j) a[row][j] -= factor * a[col][j];
    }
  }
  Matrix r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = static_cast<float>(a[i][j + 4]);
  return r;
}

Vec3 TransformCoord(Vec3 p, const Matrix& m) {
  const Vec4 h = TransformPoint(p, m);
  // A w of 0 skips the divide.
  const float inv = h.w != 0 ? 1.0f / h.w : 1.0f;
  return {h.x * inv, h.y * inv, h.z * inv};
}

}  // namespace raster
