/*
 * Holds the scene's objects and answers the renderer's questions about them: what a ray meets
 * first, whether something blocks it, and what colour a surface or the sky has. Trace tries each
 * object with the intersection routine for its kind and keeps the nearest hit, whose object index
 * SurfaceColour later uses to find the material. Distances are ray parameters, and the sphere
 * formula needs ray directions of length 1. The colours are computed from position or direction
 * alone, so both eyes see the same pattern at the same point.
 */
#include "pairgen/scene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace pairgen {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Solves t² + 2bt + c = 0, which has this short form only for a direction of length 1. With a
// sphere of radius 1 centred 5 ahead, b = -5 and c = 24, so the roots are 4 and 6.
std::optional<double> IntersectSphere(const Sphere& s, const Ray& ray, double minDistance) {
  const Vec3 toOrigin = ray.origin - s.centre;
  const double b = Dot(toOrigin, ray.direction);
  const double c = Dot(toOrigin, toOrigin) - s.radius * s.radius;
  const double discriminant = b * b - c;
  if (discriminant < 0) return std::nullopt;
  const double root = std::sqrt(discriminant);
  // The nearer root comes first. From inside the sphere it is negative, and the far side is
  // returned instead.
  for (double t : {-b - root, -b + root}) {
    if (t > minDistance) return t;
  }
  return std::nullopt;
}

std::optional<double> IntersectFloor(const Ray& ray, double minDistance) {
  // The floor is the plane y = 0. A ray almost parallel to it would divide by nearly zero, so it
  // counts as a miss.
  if (std::abs(ray.direction.y) < 1e-12) return std::nullopt;
  const double t = -ray.origin.y / ray.direction.y;
  if (t > minDistance) return t;
  return std::nullopt;
}

// Turns a vector about the vertical axis.
Vec3 Yawed(Vec3 v, double angle) {
  // A positive angle turns +z towards +x, and the negated angle undoes the turn.
  const double c = std::cos(angle), s = std::sin(angle);
  return {c * v.x + s * v.z, v.y, -s * v.x + c * v.z};
}

struct BoxHit {
  double distance;
  Vec3 localNormal;
};

// The slab test in the box's own frame.
std::optional<BoxHit> IntersectBox(const Box& box, const Ray& ray, double minDistance) {
  // Turning the ray by -yaw lines the box up with the axes. Rotation keeps lengths, so the
  // distances found here hold in the world too.
  const Vec3 origin = Yawed(ray.origin - box.centre, -box.yaw);
  const Vec3 direction = Yawed(ray.direction, -box.yaw);
  const double o[3] = {origin.x, origin.y, origin.z};
  const double d[3] = {direction.x, direction.y, direction.z};
  const double h[3] = {box.halfSize.x, box.halfSize.y, box.halfSize.z};
  double tNear = -kInfinity, tFar = kInfinity;
  int nearAxis = 0, farAxis = 0;
  for (int axis = 0; axis < 3; ++axis) {
    // A ray parallel to this pair of faces never crosses them: it misses if it starts outside
    // them, and otherwise they set no limit. Dividing by d here could give infinity or NaN.
    if (std::abs(d[axis]) < 1e-12) {
      if (std::abs(o[axis]) > h[axis]) return std::nullopt;
      continue;
    }
    double t0 = (-h[axis] - o[axis]) / d[axis], t1 = (h[axis] - o[axis]) / d[axis];
    if (t0 > t1) std::swap(t0, t1);
    // The ray is inside the box from the last entry to the first exit. From z = -5 along +z, a box
    // of half size 1 at the origin gives tNear = 4 and tFar = 6 on axis 2.
    if (t0 > tNear) tNear = t0, nearAxis = axis;
    if (t1 < tFar) tFar = t1, farAxis = axis;
    if (tNear > tFar) return std::nullopt;
  }
  // When the entry point is not beyond minDistance, as from inside the box, the exit face is the
  // hit.
  const bool outside = tNear > minDistance;
  const double t = outside ? tNear : tFar;
  if (t <= minDistance) return std::nullopt;
  const int axis = outside ? nearAxis : farAxis;
  Vec3 normal;
  const double sign = d[axis] > 0 ? -1.0 : 1.0;  // against the ray
  (axis == 0 ? normal.x : axis == 1 ? normal.y : normal.z) = sign;
  return BoxHit{t, normal};
}

