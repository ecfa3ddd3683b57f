#include "pairgen/stereo_camera.h"

#include <numbers>

namespace pairgen {
namespace {

double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

}  // namespace

EyeCamera::EyeCamera(const StereoRig& rig, Eye eye, int width, int height)
    : centreX_(width / 2.0), centreY_(height / 2.0), pitch_(Radians(rig.pitchDegrees)) {
  const double side = eye == Eye::Left ? -0.5 : 0.5;
  const double offset = side * rig.baseline;
  position_ = rig.centre + Vec3{offset, 0, 0};
  focal_ = centreX_ / std::tan(Radians(rig.horizontalFovDegrees) / 2);
  // Points straight ahead of the rig's centre at the convergence distance
  // must come out at the image centre of both eyes.
  shift_ = -offset / rig.convergence;
}

Ray EyeCamera::RayThrough(double x, double y) const {
  // In camera space, then tilted about the horizontal axis. The image-plane
  // shift is applied before the tilt, so both eyes keep parallel axes.
  const Vec3 camera{(x - centreX_) / focal_ + shift_, -(y - centreY_) / focal_, 1.0};
  const double c = std::cos(pitch_), s = std::sin(pitch_);
  const Vec3 world{camera.x, camera.y * c + camera.z * s, -camera.y * s + camera.z * c};
  return Ray{position_, Normalize(world)};
}

std::optional<EyeCamera::ImagePoint> EyeCamera::Project(Vec3 point) const {
  const Vec3 w = point - position_;
  const double c = std::cos(pitch_), s = std::sin(pitch_);
  const Vec3 camera{w.x, w.y * c - w.z * s, w.y * s + w.z * c};
  if (camera.z <= 1e-9) return std::nullopt;
  return ImagePoint{(camera.x / camera.z - shift_) * focal_ + centreX_,
                    -(camera.y / camera.z) * focal_ + centreY_};
}

}  // namespace pairgen
