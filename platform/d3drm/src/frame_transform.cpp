// Frames: transforms relative to reference frames, and motion.
#include "frame.h"

#include <cmath>

namespace d3drm {
namespace {

bool IsFinite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// Vectors are rows, so the leftmost matrix applies first: the frame's own transform, then each
// parent's up to the root. A frame at (1, 0, 0) under a parent scaled by 2 ends at (2, 0, 0).
// Nothing is cached, so each call costs a walk up the tree.
Matrix Frame::World() const {
  Matrix world = local_;
  for (const Frame* f = parent_; f != nullptr; f = f->parent_) world = world * f->local_;
  return world;
}

Matrix Frame::ParentWorld() const { return parent_ != nullptr ? parent_->World() : Matrix::Identity(); }

Matrix Frame::ReferenceWorld(IDirect3DRMFrame3* reference) const {
  if (reference == nullptr) return ParentWorld();
  const Frame* frame = From(reference);
  // A frame that is not of this library is treated like a null reference, as the parent's
  // coordinates, without an error.
  return frame != nullptr ? frame->World() : ParentWorld();
}

// Goes through world coordinates: out by the reference's transform, back by the inverse of the
// parent's. Scaling on the way can change the length, so SetOrientation and SetRotation normalise
// the result, while SetVelocity keeps it as speed.
Vec3 Frame::DirectionToParent(IDirect3DRMFrame3* reference, Vec3 direction) const {
  if (reference == nullptr) return direction;
  const Vec3 world = raster::TransformDirection(direction, ReferenceWorld(reference));
  return raster::TransformDirection(world, raster::Inverse(ParentWorld()));
}

void Frame::Combine(D3DRMCOMBINETYPE combine, const Matrix& transform) {
  switch (combine) {
    case D3DRMCOMBINE_REPLACE: local_ = transform; break;
    // BEFORE applies the new transform ahead of the present one, AFTER behind it. For a frame at
    // (10, 0, 0) and a scaling by 2, BEFORE leaves the position at 10 and AFTER moves it to 20.
    case D3DRMCOMBINE_BEFORE: local_ = transform * local_; break;
    case D3DRMCOMBINE_AFTER: local_ = local_ * transform; break;
  }
}

HRESULT Frame::AddTransform(D3DRMCOMBINETYPE combine, D3DRMMATRIX4D matrix) {
  // Combine does nothing for a value outside its three cases, so a bad one has to be caught here
  // to be reported.
  if (matrix == nullptr || combine < D3DRMCOMBINE_REPLACE || combine > D3DRMCOMBINE_AFTER)
    return D3DRMERR_BADVALUE;
  Combine(combine, FromD3D(matrix));
  return D3DRM_OK;
}

HRESULT Frame::AddTranslation(D3DRMCOMBINETYPE combine, D3DVALUE x, D3DVALUE y, D3DVALUE z) {
  if (combine < D3DRMCOMBINE_REPLACE || combine > D3DRMCOMBINE_AFTER) return D3DRMERR_BADVALUE;
  Combine(combine, Matrix::Translation(x, y, z));
  return D3DRM_OK;
}

HRESULT Frame::AddScale(D3DRMCOMBINETYPE combine, D3DVALUE sx, D3DVALUE sy, D3DVALUE sz) {
  if (combine < D3DRMCOMBINE_REPLACE || combine > D3DRMCOMBINE_AFTER) return D3DRMERR_BADVALUE;
  Combine(combine, Matrix::Scaling(sx, sy, sz));
  return D3DRM_OK;
}

HRESULT Frame::AddRotation(D3DRMCOMBINETYPE combine, D3DVALUE x, D3DVALUE y, D3DVALUE z, D3DVALUE theta) {
  const Vec3 axis = raster::Normalize({x, y, z});
  // A zero axis gives nothing to turn about and is an error here, whereas SetRotation takes it as
  // a request to stop.
  if (combine < D3DRMCOMBINE_REPLACE || combine > D3DRMCOMBINE_AFTER || raster::Length(axis) == 0)
    return D3DRMERR_BADVALUE;
  Combine(combine, AxisRotation(axis, theta));
  return D3DRM_OK;
}

HRESULT Frame::SetPosition(IDirect3DRMFrame3* reference, D3DVALUE x, D3DVALUE y, D3DVALUE z) {
  Vec3 position{x, y, z};
  if (!IsFinite(position)) return D3DRMERR_BADVALUE;
  // Without a reference the position is already in the parent's coordinates. With one, it goes
  // through the world: (12, 0, 0) given relative to an unmoved root becomes (2, 0, 0) under a
  // parent at (10, 0, 0).
  if (reference != nullptr) {
    const Vec3 world = raster::TransformCoord(position, ReferenceWorld(reference));
    position = raster::TransformCoord(world, raster::Inverse(ParentWorld()));
  }
  // Row 3 holds the translation; rows 0 to 2, with orientation and scale, stay as they are.
  SetRow(local_, 3, position);
  return D3DRM_OK;
}

HRESULT Frame::GetPosition(IDirect3DRMFrame3* reference, LPD3DVECTOR position) {
  if (position == nullptr) return D3DRMERR_BADVALUE;
  Vec3 result = TranslationOf(local_);
  if (reference != nullptr) {
    const Vec3 world = TranslationOf(World());
    result = raster::TransformCoord(world, raster::Inverse(ReferenceWorld(reference)));
  }
  *position = ToD3D(result);
  return D3DRM_OK;
}

HRESULT Frame::SetOrientation(IDirect3DRMFrame3* reference, D3DVALUE dx, D3DVALUE dy, D3DVALUE dz, D3DVALUE ux,
                              D3DVALUE uy, D3DVALUE uz) {
  const Vec3 forward = raster::Normalize(DirectionToParent(reference, {dx, dy, dz}));
  // Up need not be at right angles to forward. With forward (0, 0, 1) and up (0, 1, 1), the dot
  // product is 1, and taking away (0, 0, 1) leaves (0, 1, 0).
  const Vec3 upGiven = DirectionToParent(reference, {ux, uy, uz});
  // Up loses its part along forward; what is left must not vanish.
  const Vec3 up = raster::Normalize(upGiven - forward * raster::Dot(upGiven, forward));
  // A normalised up has a length near 1 unless nothing was left of it, so 0.5 separates the two
  // cases despite rounding. NaN slips past both length comparisons, hence the finite tests. All
  // this precedes the first SetRow, so a refused call leaves the frame unchanged.
  if (raster::Length(forward) == 0 || raster::Length(up) < 0.5f || !IsFinite(forward) || !IsFinite(up))
    return D3DRMERR_BADVALUE;
  const Vec3 right = raster::Cross(up, forward);
  // The lengths of the old rows are the frame's scale along each axis. They are read before the
  // rows are replaced and multiplied back in, so a frame scaled by 2 stays that size when it is
  // turned.
  const float sx = raster::Length(RowOf(local_, 0));
  const float sy = raster::Length(RowOf(local_, 1));
  const float sz = raster::Length(RowOf(local_, 2));
  SetRow(local_, 0, right * sx);
  SetRow(local_, 1, up * sy);
  SetRow(local_, 2, forward * sz);
  return D3DRM_OK;
}

HRESULT Frame::GetOrientation(IDirect3DRMFrame3* reference, LPD3DVECTOR direction, LPD3DVECTOR up) {
  if (direction == nullptr || up == nullptr) return D3DRMERR_BADVALUE;
  // Rows 2 and 1 are the frame's z and y axes as the parent sees them. They may carry scale, which
  // the normalising below removes.
  Vec3 forwardAxis = RowOf(local_, 2), upAxis = RowOf(local_, 1);
  if (reference != nullptr) {
    const Matrix toReference = World() * raster::Inverse(ReferenceWorld(reference));
    forwardAxis = raster::TransformDirection({0, 0, 1}, toReference);
    upAxis = raster::TransformDirection({0, 1, 0}, toReference);
  }
  *direction = ToD3D(raster::Normalize(forwardAxis));
  *up = ToD3D(raster::Normalize(upAxis));
  return D3DRM_OK;
}

HRESULT Frame::GetTransform(IDirect3DRMFrame3* reference, D3DRMMATRIX4D matrix) {
  if (matrix == nullptr) return D3DRMERR_BADVALUE;
  // With no reference, local_ already is the transform to the parent, and no inverse is needed.
  const Matrix result = reference == nullptr ? local_ : World() * raster::Inverse(ReferenceWorld(reference));
  ToD3D(result, matrix);
  return D3DRM_OK;
}

HRESULT Frame::SetRotation(IDirect3DRMFrame3* reference, D3DVALUE x, D3DVALUE y, D3DVALUE z, D3DVALUE theta) {
  const Vec3 axis = raster::Normalize(DirectionToParent(reference, {x, y, z}));
  if (!IsFinite(axis) || !std::isfinite(theta)) return D3DRMERR_BADVALUE;
  // A zero axis stops the rotation, and the stored axis goes back to its unit default so that
  // GetRotation still reports a direction.
  if (raster::Length(axis) == 0) {
    rotationAxis_ = {0, 0, 1};
    rotationTheta_ = 0;
  } else {
    rotationAxis_ = axis;
    // An angle per unit of the delta given to Move, not a total.
    rotationTheta_ = theta;
  }
  return D3DRM_OK;
}

HRESULT Frame::GetRotation(IDirect3DRMFrame3* reference, LPD3DVECTOR axis, LPD3DVALUE theta) {
  if (axis == nullptr || theta == nullptr) return D3DRMERR_BADVALUE;
  Vec3 result = rotationAxis_;
  if (reference != nullptr) {
    const Vec3 world = raster::TransformDirection(rotationAxis_, ParentWorld());
    result = raster::Normalize(raster::TransformDirection(world, raster::Inverse(ReferenceWorld(reference))));
  }
  *axis = ToD3D(result);
  *theta = rotationTheta_;
  return D3DRM_OK;
}

HRESULT Frame::SetVelocity(IDirect3DRMFrame3* reference, D3DVALUE x, D3DVALUE y, D3DVALUE z, BOOL withRotation) {
  const Vec3 inParent = DirectionToParent(reference, {x, y, z});
  if (!IsFinite(inParent)) return D3DRMERR_BADVALUE;
  // Set before the next statement, which reads it. The inverse there is undone when GetVelocity
  // and ApplyMotion multiply by local_: in a frame scaled by 2, a velocity of (4, 0, 0) is stored
  // as (2, 0, 0) and comes back as 4. If the scale later becomes 3, the speed becomes 6.
  velocityTurns_ = withRotation != FALSE;
  // A velocity that turns with the frame is kept in the frame's own axes.
  velocity_ = velocityTurns_ ? raster::TransformDirection(inParent, raster::Inverse(local_)) : inParent;
  return D3DRM_OK;
}

HRESULT Frame::GetVelocity(IDirect3DRMFrame3* reference, LPD3DVECTOR velocity, BOOL) {
  if (velocity == nullptr) return D3DRMERR_BADVALUE;
  Vec3 result = velocityTurns_ ? raster::TransformDirection(velocity_, local_) : velocity_;
  if (reference != nullptr) {
    const Vec3 world = raster::TransformDirection(result, ParentWorld());
    result = raster::TransformDirection(world, raster::Inverse(ReferenceWorld(reference)));
  }
  *velocity = ToD3D(result);
  return D3DRM_OK;
}

HRESULT Frame::Transform(LPD3DVECTOR destination, LPD3DVECTOR source) {
  // The source is read whole before the result is written, so both pointers may name the same
  // vector.
  if (destination == nullptr || source == nullptr) return D3DRMERR_BADVALUE;
  *destination = ToD3D(raster::TransformCoord(ToVec3(*source), World()));
  return D3DRM_OK;
}

HRESULT Frame::InverseTransform(LPD3DVECTOR destination, LPD3DVECTOR source) {
  if (destination == nullptr || source == nullptr) return D3DRMERR_BADVALUE;
  *destination = ToD3D(raster::TransformCoord(ToVec3(*source), raster::Inverse(World())));
  return D3DRM_OK;
}

void Frame::ApplyMotion(float delta) {
  if (rotationTheta_ != 0) {
    // Each axis of the frame turns about the axis through its origin.
    const Matrix turn = AxisRotation(rotationAxis_, rotationTheta_ * delta);
    // Row 3 is left out, so a frame at (5, 0, 0) spins in place; turning that row as well would
    // swing it round the parent's origin.
    for (int row = 0; row < 3; ++row) SetRow(local_, row, raster::TransformDirection(RowOf(local_, row), turn));
  }
  // Taken after the turn, so a velocity that turns with the frame already follows the new heading
  // in this step. Swapping the two would change the path.
  const Vec3 step = velocityTurns_ ? raster::TransformDirection(velocity_, local_) : velocity_;
  SetRow(local_, 3, TranslationOf(local_) + step * delta);
}

HRESULT Frame::Move(D3DVALUE delta) {
  // Checked before anything moves. The children get the same delta, so their calls cannot fail on
  // it and their results are not looked at.
  if (!std::isfinite(delta)) return D3DRMERR_BADVALUE;
  ApplyMotion(delta);
  // A copy, so that the tree may change under a child without upsetting the walk.
  const std::vector<ComPtr<Frame>> children = children_;
  // The copy also holds a reference to each child, so one removed during the walk stays alive
  // until its turn has passed.
  for (const auto& child : children) child->Move(delta);
  return D3DRM_OK;
}

}  // namespace d3drm
