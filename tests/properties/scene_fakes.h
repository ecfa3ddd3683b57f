// Stand-ins for the control's scene objects that record what the property
// objects set on them.
#pragma once

#include <properties/scene_targets.h>

#include <optional>
#include <vector>

namespace properties_test {

// Equality is exact, component by component, so a test can compare a recorded vector whole but
// gets no tolerance for rounding.
struct Vec {
  float x, y, z;
  bool operator==(const Vec&) const = default;
};

inline Vec Of(D3DVECTOR v) { return Vec{v.x, v.y, v.z}; }

// Records the visual operations of whichever target it stands in for.
template <class Target>
class Recording : public Target {
 public:
  // Vector writes are appended, so a test sees their number and order, and a repeated write shows.
  void SetPosition(D3DVECTOR v) override { positions.push_back(Of(v)); }
  void SetVelocity(D3DVECTOR v) override { velocities.push_back(Of(v)); }
  void SetDirection(D3DVECTOR v) override { directions.push_back(Of(v)); }
  void SetUp(D3DVECTOR v) override { ups.push_back(Of(v)); }
  void SetRotation(D3DVECTOR v) override { rotations.push_back(Of(v)); }
  void SetColor(TColor c) override { color = c; }
  void SetVisible(bool v) override { visible = v; }

  std::vector<Vec> positions, velocities, directions, ups, rotations;
  // Empty until the first write, which tells a value never set from one set to 0 or false; a later
  // write replaces it.
  std::optional<TColor> color;
  std::optional<bool> visible;
};

using FakeVisual = Recording<TD3VisualTarget>;

class FakeCamera : public Recording<TD3CameraTarget> {
 public:
  void SetLens(float v) override { lens = v; }
  void SetFront(float v) override { front = v; }
  void SetBack(float v) override { back = v; }
  bool DetailEnabled() const override { return detail; }
  void SetDetailEnabled(bool v) override { detail = v; }
  // Hands out the pointer a test put in levels, null by default; the fake never frees it.
  TD3LODs* DetailLevels() override { return levels; }
  void Refresh() override { ++refreshes; }

  std::optional<float> lens, front, back;
  bool detail = false;
  TD3LODs* levels = nullptr;
  int refreshes = 0;
};

}  // namespace properties_test
