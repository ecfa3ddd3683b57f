// Vectors and 4x4 matrices in the Direct3D convention.
//
// Points are row vectors multiplied on the left of a matrix (p' = p * M), so a
// transform that applies A and then B is A * B, and a translation lives in the
// bottom row. Coordinate systems are left-handed: +x right, +y up, +z into the
// screen. The projection maps the view volume to clip space with
// -w <= x, y <= w and 0 <= z <= w.
#pragma once

#include <cmath>

namespace raster {

struct Vec2 {
  float x = 0, y = 0;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;

  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
  friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend Vec3 operator*(float s, Vec3 a) { return a * s; }
  friend bool operator==(const Vec3&, const Vec3&) = default;
};

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
};

// These and the transforms below run per vertex: inline.
inline float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(Vec3 v) { return std::sqrt(Dot(v, v)); }
// The unit vector along v; the zero vector stays zero.
inline Vec3 Normalize(Vec3 v) {
  const float length = Length(v);
  return length > 0 ? v * (1.0f / length) : v;
}

struct Matrix {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static Matrix Identity() { return {}; }
  static Matrix Translation(float x, float y, float z);
  static Matrix Scaling(float x, float y, float z);
  // Rotations by `radians`, clockwise when looking along the axis towards the
  // origin, as in any left-handed system.
  static Matrix RotationX(float radians);
  static Matrix RotationY(float radians);
  static Matrix RotationZ(float radians);
  // A camera at `eye` looking at `at`, with `up` roughly upwards.
  static Matrix LookAtLH(Vec3 eye, Vec3 at, Vec3 up);
  // Perspective with a vertical field of view and width / height aspect;
  // z = near maps to 0 and z = far to 1.
  static Matrix PerspectiveFovLH(float fovY, float aspect, float zNear, float zFar);
  // Orthographic projection of a width x height box centred on the z axis.
  static Matrix OrthoLH(float width, float height, float zNear, float zFar);

  friend Matrix operator*(const Matrix& a, const Matrix& b);
  friend bool operator==(const Matrix&, const Matrix&) = default;
};

// The inverse of m; the identity when m is singular.
Matrix Inverse(const Matrix& m);
Matrix Transpose(const Matrix& m);

// (p, 1) * m, all four components.
inline Vec4 TransformPoint(Vec3 p, const Matrix& m) {
  return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
          p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
          p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2],
          p.x * m.m[0][3] + p.y * m.m[1][3] + p.z * m.m[2][3] + m.m[3][3]};
}
// (p, 1) * m, divided by w.
Vec3 TransformCoord(Vec3 p, const Matrix& m);
// (v, 0) * m: directions, without the translation.
inline Vec3 TransformDirection(Vec3 v, const Matrix& m) {
  return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0],
          v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
          v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
}

}  // namespace raster
