// Two eye cameras a stereo base apart, converging on a chosen distance.
//
// The eyes sit `baseline` metres apart on a horizontal line through
// `centre`, both looking the same way (parallel axes, tilted down by the same
// pitch). Each eye's image plane is shifted sideways so that points at the
// convergence distance fall on the same pixel in both images: nearer points
// lie further right in the left image than in the right one (in front of the
// screen), farther points further left (behind it). The parallax of a point
// at depth z is focal * baseline * (1/z - 1/convergence) pixels.
#pragma once

#include <optional>

#include "pairgen/vector.h"

namespace pairgen {

enum class Eye { Left, Right };

struct StereoRig {
  Vec3 centre{0, 1.3, 0};
  double baseline = 0.1;
  double convergence = 4.0;
  double horizontalFovDegrees = 60;
  double pitchDegrees = -8;  // negative looks down
};

class EyeCamera {
 public:
  EyeCamera(const StereoRig& rig, Eye eye, int width, int height);

  // The ray through image point (x, y) in pixels from the top-left corner
  // (pixel centres at half units).
  Ray RayThrough(double x, double y) const;

  // Where a point of the scene appears in the image (x, y in pixels), or
  // nothing for a point behind the eye.
  struct ImagePoint {
    double x, y;
  };
  std::optional<ImagePoint> Project(Vec3 point) const;

  // The focal length in pixels.
  double Focal() const { return focal_; }
  Vec3 Position() const { return position_; }

 private:
  Vec3 position_;
  double focal_;
  double centreX_, centreY_;
  double shift_;  // sideways turn of the image plane, as a slope
  double pitch_;  // radians
};

}  // namespace pairgen
