// A fixture that owns one retained-mode object, and small helpers the
// retained-mode tests share.
#pragma once

#include "vector_matchers.h"

#include <d3drm/d3drm.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <utility>

namespace d3drm_test {

// Releases an interface at the end of a scope.
template <class T>
struct Held {
  T* p = nullptr;
  Held() = default;
  explicit Held(T* object) : p(object) {}
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ~Held() { Reset(); }
  void Reset() {
    if (p != nullptr) std::exchange(p, nullptr)->Release();
  }
  // For out-parameters: drops what it held first.
  T** operator&() {
    Reset();
    return &p;
  }
  T* operator->() const { return p; }
  operator T*() const { return p; }
};

class RetainedModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    IDirect3DRM* rm = nullptr;
    ASSERT_EQ(Direct3DRMCreate(&rm), S_OK);
    ASSERT_EQ(rm->QueryInterface(IID_IDirect3DRM3, reinterpret_cast<void**>(&rm3_)), S_OK);
    rm->Release();
  }
  void TearDown() override {
    if (rm3_ != nullptr) rm3_->Release();
  }

  IDirect3DRMFrame3* NewFrame(IDirect3DRMFrame3* parent = nullptr) {
    IDirect3DRMFrame3* frame = nullptr;
    EXPECT_EQ(rm3_->CreateFrame(parent, &frame), D3DRM_OK);
    return frame;
  }
  IDirect3DRMMeshBuilder3* NewBuilder() {
    IDirect3DRMMeshBuilder3* builder = nullptr;
    EXPECT_EQ(rm3_->CreateMeshBuilder(&builder), D3DRM_OK);
    return builder;
  }
  // A unit cube around the origin, from -1 to 1, with six square faces
  // whose corners run clockwise seen from outside.
  IDirect3DRMMeshBuilder3* NewCube();

  IDirect3DRM3* rm3_ = nullptr;
};

inline IDirect3DRMMeshBuilder3* RetainedModeTest::NewCube() {
  D3DVECTOR corners[8] = {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1},
                          {-1, -1, 1},  {-1, 1, 1},  {1, 1, 1},  {1, -1, 1}};
  // Each face seen from outside: clockwise.
  DWORD faces[] = {4, 0, 1, 2, 3,   // front  (z = -1)
                   4, 7, 6, 5, 4,   // back   (z = +1)
                   4, 4, 5, 1, 0,   // left   (x = -1)
                   4, 3, 2, 6, 7,   // right  (x = +1)
                   4, 1, 5, 6, 2,   // top    (y = +1)
                   4, 4, 0, 3, 7,   // bottom (y = -1)
                   0};
  IDirect3DRMMeshBuilder3* cube = NewBuilder();
  EXPECT_EQ(cube->AddFaces(8, corners, 0, nullptr, faces, nullptr), D3DRM_OK);
  return cube;
}

}  // namespace d3drm_test
