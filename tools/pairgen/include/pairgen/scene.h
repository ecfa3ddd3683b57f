// The scene of the generated stereo pair.
//
// A checkered floor recedes from the viewer to a brick wall; in front of the
// wall stand spheres and boxes at several distances, and the sky shows above
// the wall. One sun casts shadows. Every surface can tell its colour at a
// point, so the texture of the floor and the wall shows how far away each
// part is, and the objects' parallax between the eyes shows their depth.
//
// Coordinates: metres, x to the right, y up, z away from the viewer; the
// floor is y = 0.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pairgen/vector.h"

namespace pairgen {

enum class Pattern {
  Plain,    // colour a
  Checker,  // squares of `scale` metres in colours a and b, on the floor
  Bricks,   // bricks of colour a (varied a little) in mortar of colour b
};

struct Material {
  Pattern pattern = Pattern::Plain;
  Vec3 a{0.8, 0.8, 0.8};
  Vec3 b{0.2, 0.2, 0.2};
  double scale = 1.0;
  double shininess = 0;  // 0: matte; otherwise the specular exponent
};

struct Sphere {
  Vec3 centre;
  double radius = 1;
};

// A box standing upright, turned about the vertical axis by `yaw` radians.
struct Box {
  Vec3 centre;
  Vec3 halfSize{0.5, 0.5, 0.5};
  double yaw = 0;
};

// The ground plane y = 0.
struct Floor {};

struct Object {
  std::string name;
  enum class Kind { Sphere, Box, Floor } kind = Kind::Sphere;
  Sphere sphere;
  Box box;
  Material material;
  // The point whose depth stands for the object (its centre).
  Vec3 Anchor() const { return kind == Kind::Sphere ? sphere.centre : box.centre; }
};

struct Hit {
  double distance = 0;
  Vec3 point;
  Vec3 normal;  // unit, facing the ray
  int object = -1;
};

class Scene {
 public:
  // The pair's scene: the floor, a near red sphere, a yellow box, a green
  // sphere at mid distance, a far blue sphere, a far purple box and the wall.
  static Scene Standard();

  const std::vector<Object>& Objects() const { return objects_; }
  // The index of the object named `name`, or -1.
  int Find(const std::string& name) const;

  // The nearest surface along the ray beyond `minDistance`.
  std::optional<Hit> Trace(const Ray& ray, double minDistance = 1e-6) const;
  // Whether anything lies on the ray before `maxDistance`.
  bool Blocked(const Ray& ray, double maxDistance) const;

  // The surface colour of `hit` (before lighting).
  Vec3 SurfaceColour(const Hit& hit) const;
  // The colour of the sky in a direction.
  Vec3 SkyColour(Vec3 direction) const;

  Vec3 SunDirection() const { return sun_; }  // unit, towards the sun

  void Add(Object object) { objects_.push_back(std::move(object)); }

 private:
  std::vector<Object> objects_;
  Vec3 sun_ = Normalize(Vec3{-0.5, 0.8, -0.35});
};

}  // namespace pairgen
