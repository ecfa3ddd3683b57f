// Printing and comparing Direct3D vectors in test expectations.
#pragma once

#include <d3d/d3d_types.h>

#include <gmock/gmock.h>

#include <cmath>
#include <ostream>

inline std::ostream& operator<<(std::ostream& out, const D3DVECTOR& v) {
  return out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

// Two vectors equal to within `tolerance` in every component.
MATCHER_P2(NearVector, expected, tolerance, "") {
  return std::fabs(arg.x - expected.x) <= tolerance && std::fabs(arg.y - expected.y) <= tolerance &&
         std::fabs(arg.z - expected.z) <= tolerance;
}
