// TD3Visual: construction, the setters with their frame rules, Refresh.
#include <objects/d3_visual.h>

#include <objects/d3_model.h>
#include <support/d3drm_bringup.h>
#include <support/service3d.h>
#include <vcl/exceptions.h>

#include <cassert>
#include <cmath>

TD3Visual* TD3Visual::FDefOwner = nullptr;
// Counts up only, so the ID of a deleted visual is not given out again by the constructor.
int TD3Visual::IDCount = 0;

namespace {

// Below this squared length a rotation vector means "no spin".
constexpr double kNoSpin = 0.000001;
// Scale factors at or below this are refused.
constexpr float kSmallestScale = 0.000001f;

}  // namespace

TD3Visual::TD3Visual(TD3Model* model) : FModel(model) {
  if (IDirect3DRM3* rm = GetD3DRM3()) {
    // Without a default owner the frame is created with no parent.
    IDirect3DRMFrame3* parent = FDefOwner != nullptr ? FDefOwner->FFrame : nullptr;
    if (FAILED(rm->CreateFrame(parent, &FFrame)) || FFrame == nullptr) {
      FFrame = nullptr;
      throw EExternalException("Eror creating object frame!");
    }
  }
  // Reached only once the frame step has passed, so a constructor that throws uses up no ID.
  FID = IDCount++;
  SetName("Unknown Visual Object");
  SetOwner(FDefOwner);
  FScale = {1, 1, 1};
  FPosition = FVelocity = FRotation = {0, 0, 0};
  FDirection = {0, 0, 1};
  FUp = {0, 1, 0};
  SetColor(clDefault);
  if (model != nullptr) SetName(model->FName);
  // FDetail already starts at 1.0, so this returns before calling the model. The mesh enters the
  // frame later, when SetVisible or a changed detail calls AttachTo.
  SetDetail(1.0f);
}

TD3Visual::~TD3Visual() {
  if (FDefOwner == this) FDefOwner = nullptr;
  // Hiding gives back what the model attached for this visual alone (the
  // duplicate of a progressive mesh). The model must still exist: deleting
  // a model that is shown is the caller's mistake.
  if (FModel != nullptr && FVisible) {
    // Cleared before the call because the model reads FVisible to tell hiding from showing. It
    // must also happen while FFrame still exists, since the model may have to take its mesh out of
    // it.
    FVisible = false;
    FModel->AttachTo(this);
  }
  if (FFrame != nullptr) {
    // Take the frame (and the mesh in it) out of the scene, not only our
    // reference to it: a deleted object must not stay on the screen.
    IDirect3DRMFrame3* parent = nullptr;
    // GetParent returns a counted reference, released after use. The parent holds its own
    // reference to the child, so releasing ours alone would leave the frame in the scene.
    if (SUCCEEDED(FFrame->GetParent(&parent)) && parent != nullptr) {
      parent->DeleteChild(FFrame);
      parent->Release();
    }
    FFrame->Release();
    FFrame = nullptr;
  }
}

void TD3Visual::ForgetDefOwner(TD3Visual* root) {
  // The comparison keeps one control from clearing a default owner that another has set.
  if (FDefOwner == root) FDefOwner = nullptr;
}

void TD3Visual::SetOwner(TD3Visual* owner) {
  // AddChild takes the frame from its previous parent. With a null owner only FOwner changes and
  // the frame stays where it is.
  if (owner != nullptr && owner->FFrame != nullptr && FFrame != nullptr) owner->FFrame->AddChild(FFrame);
  FOwner = owner;
}

void TD3Visual::SetPosition(D3DVECTOR position) {
  if (FFrame == nullptr) return;
  FFrame->SetPosition(FReference, position.x, position.y, position.z);
  FPosition = position;
  // Moving changes the distance to the camera, from which the detail is chosen.
  UpdateDetail(0);
}

void TD3Visual::SetVelocity(D3DVECTOR velocity) {
  if (FFrame == nullptr) return;
  FFrame->SetVelocity(FReference, velocity.x, velocity.y, velocity.z, FALSE);
  FVelocity = velocity;
}

void TD3Visual::SetDirection(D3DVECTOR direction) {
  if (FFrame == nullptr) return;
  // The frame takes both vectors together, so the recorded up goes along with the new direction;
  // SetUp does the reverse.
  FFrame->SetOrientation(FReference, direction.x, direction.y, direction.z, FUp.x, FUp.y, FUp.z);
  FDirection = direction;
}

