// The exported vector, colour and quaternion helpers.
#include <d3drm/d3drm_math.h>

#include "geometry.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {

// The squares are summed in float, without scaling, so very large or very small components can
// overflow or vanish.
D3DVALUE Length(const D3DVECTOR& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

BYTE Channel(D3DVALUE value) {
  // Out-of-range values are clamped first, and adding 0.5 makes the cast round to nearest. An
  // input of 0.5 gives 127.5 + 0.5 = 128.
  return static_cast<BYTE>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

// The destination may be one of the sources, because the braced value is complete before it is
// assigned.
LPD3DVECTOR D3DRMVectorAdd(LPD3DVECTOR d, LPD3DVECTOR s1, LPD3DVECTOR s2) {
  *d = {s1->x + s2->x, s1->y + s2->y, s1->z + s2->z};
  return d;
}

LPD3DVECTOR D3DRMVectorSubtract(LPD3DVECTOR d, LPD3DVECTOR s1, LPD3DVECTOR s2) {
  *d = {s1->x - s2->x, s1->y - s2->y, s1->z - s2->z};
  return d;
}

LPD3DVECTOR D3DRMVectorCrossProduct(LPD3DVECTOR d, LPD3DVECTOR s1, LPD3DVECTOR s2) {
  // Working from copies lets d be s1 or s2. The order matters: (1, 0, 0) with (0, 1, 0) gives (0,
  // 0, 1), and swapping them gives (0, 0, -1).
  const D3DVECTOR a = *s1, b = *s2;
  *d = {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  return d;
}

D3DVALUE D3DRMVectorDotProduct(LPD3DVECTOR s1, LPD3DVECTOR s2) {
  return s1->x * s2->x + s1->y * s2->y + s1->z * s2->z;
}

D3DVALUE D3DRMVectorModulus(LPD3DVECTOR v) { return Length(*v); }

LPD3DVECTOR D3DRMVectorNormalize(LPD3DVECTOR v) {
  const D3DVALUE length = Length(*v);
  // A zero vector has no direction, so the x axis is returned in place of a division by zero.
  if (length == 0) {
    *v = {1, 0, 0};
  } else {
    *v = {v->x / length, v->y / length, v->z / length};
  }
  return v;
}

LPD3DVECTOR D3DRMVectorScale(LPD3DVECTOR d, LPD3DVECTOR s, D3DVALUE factor) {
  *d = {s->x * factor, s->y * factor, s->z * factor};
  return d;
}

LPD3DVECTOR D3DRMVectorRandom(LPD3DVECTOR d) {
  // Directions uniform on the sphere: normalised Gaussian triples.
  thread_local std::mt19937 generator{std::random_device{}()};
  std::normal_distribution<float> normal;
  // A triple very close to zero is drawn again, because it gives no dependable direction and an
  // exact zero would be normalised to the x axis.
  do {
    *d = {normal(generator), normal(generator), normal(generator)};
  } while (Length(*d) < 1e-6f);
  return D3DRMVectorNormalize(d);
}

LPD3DVECTOR D3DRMVectorReflect(LPD3DVECTOR d, LPD3DVECTOR ray, LPD3DVECTOR normal) {
  const D3DVECTOR r = *ray, n = *normal;
  // Twice the part of the ray along the normal is taken away, which needs a normal of unit length.
  // A ray (1, -1, 0) on the normal (0, 1, 0) has twice = -2 and leaves as (1, 1, 0).
  const D3DVALUE twice = 2 * (r.x * n.x + r.y * n.y + r.z * n.z);
  *d = {r.x - twice * n.x, r.y - twice * n.y, r.z - twice * n.z};
  return d;
}

LPD3DVECTOR D3DRMVectorRotate(LPD3DVECTOR r, LPD3DVECTOR v, LPD3DVECTOR axis, D3DVALUE theta) {
  const D3DVALUE length = Length(*axis);
  // A zero axis returns null and leaves r unwritten.
  if (length == 0) return nullptr;
  const d3drm::Vec3 unit{axis->x / length, axis->y / length, axis->z / length};
  *r = d3drm::ToD3D(d3drm::RotateAbout(d3drm::ToVec3(*v), unit, theta));
  return r;
}

// Colours made without an alpha are fully opaque.
D3DCOLOR D3DRMCreateColorRGB(D3DVALUE red, D3DVALUE green, D3DVALUE blue) {
  return RGBA_MAKE(Channel(red), Channel(green), Channel(blue), 0xFF);
}

D3DCOLOR D3DRMCreateColorRGBA(D3DVALUE red, D3DVALUE green, D3DVALUE blue, D3DVALUE alpha) {
  return RGBA_MAKE(Channel(red), Channel(green), Channel(blue), Channel(alpha));
}

// The getters divide by 255, so a channel comes back as the nearest step: 0.5 is stored as 128 and
// read as about 0.502.
D3DVALUE D3DRMColorGetAlpha(D3DCOLOR color) { return RGBA_GETALPHA(color) / 255.0f; }
D3DVALUE D3DRMColorGetBlue(D3DCOLOR color) { return RGBA_GETBLUE(color) / 255.0f; }
D3DVALUE D3DRMColorGetGreen(D3DCOLOR color) { return RGBA_GETGREEN(color) / 255.0f; }
D3DVALUE D3DRMColorGetRed(D3DCOLOR color) { return RGBA_GETRED(color) / 255.0f; }

// Quaternions here rotate with the frames' convention: the rotation matrix
// of (s, v) is AxisRotation of its axis and angle.
LPD3DRMQUATERNION D3DRMQuaternionFromRotation(LPD3DRMQUATERNION quat, LPD3DVECTOR axis, D3DVALUE theta) {
  const D3DVALUE length = Length(*axis);
  if (length == 0) return nullptr;
  // Dividing by the length here means the axis need not be a unit vector. A quarter turn about (0,
  // 0, 2) has sin(half) = 0.707 and scale = 0.354, so v.z is 0.707 again.
  const D3DVALUE half = theta / 2, scale = std::sin(half) / length;
  quat->s = std::cos(half);
  quat->v = {axis->x * scale, axis->y * scale, axis->z * scale};
  return quat;
}

LPD3DRMQUATERNION D3DRMQuaternionMultiply(LPD3DRMQUATERNION q, LPD3DRMQUATERNION a, LPD3DRMQUATERNION b) {
  // The Hamilton product a * b, which applies b first.
  const D3DRMQUATERNION x = *a, y = *b;
  D3DVECTOR cross;
  // The vector helpers take non-const pointers, so they are given copies. This also lets q be a or
  // b.
  D3DVECTOR av = x.v, bv = y.v;
  D3DRMVectorCrossProduct(&cross, &av, &bv);
  q->s = x.s * y.s - D3DRMVectorDotProduct(&av, &bv);
  q->v = {x.s * bv.x + y.s * av.x + cross.x, x.s * bv.y + y.s * av.y + cross.y,
          x.s * bv.z + y.s * av.z + cross.z};
  return q;
}

LPD3DRMQUATERNION D3DRMQuaternionSlerp(LPD3DRMQUATERNION q, LPD3DRMQUATERNION a, LPD3DRMQUATERNION b,
                                       D3DVALUE alpha) {
  D3DRMQUATERNION to = *b;
  const D3DRMQUATERNION from = *a;
  float cosine = from.s * to.s + from.v.x * to.v.x + from.v.y * to.v.y + from.v.z * to.v.z;
  if (cosine < 0) {  // q and -q are the same rotation: take the shorter way
    cosine = -cosine;
    to = {-to.s, {-to.v.x, -to.v.y, -to.v.z}};
  }
  float wa = 1 - alpha, wb = alpha;
  // When the two are nearly equal the sine approaches zero, so the linear weights set above are
  // kept. The test also keeps a cosine rounded slightly above 1 away from acos.
  if (cosine < 0.9999f) {
    const float angle = std::acos(cosine), sine = std::sin(angle);
    wa = std::sin((1 - alpha) * angle) / sine;
    wb = std::sin(alpha * angle) / sine;
  }
  // The result is not normalised, so it relies on both inputs being unit quaternions.
  q->s = wa * from.s + wb * to.s;
  q->v = {wa * from.v.x + wb * to.v.x, wa * from.v.y + wb * to.v.y, wa * from.v.z + wb * to.v.z};
  return q;
}

// Expects a unit quaternion and writes a matrix for row vectors, so row 0 is where the x axis
// goes. A quarter turn about z has w = z = 0.707, which makes row 0 (0, 1, 0, 0): x turns to y.
void D3DRMMatrixFromQuaternion(D3DRMMATRIX4D matrix, LPD3DRMQUATERNION quat) {
  const float w = quat->s, x = quat->v.x, y = quat->v.y, z = quat->v.z;
  const float m[4][4] = {
      {1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y), 0},
      {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x), 0},
      {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y), 0},
      {0, 0, 0, 1},
  };
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) matrix[row][column] = m[row][column];
}
