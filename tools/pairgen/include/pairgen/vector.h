// Three-component vectors for the pair generator's ray tracer.
#pragma once

#include <cmath>

namespace pairgen {

struct Vec3 {
  double x = 0, y = 0, z = 0;

  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
  friend Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
  friend Vec3 operator*(double s, Vec3 a) { return a * s; }
  // Component by component: colours times colours.
  friend Vec3 operator*(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  Vec3& operator+=(Vec3 b) { return *this = *this + b; }
};

inline double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline double Length(Vec3 a) { return std::sqrt(Dot(a, a)); }
// A zero vector has no direction: 1.0 / 0 is infinity, and infinity times 0 makes each component
// NaN.
inline Vec3 Normalize(Vec3 a) { return a * (1.0 / Length(a)); }
// Gives a at t = 0 and b at t = 1; between 0 and 8, t = 0.25 gives 2. t is not clamped, so values
// outside 0..1 extrapolate.
inline Vec3 Mix(Vec3 a, Vec3 b, double t) { return a * (1 - t) + b * t; }

// A colour from 0..255 components.
inline Vec3 Rgb(int red, int green, int blue) { return {red / 255.0, green / 255.0, blue / 255.0}; }

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
  // With a unit direction, t is the distance from the origin; a negative t lies behind it.
  Vec3 At(double t) const { return origin + direction * t; }
};

}  // namespace pairgen