void TD3Visual::SetUp(D3DVECTOR up) {
  if (FFrame == nullptr) return;
  FFrame->SetOrientation(FReference, FDirection.x, FDirection.y, FDirection.z, up.x, up.y, up.z);
  FUp = up;
}

void TD3Visual::SetRotation(D3DVECTOR rotation) {
  if (FFrame == nullptr) return;
  const double x = rotation.x, y = rotation.y, z = rotation.z;
  const double lengthSquared = x * x + y * y + z * z;
  // Testing the squared length avoids dividing by almost zero. The limit equals a length of 0.001:
  // (0, 0.0005, 0) gives 0.00000025 and stops the spin, with a valid axis and angle 0.
  if (lengthSquared < kNoSpin) {
    FFrame->SetRotation(FReference, 0, 0, 1, 0);
  } else {
    // The vector is split into a unit axis and an angle: (0, 3, 4) has length 5, giving axis (0,
    // 0.6, 0.8) and 5 radians per tick.
    const double length = std::sqrt(lengthSquared);
    FFrame->SetRotation(FReference, static_cast<float>(x / length), static_cast<float>(y / length),
                        static_cast<float>(z / length), static_cast<float>(length));
  }
  FRotation = rotation;
}

void TD3Visual::SetScale(D3DVECTOR scale) {
  if (FFrame == nullptr) return;
  // Written as a negated "greater than" so that NaN, for which every such comparison is false, is
  // refused too.
  if (!(scale.x > kSmallestScale && scale.y > kSmallestScale && scale.z > kSmallestScale)) return;
  assert(FScale.x > kSmallestScale && FScale.y > kSmallestScale && FScale.z > kSmallestScale);
  // AddScale multiplies onto the scale the frame already has, so only the ratio is passed: going
  // from 2 to 6 adds a factor of 3.
  FFrame->AddScale(D3DRMCOMBINE_BEFORE, scale.x / FScale.x, scale.y / FScale.y, scale.z / FScale.z);
  FScale = scale;
  UpdateDetail(0);
}

void TD3Visual::SetColor(TColor color) {
  if (FFrame != nullptr) {
    if (color == clDefault) {
      FFrame->SetMaterialMode(D3DRMMATERIAL_FROMMESH);
    } else {
      // The frame's colour shows only in this mode; with FROMMESH the mesh's own materials are
      // used.
      FFrame->SetMaterialMode(D3DRMMATERIAL_FROMFRAME);
      FFrame->SetColor(TColor2RGBA(color, 255));
    }
  }
  FColor = color;
}

void TD3Visual::SetVisible(bool visible) {
  if (FModel == nullptr || visible == FVisible) return;
  // Set before AttachTo, which reads it to decide between showing and hiding.
  FVisible = visible;
  FModel->AttachTo(this);
}

void TD3Visual::SetName(AnsiString name) {
  if (FFrame == nullptr) return;
  IDirect3DRMObject* object = nullptr;
  if (FAILED(FFrame->QueryInterface(IID_IDirect3DRMObject, reinterpret_cast<void**>(&object))) ||
      object == nullptr)
    return;
  // Recorded only once the object interface is at hand, so without a frame the old name stays.
  FName = std::move(name);
  object->SetName(FName.c_str());
  object->Release();
}

void TD3Visual::SetDetail(float detail) {
  if (FModel == nullptr || detail == FDetail) return;
  FDetail = detail;
  FModel->AttachTo(this);
}

D3DVECTOR TD3Visual::GetPosition() {
  // A frame with a velocity moves by itself as the scene ticks, so the recorded position is
  // brought up to date first.
  if (FFrame != nullptr) FFrame->GetPosition(FReference, &FPosition);
  return FPosition;
}

D3DVECTOR TD3Visual::GetDirection() {
  // Both vectors come back together, so asking for one also updates the record of the other.
  if (FFrame != nullptr) FFrame->GetOrientation(FReference, &FDirection, &FUp);
  return FDirection;
}

D3DVECTOR TD3Visual::GetUp() {
  if (FFrame != nullptr) FFrame->GetOrientation(FReference, &FDirection, &FUp);
  return FUp;
}

// Goes through the virtual setters, so overrides in derived classes take part.
void TD3Visual::Refresh() {
  SetPosition(FPosition);
  SetVelocity(FVelocity);
  SetDirection(FDirection);
  SetUp(FUp);
  SetRotation(FRotation);
  SetScale(FScale);
  SetColor(FColor);
  SetOwner(FOwner);
  SetVisible(FVisible);
}