// A repeatable pseudo-random number in [0, 1) for two integers.
double Hash(int a, int b) {
  // The unsigned casts let negative brick numbers through and make the multiplications wrap
  // instead of overflowing.
  std::uint32_t h = static_cast<std::uint32_t>(a) * 0x8DA6B343u ^ static_cast<std::uint32_t>(b) * 0xD8163841u;
  h ^= h >> 13;
  h *= 0x85EBCA6Bu;
  h ^= h >> 16;
  // Keeps the low 24 bits and divides by 2 to the 24th, so the result stays below 1.
  return (h & 0xFFFFFF) / double(0x1000000);
}

Vec3 CheckerColour(const Material& m, Vec3 p) {
  // Rounding down, not towards zero, keeps the squares either side of 0 apart: at scale 1, x =
  // -0.3 is column -1 and x = 0.3 is column 0.
  const long column = static_cast<long>(std::floor(p.x / m.scale));
  const long row = static_cast<long>(std::floor(p.z / m.scale));
  return ((column + row) & 1) ? m.b : m.a;
}

// Bricks laid in running bond on the wall's face (x across, y up).
Vec3 BrickColour(const Material& m, Vec3 p) {
  const double brickWidth = m.scale, brickHeight = m.scale / 2, mortar = m.scale * 0.06;
  const double rowPosition = p.y / brickHeight;
  const int row = static_cast<int>(std::floor(rowPosition));
  // Odd rows move by half a brick. At scale 0.6, the point (0.2, 0.4) lies in row 1, with shifted
  // = 0.33 + 0.5 = 0.83, so it is in column 0.
  const double shifted = p.x / brickWidth + (row & 1) * 0.5;
  const int column = static_cast<int>(std::floor(shifted));
  const double inRowX = (shifted - column) * brickWidth, inRowY = (rowPosition - row) * brickHeight;
  if (inRowX < mortar || inRowY < mortar) return m.b;
  // Each brick gets one brightness from 0.8 up to just under 1.15, the same on every render and in
  // both eyes.
  const double shade = 0.8 + 0.35 * Hash(column, row);
  return m.a * shade;
}

Object SphereObject(std::string name, Vec3 centre, double radius, Material material) {
  Object object{std::move(name), Object::Kind::Sphere, {}, {}, material};
  object.sphere = Sphere{centre, radius};
  return object;
}

Object BoxObject(std::string name, Vec3 centre, Vec3 halfSize, double yaw, Material material) {
  Object object{std::move(name), Object::Kind::Box, {}, {}, material};
  object.box = Box{centre, halfSize, yaw};
  return object;
}

Material Plain(Vec3 colour, double shininess) {
  Material m;
  m.a = colour;
  m.shininess = shininess;
  return m;
}

}  // namespace

// Each sphere's or box's centre height equals its radius or half height, so they all rest on the
// floor at y = 0. The parallax tests look objects up by these names and rely on the order of their
// depths.
Scene Scene::Standard() {
  Scene scene;
  scene.Add({"floor", Object::Kind::Floor, {}, {},
             Material{Pattern::Checker, Rgb(225, 215, 190), Rgb(40, 90, 100), 1.0, 0}});
  scene.Add(SphereObject("near red sphere", {-0.7, 0.45, 2.4}, 0.45, Plain(Rgb(210, 40, 35), 40)));
  scene.Add(BoxObject("yellow box", {1.0, 0.35, 2.8}, {0.35, 0.35, 0.35}, 0.6, Plain(Rgb(235, 195, 40), 0)));
  scene.Add(SphereObject("mid green sphere", {0.9, 0.75, 6.5}, 0.75, Plain(Rgb(50, 170, 70), 30)));
  scene.Add(SphereObject("far blue sphere", {-2.6, 1.2, 13.0}, 1.2, Plain(Rgb(45, 80, 200), 30)));
  scene.Add(BoxObject("far purple box", {3.5, 1.0, 16.0}, {1.0, 1.0, 1.0}, 0.3, Plain(Rgb(140, 60, 160), 0)));
  scene.Add(BoxObject("wall", {0, 2.5, 25.0}, {40, 2.5, 0.5}, 0,
                      Material{Pattern::Bricks, Rgb(165, 75, 50), Rgb(190, 185, 175), 0.6, 0}));
  return scene;
}

int Scene::Find(const std::string& name) const {
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    if (objects_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

std::optional<Hit> Scene::Trace(const Ray& ray, double minDistance) const {
  std::optional<Hit> nearest;
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    const Object& object = objects_[i];
    std::optional<double> t;
    Vec3 normal;
    switch (object.kind) {
      case Object::Kind::Sphere:
        t = IntersectSphere(object.sphere, ray, minDistance);
        if (t) normal = Normalize(ray.At(*t) - object.sphere.centre);
        break;
      case Object::Kind::Floor:
        t = IntersectFloor(ray, minDistance);
        normal = {0, 1, 0};
        break;
      case Object::Kind::Box:
        if (const auto hit = IntersectBox(object.box, ray, minDistance)) {
          t = hit->distance;
          normal = Yawed(hit->localNormal, object.box.yaw);
        }
        break;
    }
    // On equal distances the object added first wins.
    if (!t || (nearest && *t >= nearest->distance)) continue;
    // Makes the normal face the ray's origin, so that a surface seen from inside or below is lit
    // on the side that is seen.
    if (Dot(normal, ray.direction) > 0) normal = -normal;
    nearest = Hit{*t, ray.At(*t), normal, static_cast<int>(i)};
  }
  return nearest;
}

bool Scene::Blocked(const Ray& ray, double maxDistance) const {
  // The minimum distance skips the surface that the ray starts on. Comparing the nearest hit is
  // enough, since no other hit can be closer.
  const std::optional<Hit> hit = Trace(ray, 1e-4);
  return hit && hit->distance < maxDistance;
}

Vec3 Scene::SurfaceColour(const Hit& hit) const {
  const Material& m = objects_[static_cast<std::size_t>(hit.object)].material;
  switch (m.pattern) {
    case Pattern::Checker: return CheckerColour(m, hit.point);
    case Pattern::Bricks: return BrickColour(m, hit.point);
    case Pattern::Plain: break;
  }
  return m.a;
}

// A clear sky, paler towards the horizon, with soft bands of cloud.
Vec3 Scene::SkyColour(Vec3 direction) const {
  const double up = std::clamp(direction.y, 0.0, 1.0);
  const Vec3 horizon = Rgb(200, 220, 240), zenith = Rgb(60, 110, 200);
  Vec3 sky = Mix(horizon, zenith, std::sqrt(up));
  if (direction.y > 0.01) {
    // Dividing by the height projects the direction onto a flat cloud layer, which squeezes the
    // bands together towards the horizon. The test above keeps the divisor away from 0.
    const double u = direction.x / direction.y, v = direction.z / direction.y;
    const double cloud =
        0.5 + 0.25 * std::sin(u * 2.1 + std::sin(v * 0.7)) + 0.25 * std::sin(v * 1.3 + u * 0.4);
    // cloud runs from 0 to 1. Up to 0.6 the sky stays clear, 0.8 mixes in 0.3 of white, and 1
    // gives the full 0.6.
    sky = Mix(sky, Rgb(250, 250, 250), std::clamp((cloud - 0.6) * 1.5, 0.0, 0.6));
  }
  return sky;
}

}  // namespace pairgen
